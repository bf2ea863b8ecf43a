// Paths of the shell object: what a relative name means with the program's folder current, worked out
// without making it current; and the paths folder deletion refuses.
#include "app/scripting/ProgramPaths.h"

#include <gtest/gtest.h>

// Compares tables of path spellings with the results of ResolveProgramPath and IsRootOrEmptyPath;
// both tests work on strings alone, creating no folder and leaving the current one as it is.
TEST(ProgramPathsTest, RelativeNamesJoinTheProgramFolder)
{
    struct Case {
        const char* Name;
        String Path, Folder, Expected;
    };
    // The join is textual: ..\a.txt keeps its dots. A name with a drive but no root joins only
    // when its letter matches the folder's in either case, so c:a.txt gives C:\Vesk\a.txt while
    // D:a.txt comes back unchanged.
    const Case cases[] = {
        {"plain name", u"a.txt", u"C:\\Vesk", u"C:\\Vesk\\a.txt"},
        {"sub folder", u"sub\\a.txt", u"C:\\Vesk", u"C:\\Vesk\\sub\\a.txt"},
        {"parent", u"..\\a.txt", u"C:\\Vesk", u"C:\\Vesk\\..\\a.txt"},
        {"absolute stays", u"D:\\x\\a.txt", u"C:\\Vesk", u"D:\\x\\a.txt"},
        {"forward slash absolute", u"D:/x", u"C:\\Vesk", u"D:/x"},
        {"UNC stays", u"\\\\srv\\share\\a", u"C:\\Vesk", u"\\\\srv\\share\\a"},
        {"root-relative takes the drive", u"\\a.txt", u"C:\\Vesk", u"C:\\a.txt"},
        {"root-relative on a share", u"\\a.txt", u"\\\\srv\\share\\Vesk", u"\\\\srv\\share\\a.txt"},
        {"same drive, relative", u"c:a.txt", u"C:\\Vesk", u"C:\\Vesk\\a.txt"},
        {"drive alone", u"C:", u"C:\\Vesk", u"C:\\Vesk"},
        {"other drive, relative", u"D:a.txt", u"C:\\Vesk", u"D:a.txt"},
        {"empty stays empty", u"", u"C:\\Vesk", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveProgramPath(c.Path, c.Folder), c.Expected) << c.Name;
}

TEST(ProgramPathsTest, RootsAndNothingAreTold)
{
    // Blanks alone count as empty, and a share counts as a root with or without its final
    // separator.
    for (StringView root : {u"", u"  ", u"C:", u"C:\\", u"c:/", u"\\", u"\\\\srv\\share", u"\\\\srv\\share\\"})
        EXPECT_TRUE(IsRootOrEmptyPath(String(root))) << StringToUtf8(root);
    for (StringView folder : {u"C:\\a", u"a", u"\\a", u"\\\\srv\\share\\a", u"C:a"})
        EXPECT_FALSE(IsRootOrEmptyPath(String(folder))) << StringToUtf8(folder);
}
