// Scratch folders and small file helpers for the spelling, romaji and find-in-files tests.
#include "TestFolder.h"

#include "base/FileAccess.h"

#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

// Makes a scratch folder under the system's temporary directory and deletes it with its contents
// on destruction; the helpers write files into it and read files back byte for byte.
TestFolder::TestFolder()
{
    static std::atomic<int> serial{0};
    std::random_device rd;
    // The serial keeps folders of one process apart even if the random number repeats.
    FPath = std::filesystem::temp_directory_path()
            / ("vesk-search-" + std::to_string(rd()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(FPath);
}

TestFolder::~TestFolder()
{
    // With an error code, a failed removal doesn't throw out of the destructor, which would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

String TestFolder::Name() const { return FPath.u16string(); }

std::filesystem::path TestFolder::Write(const std::filesystem::path& relative, std::string_view bytes) const
{
    const auto file = FPath / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps "\n" from becoming "\r\n" on Windows.
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

std::filesystem::path ProgramDirectory() { return std::filesystem::path(ProgramFolder()); }

std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    // An empty file sets failbit on s, yet str() still returns "".
    s << in.rdbuf();
    return s.str();
}
