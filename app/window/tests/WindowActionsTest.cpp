// The built-in actions on a real action list: made from the rows, found by identifier, their keys as
// the class library writes them, the keyboard section and map, recording and the action states.
#include "app/window/WindowActions.h"

#include "app/window/ActionTable.h"
#include "app/window/MacroRecorder.h"
#include "base/IniFile.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own action list, filled before the test body runs, so keys or states changed
// in one test cannot reach another. The tests look actions up by identifier and compare them with
// the built-in rows, with fixed texts, or with a second list built the same way. That second list
// shows what survives being written out and applied elsewhere.
class WindowActionsTest : public ::testing::Test {
protected:
    WindowActionsTest() : List(nullptr) { CreateBuiltInActions(List); }
    // Throws on an unknown identifier, so a misspelt name fails the test instead of dereferencing
    // null.
    TAction& Action(const char16_t* name) {
        TAction* action = List.FindAction(name);
        if (!action) throw std::logic_error("no such action");
        return *action;
    }
    TActionList List;
};

TEST_F(WindowActionsTest, ActionsAreMadeFromTheRows) {
    ASSERT_EQ(List.ActionCount(), BuiltInActionCount);
    for (int i = 0; i < List.ActionCount(); ++i) {
        const TActionDef& row = BuiltInActions()[static_cast<size_t>(i)];
        const TAction& action = *List.Actions(i);
        // Position pairs an action with its row; once the names differ, the later comparisons
        // would mix unrelated rows, so this one stops the test.
        ASSERT_EQ(action.Name, row.Name);
        EXPECT_EQ(action.Caption(), row.Caption);
        EXPECT_EQ(action.HelpContext, row.CommandId);
    }
    TAction& close = Action(u"FileCloseAction");
    EXPECT_EQ(close.Category, u"File");
    EXPECT_EQ(close.ImageIndex(), 8);
    EXPECT_EQ(close.Hint(), u"閉じる|文書を閉じます。");
    EXPECT_TRUE(Action(u"ViewWrapNoneAction").AutoCheck);
    EXPECT_TRUE(Action(u"ViewFont1Action").Checked());
    EXPECT_EQ(Action(u"ViewFont7Action").Tag, 6);
    EXPECT_FALSE(Action(u"EditDictsSubAction").Enabled());
    EXPECT_EQ(Action(u"FileInsertAction").Category, u"Edit");

    EXPECT_EQ(FindActionByCommandId(List, 2064), &Action(u"FileSaveAction"));
    EXPECT_EQ(FindActionByCommandId(List, 3112), &Action(u"ViewShowLineNumbersLineAction"));
    for (int32_t id : {0, 2216, 2275, 5120, -7}) EXPECT_EQ(FindActionByCommandId(List, id), nullptr) << id;
}

TEST_F(WindowActionsTest, KeysAsTheClassLibraryWritesThem) {
    EXPECT_EQ(StringToUtf8(GetShortCutsText(Action(u"FileCloseAction"))), "Ctrl+F4,Ctrl+W");
    // Shift is written before Ctrl. A chord holds a comma itself, so it is quoted to keep it apart
    // from the comma between keys.
    EXPECT_EQ(StringToUtf8(GetShortCutsText(Action(u"EditUpperCaseAction"))), "Shift+Ctrl+U,\"Ctrl+K, Ctrl+U\"");
    EXPECT_EQ(StringToUtf8(GetShortCutsText(Action(u"HelpKeyboardMapAction"))), "\"Ctrl+K, Ctrl+R\"");
    EXPECT_EQ(StringToUtf8(GetShortCutsText(Action(u"ViewDecFontSizeAction"))).substr(0, 13), "\"Ctrl+Num -\",");
    // The secondary chord is a value the list's chord lookups find.
    const TShortCutList& secondary = Action(u"EditUpperCaseAction").SecondaryShortCuts;
    // A key is its letter code with modifier bits added: 0x4000 is Ctrl and 0x2000 is Shift.
    EXPECT_EQ(secondary.IndexOfChord(0x4000 | 'K', 0x4000 | 'U'), 0);

    // Lower case and Ctrl before Shift are accepted on input; reading the keys back gives the
    // fixed spelling and order.
    SetShortCutsText(Action(u"FileNewAction"), u"ctrl+shift+f,\"Ctrl+K, N\"");
    EXPECT_EQ(Action(u"FileNewAction").ShortCut(), 0x2000 | 0x4000 | 'F');
    EXPECT_EQ(StringToUtf8(GetShortCutsText(Action(u"FileNewAction"))), "Shift+Ctrl+F,\"Ctrl+K, N\"");
    // Empty text removes the main key and the secondary ones.
    SetShortCutsText(Action(u"FileNewAction"), u"");
    EXPECT_EQ(Action(u"FileNewAction").ShortCut(), 0);
    EXPECT_EQ(Action(u"FileNewAction").SecondaryShortCuts.Count(), 0);
}

