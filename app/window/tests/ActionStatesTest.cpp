// The enabled and checked states of the window's actions for a table of document states.
#include "app/window/ActionStates.h"

#include "app/window/ActionTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace {

using StateMap = std::map<String, bool>;

// Feeds ComputeActionStates with plain document states and checks which actions it enables, checks
// or leaves out. The function answers with indices into BuiltInActions, so ToMap turns them into a
// map by action name, and Lookup keeps an action that was not set apart from one set to false.
// Plain supplies the common starting state, and each case changes only the fields it is about. The
// tests cover the completeness of the enabled list, a table of enabled states, the check marks,
// and when a hidden document may set states at all.
StateMap ToMap(const std::vector<TActionStateSetting>& settings) {
    StateMap map;
    // A second entry for the same action would overwrite the first unnoticed here; the first test
    // looks for such duplicates in the enabled list.
    for (const TActionStateSetting& s : settings) map[BuiltInActions()[static_cast<size_t>(s.Index)].Name] = s.Value;
    return map;
}

// An empty result differs from both true and false, so comparing it with an expected false fails
// too. An action missing from the update therefore cannot pass as disabled.
std::optional<bool> Lookup(const StateMap& map, const char16_t* name) {
    auto it = map.find(name);
    return it == map.end() ? std::nullopt : std::optional<bool>(it->second);
}

// A named, saved, unmodified document with nothing selected in a one-document window.
TDocumentActionState Plain() {
    // The remaining fields keep the struct's own defaults, so changing a default there can shift
    // the expectations of every case below.
    TDocumentActionState s;
    s.Named = true;
    s.TextEmpty = false;
    return s;
}

// Guards the list as a whole: a new action must either get an enabled rule or be named among the
// untouched ones.
TEST(ActionStatesTest, EveryActionButTheUntouchedOnesIsSetOnce) {
    TActionStateUpdate update = ComputeActionStates(Plain());
    // insert reports false in second when the index is already present, which is how an action set
    // twice is found and named.
    std::set<int32_t> seen;
    for (const TActionStateSetting& s : update.Enabled)
        EXPECT_TRUE(seen.insert(s.Index).second) << StringToUtf8(BuiltInActions()[static_cast<size_t>(s.Index)].Name);
    std::set<String> untouched;
    // Walks the whole table rather than the update, since an action left out of the update can
    // only be found from the table's side.
    for (size_t i = 0; i < BuiltInActions().size(); ++i)
        if (!seen.contains(static_cast<int32_t>(i))) untouched.insert(BuiltInActions()[i].Name);
    // Not touched: the caret commands (of their category only cancelling the selection depends on
    // the document), the placeholders, the settings-management holder and the scroll-bar popup.
    std::set<String> expected = {u"EditDictsSubAction", u"EditSuggestAction", u"ViewModeListAction",
        u"ViewFontListAction", u"ToolsClipbrdListAction", u"FileRecentFileListAction",
        u"FileRecentClosedFileListAction", u"ToolsManageSettingsAction", u"WindowScrollHere1Action",
        u"WindowScrollLeftEdgeAction", u"WindowScrollRightEdgeAction", u"WindowScrollPageLeftAction",
        u"WindowScrollPageRightAction", u"WindowScrollLeftAction", u"WindowScrollRightAction",
        u"WindowScrollHere2Action", u"WindowScrollTopAction", u"WindowScrollBottomAction", u"WindowScrollPageUpAction",
        u"WindowScrollPageDownAction", u"WindowScrollUpAction", u"WindowScrollDownAction", u"WindowScrollOptionsAction"};
    // Caret commands are added by category, so a new one needs no change here. Cancelling the
    // selection is the exception, because it does get an enabled state.
    for (const TActionDef& row : BuiltInActions())
        if (row.Category == TActionCategory::EditMove && String(row.Name) != u"EditCancelSelectionAction")
            expected.insert(row.Name);
    // Comparing whole sets catches both mistakes: an action that lost its rule appears only in
    // untouched, and one that gained a rule appears only in expected.
    EXPECT_EQ(untouched, expected);
    // Enabled states come first, in category order: the File header first, the Help actions last.
    EXPECT_EQ(String(BuiltInActions()[static_cast<size_t>(update.Enabled.front().Index)].Name), u"FileAction");
    EXPECT_EQ(String(BuiltInActions()[static_cast<size_t>(update.Enabled.back().Index)].Name), u"HelpAboutAction");
    // A new check rule changes this count. The plain state has to have a known wrap mode for it,
    // as an unknown one leaves out three entries.
    EXPECT_EQ(update.Checked.size(), 35u);
}

