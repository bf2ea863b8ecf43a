// The keyboard page's rules: owners, assigning, deleting, chord capture, and the key-map file with
// its import rules.
#include "app/options/KeyMapRules.h"
#include "base/IniFile.h"
#include "base/StringList.h"
#include "engine/language/tests/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Checks the rules that look up, assign, delete and capture shortcut keys, and the key-map file
// that stores them. SampleMap builds a fresh map for each caller, so edits stay within one test. A
// command is addressed by category and position, and its keys are one comma-separated string in
// which a chord stands in double quotes. The file tests write a map to lines, save them, open them
// as an ini file and read that into another map.
TShortCutMap SampleMap()
{
    TShortCutMap map;
    map[0] = {u"ファイル", {{u"上書き保存", u"Ctrl+S", u"FileSaveAction"}, {u"開く", u"Ctrl+O,F12", u"FileOpenAction"}}};
    // The quoted chord holds a comma of its own, so splitting at every comma would break it. The
    // command after it has keys but no action name, and the file stores keys under that name.
    map[1] = {u"編集", {{u"大文字に変換", u"Shift+Ctrl+U,\"Ctrl+K, Ctrl+U\"", u"EditUpperCaseAction"},
                        {u"動作なし", u"Ctrl+Q", u""}}};
    map[2] = {u"移動", {{u"次の行", u"", u"EditMoveDownAction"}}};
    return map;
}

TEST(KeyMapRules, OwnersAndFirstKeysOfChords)
{
    const TShortCutMap map = SampleMap();
    int category = -1, command = -1;
    ASSERT_TRUE(FindAssignedKey(map, u"f12", category, command)) << "compared without case";
    EXPECT_EQ(category, 0);
    EXPECT_EQ(command, 1);
    ASSERT_TRUE(FindAssignedKey(map, u"Ctrl+K, Ctrl+U", category, command));
    EXPECT_EQ(category, 1);
    // The tag packs the category above bit 16 and the position below it: category 1, command 0
    // gives 65536. A key without owner gives -1.
    EXPECT_EQ(AssignedTag(map, u"Ctrl+K, Ctrl+U"), (1 << 16) | 0);
    EXPECT_EQ(AssignedTag(map, u"Ctrl+W"), -1);
    // The sample has a command with an empty key list, and an empty key must not count as assigned
    // to it.
    EXPECT_FALSE(FindAssignedKey(map, u"", category, command));
    EXPECT_TRUE(IsFirstKeyOfChord(map, u"Ctrl+K"));
    EXPECT_FALSE(IsFirstKeyOfChord(map, u"ctrl+k")) << "first keys compare exactly";
    EXPECT_FALSE(IsFirstKeyOfChord(map, u"Ctrl+U"));
    EXPECT_FALSE(IsFirstKeyOfChord(map, u""));
}

TEST(KeyMapRules, AssigningMovesTheKeyAndDeletingKeepsTheRest)
{
    TShortCutMap map = SampleMap();
    // F12 belonged to the open command. Assigning it elsewhere takes it away there and leaves
    // Ctrl+O, so a key keeps a single owner.
    AssignKey(map, 2, 0, u"F12");
    EXPECT_EQ(map[0].Items[1].ShortCuts, u"Ctrl+O");
    EXPECT_EQ(map[2].Items[0].ShortCuts, u"F12");
    // A chord is quoted in the list.
    AssignKey(map, 2, 0, u"Ctrl+K, Ctrl+D");
    EXPECT_EQ(map[2].Items[0].ShortCuts, u"F12,\"Ctrl+K, Ctrl+D\"");
    // The command's own key moves to the end, no duplicate.
    AssignKey(map, 2, 0, u"f12");
    EXPECT_EQ(map[2].Items[0].ShortCuts, u"\"Ctrl+K, Ctrl+D\",f12");
    // Delete two of three.
    AssignKey(map, 2, 0, u"Alt+A");
    // The list is now the chord, f12, Alt+A. Both positions refer to the list before deletion;
    // once entry 0 is gone, Alt+A no longer stands at 2.
    DeleteKeys(map, 2, 0, {0, 2});
    EXPECT_EQ(map[2].Items[0].ShortCuts, u"f12");
    EXPECT_EQ(SplitKeys(u"Shift+Ctrl+U,\"Ctrl+K, Ctrl+U\""), (std::vector<String>{u"Shift+Ctrl+U", u"Ctrl+K, Ctrl+U"}));
    EXPECT_EQ(SplitKeys(u"Ctrl+K, Ctrl+U"), (std::vector<String>{u"Ctrl+K", u"Ctrl+U"})) << "unquoted: two keys";
}

TEST(KeyMapRules, CaptureMakesChordsOfTwoKeysAtMost)
{
    // A box that already holds two keys starts again with the new one, and an empty key leaves the
    // box as it is.
    struct Case { const char16_t* box; const char16_t* key; const char16_t* result; } cases[] = {
        {u"", u"Ctrl+K", u"Ctrl+K"},
        {u"Ctrl+K", u"Ctrl+U", u"Ctrl+K, Ctrl+U"},
        {u"Ctrl+K, Ctrl+U", u"Ctrl+D", u"Ctrl+D"},
        {u"Ctrl+K", u"", u"Ctrl+K"},
        {u"", u"Tab", u"Tab"},
        {u"Enter", u"Esc", u"Enter, Esc"}};
    for (const Case& c : cases)
        EXPECT_EQ(CaptureKeyText(c.box, c.key), c.result);
}

