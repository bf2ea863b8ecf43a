// A scratch folder for tests that need files of their own, removed with everything in it at the end.
#pragma once

#include "base/String.h"

#include <filesystem>
#include <string_view>

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& Path() const noexcept { return FPath; }
    String Name() const;
    // Writes bytes to a file below the folder, making the folders on the way.
    std::filesystem::path Write(const std::filesystem::path& relative, std::string_view bytes) const;

private:
    std::filesystem::path FPath;
};

// A path as the program's text.
inline String PathText(const std::filesystem::path& path) { return path.u16string(); }

// The folder of the running test program.
std::filesystem::path ProgramDirectory();
std::string ReadAll(const std::filesystem::path& file);
