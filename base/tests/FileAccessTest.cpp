// Asking whether a file is there, and the folder the program runs from.
#include "base/DynamicLibrary.h"
#include "base/FileAccess.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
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

#ifdef _WIN32
// Over an existing file the new contents go through the system's replace, which keeps the file's
// identity (streams, security, attributes, creation time); the plain rename only where the volume
// cannot replace. A file another program holds stays as it was, and no stray file is left.
DWORD ReplaceError = 0;
int ReplaceCalls = 0;
TReplaceFileCall SystemReplace = nullptr;

TEST(FileAccess, AnExistingFileIsReplacedAndRenamedOnlyWhereTheVolumeCannotReplace)
{
    const fs::path folder = fs::temp_directory_path() / ("vesk-replace-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    struct Restore {
        TReplaceFileCall Saved = ReplaceFileCall;
        ~Restore() { ReplaceFileCall = Saved; }
    } restore;
    SystemReplace = ReplaceFileCall;
    ReplaceFileCall = [](const wchar_t* replaced, const wchar_t* replacement) -> int {
        ++ReplaceCalls;
        if (ReplaceError == 0)
            return SystemReplace(replaced, replacement);
        if (ReplaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT)
            ::DeleteFileW(replaced); // how the system leaves it: the old file gone, the new one not moved in
        ::SetLastError(ReplaceError);
        return 0;
    };
    const struct {
        const char* name;
        DWORD error;
        bool saved;
    } cases[] = {
        {"replaced", 0, true},
        {"volume cannot replace", ERROR_NOT_SUPPORTED, true},
        {"no such function on the volume", ERROR_INVALID_FUNCTION, true},
        {"old file removed, new one not moved", ERROR_UNABLE_TO_MOVE_REPLACEMENT, true},
        {"held by another program", ERROR_UNABLE_TO_REMOVE_REPLACED, false},
        {"no access", ERROR_ACCESS_DENIED, false},
    };
    const fs::path file = folder / "f.txt";
    for (const auto& c : cases) {
        std::ofstream(file, std::ios::binary) << "old";
        ReplaceError = c.error;
        ReplaceCalls = 0;
        EXPECT_EQ(ReplaceFileContents(file.u16string(), std::string_view("new")), c.saved) << c.name;
        EXPECT_EQ(ReplaceCalls, 1) << c.name;
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, c.saved ? "new" : "old") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << c.name << ": no stray file";
    }

    // A new file has nothing to replace.
    ReplaceCalls = 0;
    EXPECT_TRUE(ReplaceFileContents((folder / "new.txt").u16string(), std::string_view("x")));
    EXPECT_EQ(ReplaceCalls, 0);
    std::error_code ec;
    fs::remove_all(folder, ec);
}
#endif

} // namespace
