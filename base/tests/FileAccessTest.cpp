// Asking whether a file is there, and the folder the program runs from.
#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

TEST(FileAccess, FileExistsSafe)
{
    const fs::path folder = fs::temp_directory_path() / ("vesk-fileaccess-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    std::ofstream(folder / "a.txt") << "x";
    EXPECT_TRUE(FileExistsSafe((folder / "a.txt").u16string()));
    EXPECT_FALSE(FileExistsSafe(folder.u16string())) << "a folder is not a file";
    EXPECT_FALSE(FileExistsSafe((folder / "b.txt").u16string()));
    EXPECT_FALSE(FileExistsSafe(String()));
    std::error_code ec;
    fs::remove_all(folder, ec);
}

TEST(FileAccess, ProgramFolderHoldsTheRunningProgram)
{
    const String folder = ProgramFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), u'/');
    EXPECT_NE(folder.back(), u'\\');
#ifdef _WIN32
    EXPECT_TRUE(FileExistsSafe(JoinPath(folder, u"BaseTest.exe")));
#else
    EXPECT_TRUE(FileExistsSafe(JoinPath(folder, u"BaseTest")));
#endif
}

} // namespace
