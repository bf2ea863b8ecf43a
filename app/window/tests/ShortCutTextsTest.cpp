// Shortcut list texts: quoting, chords, secondary keys, the defaults of the rows and the keyboard map.
#include "app/window/ShortCutTexts.h"

#include "base/QuotedList.h"

#include "app/window/ActionTable.h"
#include "app/window/tests/FakeShortCuts.h"

#include <gtest/gtest.h>

namespace {

using fake_shortcuts::Alt;
using fake_shortcuts::Ctrl;
using fake_shortcuts::Shift;

TActionKeys Defaults(const char16_t* name) { return DefaultActionKeys(*FindActionDefByName(name), FakeShortCuts()); }

TEST(ShortCutTextsTest, SplitAndJoinWithQuotes) {
    struct Case { const char* Text; std::vector<const char*> Items; };
    const Case cases[] = {
        {"", {}},
        {"Ctrl+F4,Ctrl+W", {"Ctrl+F4", "Ctrl+W"}},
        {"Shift+Ctrl+U,\"Ctrl+K, Ctrl+U\"", {"Shift+Ctrl+U", "Ctrl+K, Ctrl+U"}},
        {"Ctrl+F4, Ctrl+W", {"Ctrl+F4", " Ctrl+W"}},        // spaces belong to the items
        {"a,", {"a", ""}},                                  // a trailing comma adds an empty item
        {",", {"", ""}},
        {"\"say \"\"hi\"\"\",b", {"say \"hi\"", "b"}},       // doubled quotes inside
        {"\"Ctrl+K,M\"", {"Ctrl+K,M"}},
        {"\"open", {"open"}},                               // an unclosed quote runs to the end
    };
    for (const Case& c : cases) {
        std::vector<String> expected;
        for (const char* item : c.Items) expected.push_back(U(item));
        EXPECT_EQ(SplitQuotedList(U(c.Text), u','), expected) << c.Text;
    }
    // Writing quotes exactly the items with a space, a control character, a comma or a quote.
    EXPECT_EQ(StringToUtf8(JoinShortCutListText({u"Ctrl+F4", u"Ctrl+W"})), "Ctrl+F4,Ctrl+W");
    EXPECT_EQ(StringToUtf8(JoinShortCutListText({u"Num +", u"a,b", u"q\"", u"t\tx", u""})),
              "\"Num +\",\"a,b\",\"q\"\"\",\"t\tx\",");
    for (const std::vector<String>& items : {std::vector<String>{u"Num +", u"Ctrl+K, Ctrl+U", u"x\"y"},
                                             std::vector<String>{u"a", u""}})
        EXPECT_EQ(SplitQuotedList(JoinShortCutListText(items), u','), items);
}

TEST(ShortCutTextsTest, DefaultKeysAsListTexts) {
    struct Case { const char16_t* Action; const char* Text; };
    const Case cases[] = {
        {u"FileCloseAction", "Ctrl+F4,Ctrl+W"},
        {u"EditUpperCaseAction", "Shift+Ctrl+U,\"Ctrl+K, Ctrl+U\""},
        {u"ViewModeSelectAction", "\"Ctrl+K, M\""},
        {u"HelpKeyboardMapAction", "\"Ctrl+K, Ctrl+R\""},
        {u"SearchReplaceAction", "Ctrl+R,Ctrl+H"},
        {u"ViewIncFontSizeAction", "\"Ctrl+Num +\",Ctrl+;"},
        {u"ViewDecFontSizeAction", "\"Ctrl+Num -\",Ctrl+-"},
        {u"EditGoToBracketAction", "Ctrl+]"},
        {u"EditTextStartExtendBoxAction", "Shift+Alt+Home"},
        {u"ToolsCompletionAction", "Ctrl+Space"},
        {u"FileSaveAsAction", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StringToUtf8(GetShortCutsText(Defaults(c.Action), FakeShortCuts())), c.Text);
    // The secondary chord keeps its text and carries prefix and key in one value.
    TActionKeys upper = Defaults(u"EditUpperCaseAction");
    ASSERT_EQ(upper.SecondaryShortCuts.size(), 1u);
    EXPECT_EQ(upper.SecondaryShortCuts[0].Text, u"Ctrl+K, Ctrl+U");
    EXPECT_EQ(upper.SecondaryShortCuts[0].Value, (uint32_t{Ctrl | 'K'} << 16) | (Ctrl | 'U'));
}

TEST(ShortCutTextsTest, ParsingTexts) {
    struct Case {
        const char* Name;
        const char* Text;
        uint16_t Chord, Key;
        std::vector<uint32_t> Secondary;
    };
    const Case cases[] = {
        {"empty text: no keys", "", 0, 0, {}},
        {"modifiers in any order and case", "ctrl+shift+f", 0, Shift | Ctrl | 'F', {}},
        {"primary chord", "\"Ctrl+K, Ctrl+R\"", Ctrl | 'K', Ctrl | 'R', {}},
        {"secondary chord", "Shift+Ctrl+U,\"Ctrl+K, Ctrl+U\"", 0, Shift | Ctrl | 'U',
         {(uint32_t{Ctrl | 'K'} << 16) | (Ctrl | 'U')}},
        {"leading space names no key", "Ctrl+F4, Ctrl+W", 0, Ctrl | 0x73, {0}},
        {"a chord without its space is no chord", "\"Ctrl+K,M\"", 0, 0, {}},
        {"unknown key", "Ctrl+Nothing,F5", 0, 0, {0x74}},
        {"trailing comma", "F5,", 0, 0x74, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TActionKeys keys = ParseShortCutsText(U(c.Text), FakeShortCuts());
        EXPECT_EQ(keys.ChordShortCut, c.Chord);
        EXPECT_EQ(keys.ShortCut, c.Key);
        std::vector<uint32_t> values;
        for (const TSecondaryShortCut& s : keys.SecondaryShortCuts) values.push_back(s.Value);
        EXPECT_EQ(values, c.Secondary);
    }
}

TEST(ShortCutTextsTest, WritingNormalisesAndDropsSecondaryKeysWithoutAPrimary) {
    // Read as typed by hand, written back in the program's own form.
    EXPECT_EQ(StringToUtf8(GetShortCutsText(ParseShortCutsText(u"ctrl+shift+f,alt+x", FakeShortCuts()), FakeShortCuts())),
              "Shift+Ctrl+F,Alt+X");
    // An invalid primary text keeps no primary key, so the secondary keys are lost at the next save.
    EXPECT_EQ(GetShortCutsText(ParseShortCutsText(u"Ctrl+Nothing,F5", FakeShortCuts()), FakeShortCuts()), u"");
    // Every row's default keys survive a write and a read.
    for (const TActionDef& row : BuiltInActions()) {
        TActionKeys keys = DefaultActionKeys(row, FakeShortCuts());
        TActionKeys back = ParseShortCutsText(GetShortCutsText(keys, FakeShortCuts()), FakeShortCuts());
        EXPECT_EQ(back, keys) << StringToUtf8(row.Name);
    }
}

TEST(ShortCutTextsTest, KeyboardMapGroupsActionsWithIdentifiers) {
    std::vector<TActionKeyInfo> actions;
    for (const TActionDef& row : BuiltInActions())
        actions.push_back({row.Name, ActionCategoryName(row.Category), row.Hint, row.CommandId,
                           DefaultActionKeys(row, FakeShortCuts())});
    actions.push_back({u"ModeAction0", u"_Modes", u"HTML|", CMDID_MODES, {}});
    actions.push_back({u"ToolAction0", u"_Tools", u"grep|", CMDID_TOOLS, {0, 0x74, {}}});
    actions.push_back({u"OddAction", u"Other", u"odd|", 9999, {}});
    TShortCutMap map = BuildShortCutMap(actions, FakeShortCuts());

    EXPECT_EQ(map[0].Caption, u"ファイル");
    EXPECT_EQ(map[2].Caption, u"移動/選択");
    EXPECT_EQ(map[8].Caption, u"ヘルプ");
    size_t total = 0;
    for (const TShortCutItem& item : map) total += item.Items.size();
    EXPECT_EQ(total, 283u + 2u); // every built-in action with an identifier and the two item actions

    // File: the list order, with the actions that close other tabs at the end.
    ASSERT_FALSE(map[0].Items.empty());
    EXPECT_EQ(map[0].Items.front().ActionName, u"FileNewAction");
    EXPECT_EQ(map[0].Items.front().Description, u"新規作成");
    EXPECT_EQ(map[0].Items.front().ShortCuts, u"Ctrl+N");
    EXPECT_EQ(map[0].Items.back().ActionName, u"FileOpenRecentClosedFileAction");
    // File > Insert belongs to Edit.
    bool insertInEdit = false;
    for (const TShortCutRec& rec : map[1].Items) insertInEdit |= rec.ActionName == u"FileInsertAction";
    EXPECT_TRUE(insertInEdit);
    // Item actions join the groups of their menus.
    EXPECT_EQ(map[4].Items.back().ActionName, u"ModeAction0");
    EXPECT_EQ(map[6].Items.back().ActionName, u"ToolAction0");
    EXPECT_EQ(map[6].Items.back().ShortCuts, u"F5");
    EXPECT_EQ(map[6].Items.back().Description, u"grep");
}

} // namespace
