// A fresh folder under the system's temporary folder for one test, removed with everything in it afterwards.
#pragma once

#include "base/String.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempFolder {
public:
    TempFolder()
        : FPath(std::filesystem::temp_directory_path() / ("vesk-test-" + std::to_string(std::random_device()())))
    {
        std::filesystem::create_directories(FPath);
    }
    ~TempFolder()
    {
        std::error_code ec;
        // Read-only files left by a test must not keep the folder alive.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(FPath, ec))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(FPath, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const noexcept { return FPath; }
    String operator/(const char* name) const { return (FPath / std::filesystem::path(U(name))).u16string(); }
    // Writes bytes as the whole file name inside the folder; returns its path.
    String Write(const char* name, const std::string& bytes) const
    {
        std::ofstream(FPath / std::filesystem::path(U(name)), std::ios::binary) << bytes;
        return *this / name;
    }

private:
    std::filesystem::path FPath;
};
