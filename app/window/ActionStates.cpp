// The enabled and checked rules of the window's actions, one row per condition.
#include "app/window/ActionStates.h"

#include "app/window/ActionTable.h"

#include <initializer_list>
#include <span>
#include <stdexcept>

namespace {

using State = TDocumentActionState;
using Predicate = bool (*)(const State&);

// One table row: a condition and the actions that share its result. The rows are constants at
// namespace scope, and the arrays behind their initializer lists live as long as the tables do.
// Copying a row copies only a view of its names, not the names themselves.
struct Rule {
    // A plain function pointer, so a lambda in a row must capture nothing: whatever a condition
    // needs has to be a field of the state record.
    Predicate Condition;
    // Names as the action table spells them. They are checked only when the row is resolved at run
    // time, so a misspelled one still compiles.
    std::initializer_list<const char16_t*> Actions;
};

// For actions that no state turns off. Listing them still matters: each update sets them to true
// again, whereas an action left out of the table keeps whatever state it has.
bool Always(const State&) { return true; }
// Named because several rows use it alone; rows that need more than a writable document repeat the
// test inside their own lambda.
bool NotRO(const State& s) { return !s.ReadOnly; }
// A plain selection or several cursors: what the line and conversion commands work on.
bool SelOrMultiNoBox(const State& s) { return (s.Selection && !s.BoxSelection) || s.MultiCursor; }

// Rows in the order the states are set: File, Edit, Search, View, Macros, Tools, Window, Help.
const Rule EnabledRules[] = {
    {Always, {u"FileAction", u"FileNewAction", u"FileOpenAction", u"FileCloseOpenAction", u"FileSaveAsAction",
              u"FileSaveAllAction", u"FileAutoSaveAction", u"FileCopyPathAction", u"FileLineEndingsAction",
              u"FileLineEndingCRLFAction", u"FileLineEndingCRAction", u"FileLineEndingLFAction",
              u"FileSaveCloseAction", u"FileCloseAction", u"FileSaveCloseAllDesktopAction", u"FilePrintAction",
              u"FilePrintPreviewAction",
              u"FileCloseAllDesktopAction", u"FileSaveCloseAllAction", u"FileCloseAllAction"}},
    {[](const State& s) { return !s.ReadOnly && s.Modified; }, {u"FileSaveAction"}},
    {NotRO, {u"FileInsertAction"}},
    {[](const State& s) { return s.Named; },
     {u"FileOpenInExplorerAction", u"FileReloadAction", u"FileReloadAutoSelectAction", u"FileReloadUTF16LEAction",
      u"FileReloadUTF16BEAction", u"FileReloadUTF8Action", u"FileReloadUTF7Action", u"FileReloadArabicAction",
      u"FileReloadBalticAction", u"FileReloadCentralEuropeanAction", u"FileReloadChineseSimplifiedAction",
      u"FileReloadChineseTraditionalAction", u"FileReloadCyrillicAction", u"FileReloadGreekAction",
      u"FileReloadHebrewAction", u"FileReloadEUCAction", u"FileReloadJISAction", u"FileReloadShiftJISAction",
      u"FileReloadKoreanAction", u"FileReloadThaiAction", u"FileReloadTurkishAction", u"FileReloadVietnameseAction",
      u"FileReloadWesternEuropeanAction"}},
    {[](const State& s) { return s.MaxRecentFile > 0 && s.RecentClosedFileCount > 0; },
     {u"FileRecentClosedFileAction", u"FileOpenRecentClosedFileAction"}},
    {[](const State& s) { return s.PageCount > 1; },
     {u"FileCloseOthersAction", u"FileCloseLeftAction", u"FileCloseRightAction", u"WindowNewGroupAction",
      u"WindowNewGroupHorzAction", u"WindowNewGroupVertAction"}},

    {Always, {u"EditAction", u"EditCopyAction", u"EditCopyQuotesAction", u"EditCopyLineAction", u"EditSelectAllAction",
              u"EditCopyLinkAction", u"EditOpenLinkAction", u"EditGoToLineAction", u"EditGoToFileAction",
              u"EditGoToChangedAction", u"EditNextChangedAction", u"EditPrevChangedAction", u"EditToggleImeAction",
              u"EditReadOnlyAction", u"EditConvertAction", u"EditInsertAction", u"EditBookmarksAction",
              u"EditToggleBookmarkAction", u"EditNextBookmarkAction", u"EditPrevBookmarkAction",
              u"EditClearBookmarkAction"}},
    {[](const State& s) { return !s.ReadOnly && s.CanUndo; }, {u"EditUndoAction"}},
    {[](const State& s) { return !s.ReadOnly && s.CanRedo; }, {u"EditRedoAction"}},
    {NotRO, {u"EditCutAction", u"EditCutLineAction", u"EditPasteAction", u"EditPasteQuotesAction", u"EditDeleteAction",
             u"EditDeleteLeftAction", u"EditDeleteLineAction", u"EditDeleteRightLineAction", u"EditDeleteLeftLineAction",
             u"EditDeleteWordAction", u"EditDeleteRightWordAction", u"EditDeleteLeftWordAction", u"EditDateTimeAction",
             u"EditCreateGuidAction", u"EditDuplicateLineAction", u"EditIndentAction", u"EditUnindentAction",
             u"EditBase64EncodeAction", u"SearchReplaceAction"}},
    {[](const State& s) { return s.MultiSelectEnabled; },
     {u"EditSplitSelIntoLinesAction", u"EditAddCursorToNextLineAction", u"EditAddCursorToPrevLineAction",
      u"SearchFindAllAndSelectAction", u"SearchAddNextMatchAction", u"SearchSkipCurrentMatchAction",
      u"SearchUndoSelectionAction", u"SearchRedoSelectionAction"}},
    {[](const State& s) { return !s.ReadOnly && SelOrMultiNoBox(s) && s.WrapModeOption != 0; },
     {u"EditInsertNewLinesAction", u"EditSplitLinesAction"}},
    {[](const State& s) { return !s.ReadOnly && SelOrMultiNoBox(s); },
     {u"EditRemoveNewLinesAction", u"EditJoinLinesAction", u"EditTabifyAction", u"EditUntabifyAction"}},
    {[](const State& s) { return !s.ReadOnly && (s.Selection || s.MultiCursor); },
     {u"EditUpperCaseAction", u"EditLowerCaseAction", u"EditCapitalizeAction", u"EditHalfWidthAction",
      u"EditFullWidthAction"}},
    {[](const State& s) { return !s.ReadOnly && s.Selection && !s.BoxSelection; }, {u"EditReconvertAction"}},
    {[](const State& s) { return !s.ReadOnly && !s.TextEmpty; }, {u"EditToggleCharacterCodeAction"}},
    {[](const State& s) { return s.Selection && !s.BoxSelection && !s.MultiCursor; }, {u"EditBase64DecodeAction"}},
    {[](const State& s) { return s.HunspellAvailable; },
     {u"EditSpellAction", u"EditToggleSpellAction", u"EditSpellInAction", u"EditDictsAction", u"EditNextSpellAction",
      u"EditPrevSpellAction", u"EditSpellIgnoreAction", u"EditSpellAddAction"}},
    {[](const State& s) { return s.SpellEnabled; },
     {u"EditSpellAllAction", u"EditSpellSingleQuotesAction", u"EditSpellDoubleQuotesAction",
      u"EditSpellCommentsAction", u"EditSpellScriptAction", u"EditSpellTagsAction", u"EditSpellHighlightAction",
      u"EditSpellHyperlinkAction", u"EditSpellOtherAction"}},
    {[](const State& s) { return s.Selection || s.MultiCursor; }, {u"EditCancelSelectionAction"}},

    {Always, {u"SearchAction", u"SearchFindAction", u"SearchNextAction", u"SearchPrevAction", u"SearchNextWordAction",
              u"SearchPrevWordAction", u"SearchEraseFindHighlightAction", u"SearchFindInFilesAction",
              u"SearchReplaceInFilesAction", u"SearchGoogleAction", u"SearchWikipediaAction"}},

    {Always, {u"ViewAction", u"ViewModesAction", u"ViewModeSelectAction", u"ViewModeCustomizeAction",
              u"ViewWrapNoneAction", u"ViewWrapByCharAction", u"ViewWrapByWindowAction", u"ViewVerticalAction",
              u"ViewInvertColorAction", u"ViewShowLineNumbersAction", u"ViewLineNumbersAbsoluteAction",
              u"ViewLineNumbersRelativeAction", u"ViewLineNumbersIntervalAction", u"ViewLineNumbersLogicalAction",
              u"ViewShowRulerAction", u"ViewMarksAction", u"ViewShowCRLFAction", u"ViewShowWrapAction",
              u"ViewShowEOFAction", u"ViewShowTabsAction", u"ViewShowSBSpacesAction", u"ViewShowDBSpacesAction",
              u"ViewCRLFDifferentAction", u"ViewShowLineNumbersLineAction", u"ViewShowWrapLineAction",
              u"ViewShowIndentGuidesAction", u"ViewShowCaretLineAction", u"ViewShowChangedAction", u"ViewIndentAction",
              u"ViewAutoIndentAction", u"ViewWrapIndentAction", u"ViewToolBarsAction", u"ViewStandardBarAction",
              u"ViewMacrosBarAction", u"ViewMarkersBarAction", u"ViewPluginsBarAction", u"ViewToolsBarAction",
              u"ViewToolBarTitlesAction", u"ViewLockToolBarsAction", u"ViewMacrosBarLabelsAction",
              u"ViewMarkersBarTextAction", u"ViewSmallIconsAction", u"ViewMediumIconsAction", u"ViewLargeIconsAction",
              u"ViewExtraLargeIconsAction", u"ViewToolBarCustomizeAction", u"ViewStatusBarAction",
              u"ViewOutputBarAction", u"ViewFullScreenAction", u"ViewZenModeAction", u"ViewTypewriterScrollAction",
              u"ViewMarkersAction", u"ViewMarkerEnableAllAction", u"ViewMarkerDisableAllAction",
              u"ViewMarkerDeleteAllAction", u"ViewToggleAutoMarkerAction", u"ViewMarkerCustomizeAction",
              u"ViewFontAction", u"ViewFont1Action", u"ViewFont2Action", u"ViewFont3Action", u"ViewFont4Action",
              u"ViewFont5Action", u"ViewFont6Action", u"ViewFont7Action", u"ViewFont8Action", u"ViewFont9Action",
              u"ViewFont10Action", u"ViewFont11Action", u"ViewFont12Action", u"ViewFont13Action", u"ViewFont14Action",
              u"ViewFont15Action", u"ViewFont16Action", u"ViewResetFontSizeAction", u"ViewSetDefaultFontSizeAction",
              u"ViewFontCustomizeAction"}},
    {[](const State& s) { return !s.TextEmpty; }, {u"ViewAddRemoveMarkerAction"}},
    {[](const State& s) { return s.FontHeight > -32767; }, {u"ViewIncFontSizeAction"}},
    {[](const State& s) { return s.FontHeight < -1; }, {u"ViewDecFontSizeAction"}},

    {Always, {u"MacrosAction"}},
    {[](const State& s) { return !s.MacroRunning; }, {u"MacrosRecordAction"}},
    {[](const State& s) { return !s.MacroRunning && !s.Recording && (s.HasMacroFileName || s.HasQuickMacro); },
     {u"MacrosRunAction", u"MacrosEditAction"}},
    {[](const State& s) { return !s.MacroRunning && !s.Recording; },
     {u"MacrosRunOptionsAction", u"MacrosSelectAction", u"MacrosCustomizeAction"}},
    {[](const State& s) { return s.MacroRunning && !s.Recording; }, {u"MacrosStopAction"}},
    {[](const State& s) { return !s.MacroRunning && !s.Recording && !s.HasMacroFileName && s.HasQuickMacro; },
     {u"MacrosSaveAction"}},
    {[](const State& s) { return !s.MacroRunning && !s.Recording && s.Named; }, {u"MacrosSelectThisAction"}},

    {Always, {u"ToolsAction", u"ToolsOptionsAction", u"ToolsPluginsAction", u"ToolsPluginCustomizeAction",
              u"ToolsToolsAction", u"ToolsToolCustomizeAction", u"ToolsPopupMenuCustomizeAction",
              u"ToolsImportSettingsAction", u"ToolsExportSettingsAction", u"ToolsResetSettingsAction"}},
    {[](const State& s) { return !s.ReadOnly && !s.MultiCursor; }, {u"ToolsCompletionAction"}},
    // The check too: its handler does nothing on a read-only document.
    {[](const State& s) { return s.TidyAvailable && !s.ReadOnly; },
     {u"ToolsHTMLTidyAction", u"ToolsHTMLFormatAction", u"ToolsHTMLCheckErrorsAction"}},
    {[](const State& s) {
         // Stricter than SelOrMultiNoBox, which lets several cursors through: here exactly one
         // plain selection is needed. With Selection and MultiCursor both true, that helper gives
         // true and this condition gives false, so the action is disabled.
         return s.SqlFmtAvailable && !s.ReadOnly && s.Selection && !s.BoxSelection && !s.MultiCursor;
     },
     {u"ToolsSQLFormatAction"}},
    {[](const State& s) { return s.ClipbrdCount > 0; }, {u"ToolsClipbrdAction"}},
    {NotRO, {u"ToolsClipbrd1Action", u"ToolsClipbrd2Action", u"ToolsClipbrd3Action", u"ToolsClipbrd4Action",
             u"ToolsClipbrd5Action", u"ToolsClipbrd6Action", u"ToolsClipbrd7Action", u"ToolsClipbrd8Action",
             u"ToolsClipbrd9Action", u"ToolsClipbrd10Action", u"ToolsClipbrd11Action", u"ToolsClipbrd12Action",
             u"ToolsClipbrd13Action", u"ToolsClipbrd14Action", u"ToolsClipbrd15Action", u"ToolsClipbrd16Action"}},
    {[](const State& s) { return s.ToolRunning; }, {u"ToolsTerminateToolAction"}},

    {Always, {u"WindowAction", u"WindowAlwaysTopAction", u"WindowSplitHorzAction", u"WindowSplitVertAction",
              u"WindowNextPaneAction", u"WindowPrevPaneAction", u"WindowCombineAction", u"WindowScrollLineUpAction",
              u"WindowScrollLineDownAction", u"WindowMinimizeAllAction", u"WindowNextAction", u"WindowPrevAction",
              u"WindowRightAction", u"WindowLeftAction", u"WindowMoveNextAction", u"WindowMovePrevAction",
              u"WindowShowMarkersAction"}},
    {[](const State& s) { return s.ChildFormCount > 1; },
     {u"WindowMoveNextGroupAction", u"WindowMovePrevGroupAction", u"WindowCascadeAction", u"WindowTileHorzAction",
      u"WindowTileVertAction"}},
    {[](const State& s) { return !s.MainPaneFocused; }, {u"WindowActivePaneAction"}},

    {Always, {u"HelpAction", u"HelpOnlineAction", u"HelpKeyboardMapAction", u"HelpAboutAction"}},
};

// Row order matters here: ComputeActionStates cuts this table after its third row and puts the
// three wrap actions in between. A row added or removed above that cut shifts it, so both counts
// of 3 there have to change too. Rows that test one field for different values act like a radio
// group without enforcing it: LineNumbersType 1 checks only the relative action, while a value of
// 3 would uncheck all three.
const Rule CheckedRules[] = {
    {[](const State& s) { return s.ImeOpen; }, {u"EditToggleImeAction"}},
    {[](const State& s) { return s.ReadOnly; }, {u"EditReadOnlyAction"}},
    {[](const State& s) { return s.SpellEnabled; }, {u"EditToggleSpellAction"}},
    // The three wrap actions: handled apart (one checked; other wrap modes change nothing).
    {[](const State& s) { return s.Vertical; }, {u"ViewVerticalAction"}},
    {[](const State& s) { return s.InvertColor; }, {u"ViewInvertColorAction"}},
    {[](const State& s) { return s.ShowLineNumbers; }, {u"ViewShowLineNumbersAction"}},
    {[](const State& s) { return s.LineNumbersType == 0; }, {u"ViewLineNumbersAbsoluteAction"}},
    {[](const State& s) { return s.LineNumbersType == 1; }, {u"ViewLineNumbersRelativeAction"}},
    {[](const State& s) { return s.LineNumbersType == 2; }, {u"ViewLineNumbersIntervalAction"}},
    {[](const State& s) { return !s.LineColumnView; }, {u"ViewLineNumbersLogicalAction"}},
    {[](const State& s) { return s.ShowRuler; }, {u"ViewShowRulerAction"}},
    {[](const State& s) { return s.ShowCRLF; }, {u"ViewShowCRLFAction"}},
    {[](const State& s) { return s.ShowWrap; }, {u"ViewShowWrapAction"}},
    {[](const State& s) { return s.ShowEOF; }, {u"ViewShowEOFAction"}},
    {[](const State& s) { return s.ShowTabs; }, {u"ViewShowTabsAction"}},
    {[](const State& s) { return s.ShowSBSpaces; }, {u"ViewShowSBSpacesAction"}},
    {[](const State& s) { return s.ShowDBSpaces; }, {u"ViewShowDBSpacesAction"}},
    {[](const State& s) { return s.CRLFDifferent; }, {u"ViewCRLFDifferentAction"}},
    {[](const State& s) { return s.ShowLineNumbersLine; }, {u"ViewShowLineNumbersLineAction"}},
    {[](const State& s) { return s.ShowWrapLine; }, {u"ViewShowWrapLineAction"}},
    {[](const State& s) { return s.ShowIndentGuides; }, {u"ViewShowIndentGuidesAction"}},
    {[](const State& s) { return s.ShowCaretLine; }, {u"ViewShowCaretLineAction"}},
    {[](const State& s) { return s.ShowChanged; }, {u"ViewShowChangedAction"}},
    {[](const State& s) { return s.AutoIndent; }, {u"ViewAutoIndentAction"}},
    {[](const State& s) { return s.WrapIndent; }, {u"ViewWrapIndentAction"}},
    {[](const State& s) { return s.TypewriterScroll; }, {u"ViewTypewriterScrollAction"}},
    {[](const State& s) { return s.FullScreen; }, {u"ViewFullScreenAction"}},
    {[](const State& s) { return s.ZenMode; }, {u"ViewZenModeAction"}},
    {[](const State& s) { return s.Split == TSplitKind::Horizontal; }, {u"WindowSplitHorzAction"}},
    {[](const State& s) { return s.Split == TSplitKind::Vertical; }, {u"WindowSplitVertAction"}},
    {[](const State& s) { return s.TabsEnabled; }, {u"WindowCombineAction"}},
    {[](const State& s) { return s.ShowScrollBarMarkers; }, {u"WindowShowMarkersAction"}},
};

// Turns an action's name into its place in the action table, the number that TActionStateSetting
// carries. It runs only while the static tables of ComputeActionStates are being built, never
// during an ordinary update.
int32_t IndexOf(const char16_t* name) {
    int index = IndexOfActionDef(name);
    // A wrong name is a mistake in the tables, not a condition of the document, so it stops the
    // whole computation instead of dropping one action silently. The exception leaves through
    // ComputeActionStates during the setup of a static, which then counts as not initialized: the
    // next call tries again and throws again.
    if (index < 0) throw std::logic_error("an action-state rule names an unknown action");
    return index;
}

// The rules with their names looked up once: the update runs after every caret move.
struct ResolvedRule {
    // The same function pointer as in the source row; only the names are replaced by indices.
    Predicate Condition;
    // In the order the row lists its names, which becomes the order of the settings in the update.
    std::vector<int32_t> Indices;
};

// Looks up every name of the given rows and keeps both the row order and the order inside each
// row. Taking a span lets the caller pass a whole table or a slice of one. The result holds its
// own indices and does not refer back to the rows.
std::vector<ResolvedRule> Resolve(std::span<const Rule> rules) {
    std::vector<ResolvedRule> resolved;
    for (const Rule& rule : rules) {
        // Starts with no indices; a row without names would stay that way, and Apply would then
        // add nothing for it.
        ResolvedRule r{rule.Condition, {}};
        // An unknown name throws from here, and the rows resolved so far are discarded with the
        // local vector, so a half-built table never reaches the caller.
        for (const char16_t* name : rule.Actions) r.Indices.push_back(IndexOf(name));
        // Moved to hand over the index vector without copying it; r is built anew for the next
        // row.
        resolved.push_back(std::move(r));
    }
    return resolved;
}

// Appends to out and never clears it, which is what lets ComputeActionStates build the checked
// list from several pieces. Duplicates are not merged: an action named in two rows would get two
// settings, and the later one would win when they are applied in order.
void Apply(const std::vector<ResolvedRule>& rules, const State& state, std::vector<TActionStateSetting>& out) {
    for (const ResolvedRule& rule : rules) {
        // Evaluated once per row, so all actions of the row get the same value. For example, a
        // FontHeight of -1 fails the test "less than -1" and gives false for
        // ViewDecFontSizeAction, while the default -16 gives true.
        bool value = rule.Condition(state);
        // A false result is recorded as well. Without it an action that was once enabled or
        // checked would stay so after its condition ended, because actions missing from the update
        // keep their state.
        for (int32_t index : rule.Indices) out.push_back({index, value});
    }
}

} // namespace