// Also used for the check marks further down, where Enabled holds the expected checked state.
struct Expect {
    const char16_t* Action;
    bool Enabled;
};

// The list is a selection, not a full picture: actions that a case does not name are not compared.
struct StateCase {
    const char* Name;
    std::function<void(TDocumentActionState&)> Change;
    std::vector<Expect> Enabled;
};

// Cases are often meant as pairs, where one field differs and turns an action on or off. Keep both
// halves when changing a rule, since one alone does not show which field was responsible.
TEST(ActionStatesTest, EnabledStateForDocumentStates) {
    // For example, inserting new lines is on for a selection with WrapModeOption 2 and off with 0,
    // even though EditorWrapMode is 2 there: the option decides, not the editor's current mode.
    // Font heights are negative, so -1 is the smallest size, where decreasing is off, and -32767
    // the largest, where increasing is off.
    const StateCase cases[] = {
        {"plain document",
         [](TDocumentActionState&) {},
         {{u"FileSaveAction", false}, {u"FileInsertAction", true}, {u"FileReloadAction", true},
          {u"FileReloadKoreanAction", true}, {u"FileOpenInExplorerAction", true}, {u"EditUndoAction", false},
          {u"EditCutAction", true}, {u"EditUpperCaseAction", false}, {u"EditCancelSelectionAction", false},
          {u"EditToggleCharacterCodeAction", true}, {u"ViewAddRemoveMarkerAction", true},
          {u"FileCloseOthersAction", false}, {u"WindowCascadeAction", false}, {u"WindowActivePaneAction", false},
          {u"MacrosRunAction", false}, {u"MacrosRecordAction", true}, {u"MacrosSelectThisAction", true},
          {u"MacrosStopAction", false}, {u"ToolsCompletionAction", true}, {u"ToolsTerminateToolAction", false}}},
        {"modified with undo steps",
         [](TDocumentActionState& s) { s.Modified = s.CanUndo = s.CanRedo = true; },
         {{u"FileSaveAction", true}, {u"EditUndoAction", true}, {u"EditRedoAction", true}}},
        {"read-only keeps undo and saving off",
         [](TDocumentActionState& s) {
             // Everything that would otherwise enable saving, undo, redo and cutting is switched
             // on, so the expected false values can only come from ReadOnly. Copying and Base64
             // decoding stay on.
             s.ReadOnly = s.Modified = s.CanUndo = s.CanRedo = s.Selection = true;
             // Both formatters are present, so their actions are off because of the read-only
             // state and not for want of a library.
             s.TidyAvailable = s.SqlFmtAvailable = true;
         },
         {{u"FileSaveAction", false}, {u"EditUndoAction", false}, {u"EditRedoAction", false},
          {u"EditCutAction", false}, {u"EditPasteAction", false}, {u"EditCopyAction", true},
          {u"SearchReplaceAction", false}, {u"EditUpperCaseAction", false}, {u"EditReadOnlyAction", true},
          {u"FileInsertAction", false}, {u"ToolsCompletionAction", false}, {u"ToolsHTMLFormatAction", false},
          {u"ToolsHTMLTidyAction", false}, {u"ToolsSQLFormatAction", false},
          {u"ToolsHTMLCheckErrorsAction", false}, // its handler does nothing on a read-only document
          {u"ToolsClipbrd1Action", false}, {u"ToolsClipbrd16Action", false}, {u"EditBase64DecodeAction", true},
          {u"EditToggleCharacterCodeAction", false}}},
        {"untitled and empty",
         [](TDocumentActionState& s) { s.Named = false; s.TextEmpty = true; },
         {{u"FileReloadAction", false}, {u"FileReloadAutoSelectAction", false}, {u"FileReloadUTF8Action", false},
          {u"FileReloadWesternEuropeanAction", false}, {u"FileOpenInExplorerAction", false},
          {u"FileCopyPathAction", true}, {u"MacrosSelectThisAction", false},
          {u"EditToggleCharacterCodeAction", false}, {u"ViewAddRemoveMarkerAction", false}}},
        {"selection",
         [](TDocumentActionState& s) { s.Selection = true; s.SqlFmtAvailable = true; s.WrapModeOption = 2; },
         {{u"EditUpperCaseAction", true}, {u"EditReconvertAction", true}, {u"EditInsertNewLinesAction", true},
          {u"EditSplitLinesAction", true}, {u"EditJoinLinesAction", true}, {u"EditTabifyAction", true},
          {u"EditBase64DecodeAction", true}, {u"EditCancelSelectionAction", true}, {u"ToolsSQLFormatAction", true}}},
        {"selection without the wrap option",
         [](TDocumentActionState& s) { s.Selection = true; s.WrapModeOption = 0; s.EditorWrapMode = 2; },
         {{u"EditInsertNewLinesAction", false}, {u"EditSplitLinesAction", false}, {u"EditJoinLinesAction", true}}},
        {"box selection",
         [](TDocumentActionState& s) {
             // A box selection is a selection with one more flag. Changing case still works on it,
             // while reconverting, joining lines and decoding, which a normal selection allows,
             // are off.
             s.Selection = s.BoxSelection = true;
             // Set so that the disabled SQL formatting is due to the box; with a normal selection
             // the same flag enables it.
             s.SqlFmtAvailable = true;
             // Any value but 0 would do: the multi-cursor case shows that 1 allows inserting new
             // lines, so here the box is what turns it off.
             s.WrapModeOption = 1;
         },
         {{u"EditUpperCaseAction", true}, {u"EditReconvertAction", false}, {u"EditInsertNewLinesAction", false},
          {u"EditJoinLinesAction", false}, {u"EditUntabifyAction", false}, {u"EditBase64DecodeAction", false},
          {u"ToolsSQLFormatAction", false}, {u"EditCancelSelectionAction", true}}},
        {"multi-cursor without selection",
         [](TDocumentActionState& s) { s.MultiCursor = true; s.WrapModeOption = 1; s.SqlFmtAvailable = true; },
         {{u"EditUpperCaseAction", true}, {u"EditJoinLinesAction", true}, {u"EditInsertNewLinesAction", true},
          {u"EditReconvertAction", false}, {u"EditBase64DecodeAction", false}, {u"ToolsCompletionAction", false},
          {u"EditCancelSelectionAction", true}, {u"ToolsSQLFormatAction", false}}},
        {"multi-cursor with a selection",
         [](TDocumentActionState& s) { s.MultiCursor = s.Selection = true; },
         {{u"EditReconvertAction", true}, {u"EditBase64DecodeAction", false}}},
        {"multi-select option off",
         [](TDocumentActionState& s) { s.MultiSelectEnabled = false; },
         {{u"EditSplitSelIntoLinesAction", false}, {u"EditAddCursorToNextLineAction", false},
          {u"SearchFindAllAndSelectAction", false}, {u"SearchRedoSelectionAction", false}}},
        {"split, second pane focused",
         [](TDocumentActionState& s) { s.Split = TSplitKind::Horizontal; s.MainPaneFocused = false; },
         {{u"WindowActivePaneAction", true}, {u"WindowSplitHorzAction", true}, {u"WindowNextPaneAction", true}}},
        {"several tabs and windows",
         [](TDocumentActionState& s) { s.PageCount = 3; s.ChildFormCount = 2; },
         {{u"FileCloseOthersAction", true}, {u"FileCloseRightAction", true}, {u"WindowNewGroupVertAction", true},
          {u"WindowMoveNextGroupAction", true}, {u"WindowTileVertAction", true}}},
        {"recording",
         [](TDocumentActionState& s) { s.Recording = true; s.HasQuickMacro = true; },
         {{u"MacrosRecordAction", true}, {u"MacrosRunAction", false}, {u"MacrosEditAction", false},
          {u"MacrosSaveAction", false}, {u"MacrosSelectAction", false}, {u"MacrosStopAction", false},
          {u"MacrosSelectThisAction", false}}},
        {"a macro runs",
         [](TDocumentActionState& s) { s.MacroRunning = true; s.HasMacroFileName = true; },
         {{u"MacrosRecordAction", false}, {u"MacrosRunAction", false}, {u"MacrosStopAction", true},
          {u"MacrosRunOptionsAction", false}, {u"MacrosCustomizeAction", false}}},
        {"a recorded macro to run and save",
         [](TDocumentActionState& s) { s.HasQuickMacro = true; },
         {{u"MacrosRunAction", true}, {u"MacrosEditAction", true}, {u"MacrosSaveAction", true}}},
        {"a macro file to run",
         [](TDocumentActionState& s) { s.HasMacroFileName = s.HasQuickMacro = true; },
         {{u"MacrosRunAction", true}, {u"MacrosSaveAction", false}}},
        {"outside libraries and lists",
         [](TDocumentActionState& s) {
             // Hunspell alone enables the spelling actions but not checking everything, which also
             // needs SpellEnabled, as the case with spelling on shows. Tidy enables HTML
             // formatting.
             s.HunspellAvailable = s.TidyAvailable = true;
             // One entry is the smallest list that enables the clipboard action.
             s.ClipbrdCount = 1;
             // The closed-file actions depend on this limit as well as on the count below: the
             // next case has three closed files but a limit of 0, and both actions are off.
             s.MaxRecentFile = 10;
             s.RecentClosedFileCount = 1;
             // Terminating a tool is off in the plain case, so this flag is what turns it on.
             s.ToolRunning = true;
         },
         {{u"EditSpellAction", true}, {u"EditSpellAddAction", true}, {u"EditSpellAllAction", false},
          {u"ToolsHTMLFormatAction", true}, {u"ToolsClipbrdAction", true}, {u"FileRecentClosedFileAction", true},
          {u"FileOpenRecentClosedFileAction", true}, {u"ToolsTerminateToolAction", true}}},
        {"recent closed files but no recent list",
         [](TDocumentActionState& s) { s.MaxRecentFile = 0; s.RecentClosedFileCount = 3; },
         {{u"FileRecentClosedFileAction", false}, {u"FileOpenRecentClosedFileAction", false}}},
        {"spelling on",
         [](TDocumentActionState& s) { s.SpellEnabled = true; },
         {{u"EditSpellAllAction", true}, {u"EditSpellOtherAction", true}, {u"EditToggleSpellAction", false}}},
        {"font size limits",
         [](TDocumentActionState& s) { s.FontHeight = -1; },
         {{u"ViewIncFontSizeAction", true}, {u"ViewDecFontSizeAction", false}}},
        {"largest font",
         [](TDocumentActionState& s) { s.FontHeight = -32767; },
         {{u"ViewIncFontSizeAction", false}, {u"ViewDecFontSizeAction", true}}},
    };
    for (const StateCase& c : cases) {
        // Adds the case's name to each failure message, since all cases fail at the same source
        // line.
        SCOPED_TRACE(c.Name);
        // A fresh state for each case, so no change carries over into the next one.
        TDocumentActionState state = Plain();
        c.Change(state);
        StateMap enabled = ToMap(ComputeActionStates(state).Enabled);
        // EXPECT rather than ASSERT lets the loop go on, so one run reports all wrong actions of
        // all cases.
        for (const Expect& e : c.Enabled) EXPECT_EQ(Lookup(enabled, e.Action), e.Enabled) << StringToUtf8(e.Action);
    }
}

