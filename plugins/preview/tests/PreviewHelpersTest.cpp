// The host's version test, safe file names, local paths and text files read only when clean.
#include "plugins/preview/PreviewHelpers.h"

#include "base/Path.h"
#include "base/tests/TempFolder.h"

#include <gtest/gtest.h>

using namespace vistel;

namespace {

// Copies the global HostVersion when made and puts it back when the scope ends, so the values a
// test assigns do not reach the tests that run after it.
struct VersionGuard {
    THostVersion Saved = HostVersion;
    ~VersionGuard() { HostVersion = Saved; }
};

} // namespace

TEST(PreviewHelpers, HostVersionParsesExactlyThreeParts)
{
    // A text without exactly three parts gives 0.0.0 as a whole, while an unreadable part among
    // three gives 0 for itself alone: "3.x.2" is 3, 0, 2.
    struct Case {
        const char* Text;
        int Major, Minor, Release;
    } cases[] = {
        {"3.3.2", 3, 3, 2}, {"10.0.14", 10, 0, 14}, {"3.x.2", 3, 0, 2},
        {"3.3", 0, 0, 0},   {"3.3.2.1", 0, 0, 0},   {"", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const THostVersion v = ParseHostVersion(U(c.Text));
        EXPECT_EQ(v.Major, c.Major) << c.Text;
        EXPECT_EQ(v.Minor, c.Minor) << c.Text;
        EXPECT_EQ(v.Release, c.Release) << c.Text;
    }
}

TEST(PreviewHelpers, HostVersionAtLeastComparesFromTheLeft)
{
    VersionGuard guard;
    // The first part that differs decides: 2.7.0 passes against 2.6.10 although 0 is below 10, and
    // 1.99.99 fails because 1 is below 2.
    struct Case {
        THostVersion Host;
        bool AtLeast2_6_10;
    } cases[] = {
        {{2, 6, 10}, true}, {{3, 0, 0}, true}, {{2, 6, 9}, false}, {{0, 0, 0}, false}, {{2, 7, 0}, true},
        {{1, 99, 99}, false},
    };
    for (const Case& c : cases) {
        HostVersion = c.Host;
        EXPECT_EQ(HostVersionAtLeast(2, 6, 10), c.AtLeast2_6_10) << c.Host.Major << "." << c.Host.Minor << "." << c.Host.Release;
    }
}

TEST(PreviewHelpers, SafeFileNames)
{
    EXPECT_EQ(MakeSafeFileName(u"a/b:c"), u"a_b_c");
    // One underscore per refused character, the tab included: eight in, eight out.
    EXPECT_EQ(MakeSafeFileName(u"\"*<>?\\|\t"), u"________");
    EXPECT_EQ(MakeSafeFileName(String(100, u'x')), String(80, u'x'));
    EXPECT_EQ(MakeSafeFileName(u"図 1.svg"), u"図 1.svg");
}

TEST(PreviewHelpers, NetworkAndDevicePathsAreNotLocal)
{
    // A device name counts without its extension, in either case and in a folder too, but must be
    // the whole base name, so console.png stays local. Two leading separators mean a share even
    // when their slashes are mixed.
    struct Case {
        const char* Path;
        bool Local;
    } cases[] = {
        {"C:\\doc\\a.png", true},        {"a.png", true},
        {"./pic one.png", true},         {"C:/x/console.png", true},
        {"\\\\server\\share\\a.png", false}, {"//server/share/a.png", false},
        {"\\\\.\\PhysicalDrive0", false},  {"\\\\?\\C:\\a.png", false},
        {"C:\\x\\NUL.png", false},        {"con", false},
        {"C:/x/COM1", false},             {"LPT9.txt", false},
        {"/\\server\\share", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLocalFilePath(U(c.Path)), c.Local) << c.Path;
}

TEST(PreviewHelpers, ExpandPathFromTakesRelativePathsFromTheFolderOnly)
{
    TempFolder folder;
    const String base = folder.Path().u16string();
    // Taken to show that expanding a path leaves the process's current folder alone.
    const String before = GetCurrentDir();
    EXPECT_EQ(ExpandPathFrom(base, u"a.md"), IncludeTrailingPathDelimiter(base) + u"a.md");
    const String absolute = IncludeTrailingPathDelimiter(base) + u"b.md";
    EXPECT_EQ(ExpandPathFrom(u"elsewhere", absolute), absolute);
    EXPECT_EQ(GetCurrentDir(), before);
}

TEST(PreviewHelpers, ReadTextFileIfTextRefusesBinaryFiles)
{
    TempFolder folder;
    EXPECT_EQ(ReadTextFileIfText(folder.Write("a.md", "# \xE8\xA6\x8B\n")), u"# 見\n");
    // The length is given because the bytes hold NULs, at which a plain literal would end.
    EXPECT_EQ(ReadTextFileIfText(folder.Write("b.png", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11))), u"");
    EXPECT_EQ(ReadTextFileIfText(folder / "missing.md"), u"");
}