// Builds the update in a fixed order: all enabled states, then the checked states in three parts,
// with the wrap actions in the middle. It reads nothing but the given state and the constant
// tables, so equal states give equal updates. The first call also resolves the names and can throw
// if one is unknown; later calls only evaluate conditions and append.
TActionStateUpdate ComputeActionStates(const TDocumentActionState& state) {
    // Function statics are initialized on the first call, once, even if several threads arrive
    // together. That moves the name lookups out of the frequent path.
    static const std::vector<ResolvedRule> enabled = Resolve(EnabledRules);
    // The rows for the input method, read-only and spelling, which come before the wrap actions.
    // The table must have at least three rows for this slice to be valid.
    static const std::vector<ResolvedRule> checkedBeforeWrap = Resolve(std::span(CheckedRules).first(3));
    // Everything from the fourth row on. The offset must equal the count in the line above: a
    // larger one would skip rows, a smaller one would set some twice.
    static const std::vector<ResolvedRule> checkedAfterWrap = Resolve(std::span(CheckedRules).subspan(3));
    // The position in this array is the wrap mode itself: 0 none, 1 by characters, 2 by window.
    // Reordering the names would check the wrong action.
    static const int32_t wrapActions[] = {IndexOf(u"ViewWrapNoneAction"), IndexOf(u"ViewWrapByCharAction"),
                                          IndexOf(u"ViewWrapByWindowAction")};
    TActionStateUpdate update;
    // Empty lists mean "change nothing", not "disable everything". Both conditions are needed: a
    // hidden document still gets a full update when no macro runs, and the visible one gets it
    // during a macro too, which is how the stop action becomes enabled.
    if (state.MacroRunning && !state.TabVisible) return update;
    Apply(enabled, state, update.Enabled);
    Apply(checkedBeforeWrap, state, update.Checked);
    // The guard keeps the three actions as they are for any other mode. With mode 3 nothing is
    // added, so the check mark set earlier remains; without the guard the loop would uncheck all
    // three.
    if (state.EditorWrapMode >= 0 && state.EditorWrapMode <= 2) {
        // Sets all three, not just the current one, so the former mode loses its mark. Mode 1
        // yields false, true, false.
        for (int32_t mode = 0; mode <= 2; ++mode)
            update.Checked.push_back({wrapActions[mode], mode == state.EditorWrapMode});
    }
    // Follows the wrap settings in the same list. Since those may be absent, the position of a
    // setting in Checked is not fixed; use its Index to tell which action it belongs to.
    Apply(checkedAfterWrap, state, update.Checked);
    return update;
}