// Sets many unrelated fields at once, which works because each check mark is compared by name. The
// unchecked members of a group are listed too, so two marks in one group would be noticed.
TEST(ActionStatesTest, CheckedStateFollowsTheEditorAndTheWindow) {
    TDocumentActionState s = Plain();
    s.ReadOnly = s.ImeOpen = s.Vertical = s.SpellEnabled = true;
    // Mode 1 must check wrapping by character only; modes 0 and 2 are tried in the next test.
    s.EditorWrapMode = 1;
    // Type 2 belongs to the interval action, so the absolute and relative ones must stay
    // unchecked.
    s.LineNumbersType = 2;
    s.LineColumnView = true;
    s.ShowRuler = s.ShowTabs = s.TypewriterScroll = true;
    // Zen mode has its own mark: the full-screen action is expected to stay unchecked beside it.
    s.ZenMode = true;
    // The two split actions exclude each other, so the horizontal one is expected to be unchecked.
    s.Split = TSplitKind::Vertical;
    s.TabsEnabled = false;
    s.ShowScrollBarMarkers = true;
    StateMap checked = ToMap(ComputeActionStates(s).Checked);
    const Expect expected[] = {{u"EditToggleImeAction", true}, {u"EditReadOnlyAction", true},
        {u"EditToggleSpellAction", true}, {u"ViewWrapNoneAction", false}, {u"ViewWrapByCharAction", true},
        {u"ViewWrapByWindowAction", false}, {u"ViewVerticalAction", true}, {u"ViewInvertColorAction", false},
        {u"ViewLineNumbersAbsoluteAction", false}, {u"ViewLineNumbersRelativeAction", false},
        {u"ViewLineNumbersIntervalAction", true}, {u"ViewLineNumbersLogicalAction", false},
        {u"ViewShowRulerAction", true}, {u"ViewShowTabsAction", true}, {u"ViewShowCRLFAction", false},
        {u"ViewTypewriterScrollAction", true}, {u"ViewFullScreenAction", false}, {u"ViewZenModeAction", true},
        {u"WindowSplitHorzAction", false}, {u"WindowSplitVertAction", true}, {u"WindowCombineAction", false},
        {u"WindowShowMarkersAction", true}};
    for (const Expect& e : expected) EXPECT_EQ(Lookup(checked, e.Action), e.Enabled) << StringToUtf8(e.Action);
    // Actions without a check rule are not touched.
    EXPECT_EQ(Lookup(checked, u"MacrosRecordAction"), std::nullopt);
    // An empty result is required, not false: setting false would clear a mark that some other
    // code may have made.
    EXPECT_EQ(Lookup(checked, u"ViewFont1Action"), std::nullopt);
}

