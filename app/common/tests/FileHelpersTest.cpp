// The settings-file place, backup names and $(Name) expansion.
#include "FakeShellPaths.h"
#include "app/common/FileHelpers.h"

#include <gtest/gtest.h>

namespace {

// Checks where the settings file is placed, how a free backup name is found and how $(Name) is
// expanded. The first two ask a fake table of files what exists, so each case sets up its
// situation by filling that table. The expansion needs only a text and a map of variables.
TEST(FileHelpersTest, SettingsFilePlace)
{
    FakeShellPaths paths;
    const String program = u"C:\\Tools\\Vesk\\Vesk.exe";
    const String appData = u"C:\\Users\\u\\AppData\\Roaming\\";
    struct Case {
        const char* name;
        // A settings file or portable marker here outweighs the application-data folder, even for
        // a packaged program. The marker's own name is never the result: the path is still
        // Vesk.ini.
        std::set<String> files;
        String appData;
        bool packaged;
        TIniLocation expected;
    } cases[] = {
        {"per user", {}, appData, false, {appData + u"Vesk\\Vesk.ini", false}},
        {"packaged per user", {}, appData, true, {appData + u"VeskUWP\\Vesk.ini", false}},
        {"settings file beside the program", {u"C:\\Tools\\Vesk\\Vesk.ini"}, appData, false, {u"C:\\Tools\\Vesk\\Vesk.ini", true}},
        {"portable marker beside the program", {u"C:\\Tools\\Vesk\\VeskPortable.ini"}, appData, true,
         {u"C:\\Tools\\Vesk\\Vesk.ini", true}},
        {"no application-data folder: beside the program, not the current folder", {}, u"", false,
         {u"C:\\Tools\\Vesk\\Vesk.ini", true}},
    };
    for (const Case& c : cases) {
        // Replaces the whole table, so no file of the case before is left over.
        paths.Files = c.files;
        const TIniLocation location = DecideIniLocation(program, c.appData, c.packaged, paths);
        EXPECT_EQ(location.Path, c.expected.Path) << c.name;
        EXPECT_EQ(location.Portable, c.expected.Portable) << c.name;
    }
    // A renamed program renames its settings file.
    EXPECT_EQ(DecideIniLocation(u"C:\\x\\Editor.exe", appData, false, paths).Path, appData + u"Vesk\\Editor.ini");
}

TEST(FileHelpersTest, BackupNames)
{
    FakeShellPaths paths;
    // Nothing exists under this name yet, so it comes back unchanged.
    EXPECT_EQ(MakeBackupName(u"C:\\a.txt", paths), u"C:\\a.txt");
    paths.Files = {u"C:\\a.txt"};
    EXPECT_EQ(MakeBackupName(u"C:\\a.txt", paths), u"C:\\a.txt.~1~");
    paths.Files = {u"C:\\a.txt", u"C:\\a.txt.~1~", u"C:\\a.txt.~2~", u"C:\\a.txt.~4~"};
    // Numbers 1, 2 and 4 are taken; the first gap is used, not the number after the highest.
    EXPECT_EQ(MakeBackupName(u"C:\\a.txt", paths), u"C:\\a.txt.~3~");
}

TEST(FileHelpersTest, VariableExpansion)
{
    // Loop holds a reference itself. The inserted text is not expanded again, so $(Loop) ends as
    // $(A) and not as x.
    const std::map<String, String> variables = {{u"A", u"x"}, {u"Loop", u"$(A)"}};
    struct Case {
        String text, expected;
    } cases[] = {
        {u"$(A) costs $5", u"x costs $5"},
        {u"$(", u"$("},
        {u"$(B) stays", u"$(B) stays"},
        {u"$(Loop)", u"$(A)"},
        {u"$$(A)$", u"$x$"},
        {u"no close $(A", u"no close $(A"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandVariables(c.text, &variables), c.expected) << StringToUtf8(c.text);
    // Without a map the text passes through unchanged.
    EXPECT_EQ(ExpandVariables(u"$(A)", nullptr), u"$(A)");
}

} // namespace