TEST_F(WindowActionsTest, KeyboardSectionRoundTripAndMissingKeys) {
    TMemIniFile ini(u"");
    SetShortCutsText(Action(u"FileSaveAsAction"), u"\"Ctrl+K, S\",F12");
    WriteKeyboardSettings(List, ini);
    EXPECT_EQ(StringToUtf8(ini.ReadString(u"Keyboard", u"FileSaveAsAction", u"")), "\"Ctrl+K, S\",F12");

    TActionList other(nullptr);
    CreateBuiltInActions(other);
    ASSERT_TRUE(ReadKeyboardSettings(other, ini));
    for (int i = 0; i < List.ActionCount(); ++i)
        EXPECT_EQ(GetShortCutsText(*other.Actions(i)), GetShortCutsText(*List.Actions(i))) << i;

    ini.DeleteKey(u"Keyboard", u"FileCloseAction");
    // The second list still holds the keys of the first read, so an entry missing from the section
    // has to clear them, not leave them alone.
    ASSERT_TRUE(ReadKeyboardSettings(other, ini));
    EXPECT_EQ(other.FindAction(u"FileCloseAction")->ShortCut(), 0);
    EXPECT_EQ(other.FindAction(u"FileCloseAction")->SecondaryShortCuts.Count(), 0);

    TMemIniFile empty(u"");
    EXPECT_FALSE(ReadKeyboardSettings(other, empty));
}

TEST_F(WindowActionsTest, KeyboardMapAppliesByName) {
    TShortCutMap map = GetShortCutList(List);
    EXPECT_EQ(map[8].Caption, u"ヘルプ");
    ASSERT_EQ(map[8].Items.size(), 3u);
    EXPECT_EQ(map[8].Items[1].ActionName, u"HelpKeyboardMapAction");
    // This action starts with a chord. Replacing it by F9 (0x78) must also reset ChordShortCut to
    // 0, or the old chord would stay beside the new key.
    map[8].Items[1].ShortCuts = u"F9";
    map[8].Items.push_back({u"?", u"F8", u"NoSuchAction"}); // skipped
    TActionList other(nullptr);
    CreateBuiltInActions(other);
    SetShortCutList(other, map);
    EXPECT_EQ(other.FindAction(u"HelpKeyboardMapAction")->ShortCut(), 0x78);
    EXPECT_EQ(other.FindAction(u"HelpKeyboardMapAction")->ChordShortCut, 0);
}

TEST_F(WindowActionsTest, RecordingAndStates) {
    TMacroRecorder recorder;
    recorder.Start();
    RecordCommand(recorder, &Action(u"FileSaveAction"));
    TComponent plain(nullptr);
    // A component that is no action and a null sender add no line, so three calls leave one.
    RecordCommand(recorder, &plain);
    RecordCommand(recorder, nullptr);
    ASSERT_EQ(recorder.RecordedLines().size(), 1u);
    EXPECT_EQ(StringToUtf8(recorder.RecordedLines()[0]), "editor.ExecuteCommandByID(2064); // 上書き保存");

    TDocumentActionState state;
    state.ReadOnly = true;
    state.ImeOpen = true;
    ApplyActionStates(List, ComputeActionStates(state));
    EXPECT_FALSE(Action(u"EditCutAction").Enabled());
    EXPECT_TRUE(Action(u"EditCopyAction").Enabled());
    EXPECT_TRUE(Action(u"EditReadOnlyAction").Checked());
    EXPECT_TRUE(Action(u"EditToggleImeAction").Checked());
    // The same list is updated again, so states must be set in both directions: Cut comes back and
    // the read-only mark goes.
    state.ReadOnly = false;
    ApplyActionStates(List, ComputeActionStates(state));
    EXPECT_TRUE(Action(u"EditCutAction").Enabled());
    EXPECT_FALSE(Action(u"EditReadOnlyAction").Checked());
}

} // namespace