TEST(KeyMapFile, ExportThenImportGivesTheSameMap)
{
    TestFolder folder;
    const String file = (folder.Path() / "keys.vky").u16string();
    TStringList lines;
    WriteKeyMapFile(SampleMap(), lines);
    lines.SaveToFile(file);
    const std::string text = ReadAll(folder.Path() / "keys.vky");
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(text.find("[Default]\r\n; 上書き保存\r\nFileSaveAction=Ctrl+S\r\n"), std::string::npos);
    EXPECT_NE(text.find("EditUpperCaseAction=Shift+Ctrl+U,\"Ctrl+K, Ctrl+U\"\r\n"), std::string::npos);
    // A command without keys is still written, so an import can clear the keys it has in the
    // receiving map.
    EXPECT_NE(text.find("EditMoveDownAction=\r\n"), std::string::npos);
    EXPECT_EQ(text.find("Ctrl+Q"), std::string::npos) << "a command without action is not written";

    // With F1 everywhere first, a command that shows its original keys afterwards must have got
    // them from the file.
    TShortCutMap changed = SampleMap();
    for (TShortCutItem& category : changed)
        for (TShortCutRec& rec : category.Items)
            rec.ShortCuts = u"F1";
    TMemIniFile ini(file);
    ReadKeyMapFile(changed, ini);
    const TShortCutMap original = SampleMap();
    for (size_t c = 0; c < original.size(); ++c)
        for (size_t i = 0; i < original[c].Items.size(); ++i) {
            if (original[c].Items[i].ActionName.empty())
                EXPECT_EQ(changed[c].Items[i].ShortCuts, u"F1") << "skipped without action";
            else
                EXPECT_EQ(changed[c].Items[i].ShortCuts, original[c].Items[i].ShortCuts);
        }
}

TEST(KeyMapFile, ImportRules)
{
    TestFolder folder;
    // A PNG header: line breaks, NUL bytes and bytes that are no UTF-8, all of it written.
    static constexpr char png[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe";
    // The last three columns are the expected keys of save, open and move down. In partial.vky the
    // section and action names match without case, the unknown action is ignored and the
    // unmentioned open command keeps its keys. An unclosed quote is taken as plain text.
    struct Case { const char* name; std::string_view contents; const char16_t* save; const char16_t* open; const char16_t* down; } cases[] = {
        {"partial.vky", "[default]\r\nfilesaveaction=Alt+S\r\nEditMoveDownAction=\r\nNoSuchAction=F5\r\n",
         u"Alt+S", u"Ctrl+O,F12", u""},
        {"nosection.vky", "[Other]\r\nFileSaveAction=Alt+S\r\n", u"Ctrl+S", u"Ctrl+O,F12", u""},
        {"empty.vky", "", u"Ctrl+S", u"Ctrl+O,F12", u""},
        {"binary.vky", std::string_view(png, sizeof png - 1), u"Ctrl+S", u"Ctrl+O,F12", u""},
        {"malformed.vky", "[Default]\r\nFileOpenAction=\"unclosed, x\r\n", u"Ctrl+S", u"\"unclosed, x", u""}};
    for (const Case& c : cases) {
        TShortCutMap map = SampleMap();
        map[2].Items[0].ShortCuts = u"";
        folder.Write(c.name, c.contents);
        try {
            TMemIniFile ini((folder.Path() / c.name).u16string());
            ReadKeyMapFile(map, ini);
        } catch (const std::exception&) {
            // A file that cannot be read raises; the map stays as it was.
        }
        EXPECT_EQ(map[0].Items[0].ShortCuts, c.save) << c.name;
        EXPECT_EQ(map[0].Items[1].ShortCuts, c.open) << c.name;
        EXPECT_EQ(map[2].Items[0].ShortCuts, c.down) << c.name;
    }
    TShortCutMap cleared = SampleMap();
    TMemIniFile ini(u"");
    ini.WriteString(u"Default", u"FileOpenAction", u"");
    ReadKeyMapFile(cleared, ini);
    EXPECT_EQ(cleared[0].Items[1].ShortCuts, u"") << "an empty value clears the command";
    // The callback supplies default keys by action name. It returns nothing for the save command,
    // which therefore loses Ctrl+S.
    ResetKeyMap(cleared, [](const String& name) { return name == u"FileOpenAction" ? String(u"Ctrl+O") : String(); });
    EXPECT_EQ(cleared[0].Items[1].ShortCuts, u"Ctrl+O");
    EXPECT_EQ(cleared[0].Items[0].ShortCuts, u"");
    EXPECT_EQ(cleared[1].Items[1].ShortCuts, u"Ctrl+Q") << "a command without action keeps its keys";
}

} // namespace