// Leaving an entry out differs from unchecking it: for a mode outside 0 to 2 the three wrap
// actions keep whatever marks they had.
TEST(ActionStatesTest, AnUnknownWrapModeLeavesTheWrapChecksAlone) {
    TDocumentActionState s = Plain();
    // One pass per mode, reusing the state. With mode 0 the first comparison expects true and the
    // second false; with mode 2 it is the other way round.
    for (int32_t mode : {0, 2}) {
        s.EditorWrapMode = mode;
        StateMap checked = ToMap(ComputeActionStates(s).Checked);
        EXPECT_EQ(Lookup(checked, u"ViewWrapNoneAction"), mode == 0);
        EXPECT_EQ(Lookup(checked, u"ViewWrapByWindowAction"), mode == 2);
    }
    // The first value past the known modes.
    s.EditorWrapMode = 3;
    StateMap checked = ToMap(ComputeActionStates(s).Checked);
    EXPECT_EQ(Lookup(checked, u"ViewWrapNoneAction"), std::nullopt);
    EXPECT_EQ(Lookup(checked, u"ViewWrapByCharAction"), std::nullopt);
    EXPECT_EQ(Lookup(checked, u"ViewWrapByWindowAction"), std::nullopt);
    // Only the wrap entries drop out; the vertical mark is still set, so the update was not
    // abandoned as a whole.
    EXPECT_EQ(Lookup(checked, u"ViewVerticalAction"), false);
}

// Needs both conditions for an empty update: a running macro and a hidden tab. The test changes
// one at a time to show that neither is enough alone.
TEST(ActionStatesTest, OnlyTheVisibleDocumentSetsStatesWhileAMacroRuns) {
    TDocumentActionState s = Plain();
    s.MacroRunning = true;
    s.TabVisible = false;
    TActionStateUpdate hidden = ComputeActionStates(s);
    // Both lists must be empty, since a leftover check mark would alter the window's actions just
    // as an enabled state would.
    EXPECT_TRUE(hidden.Enabled.empty());
    EXPECT_TRUE(hidden.Checked.empty());
    // The macro still runs; only the tab's visibility changes, and states are set again.
    s.TabVisible = true;
    EXPECT_FALSE(ComputeActionStates(s).Enabled.empty());
    // Without a macro a hidden document still sets them (it is the one whose state changed).
    s.MacroRunning = false;
    // Hidden again, but now without a macro, which is the remaining combination to try.
    s.TabVisible = false;
    EXPECT_FALSE(ComputeActionStates(s).Enabled.empty());
}

} // namespace
