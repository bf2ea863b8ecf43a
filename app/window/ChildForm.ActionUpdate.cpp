// TChildForm: the enabled and checked states of the window's actions, set from the state of the
// document on view, of the window and of the program.
#include "app/document/EditorForm.h"

#include "app/settings/ProgramSettings.h"
#include "app/common/FormLists.h"
#include "app/shell/MainState.h"
#include "app/window/ChildForm.h"
#include "app/window/WindowRooms.h"
#include "app/window/ToolRuns.h"
#include "app/window/ChildFormHost.h"
#include "app/window/WindowActions.h"
#include "app/window/WindowModes.h"
#include "editor/input/NotePadEx.h"
#include "ui/controls/PageControlEx.h"
#include "framework/ActnList.h"
#include "framework/Splitter.h"

namespace {

// Takes a snapshot of everything the action states depend on, then lets ComputeActionStates turn
// it into states and ApplyActionStates put them on the action list. UpdateActions starts the chain
// and DocumentActionState fills the snapshot from the editor, the window's rooms, the program
// settings and the shared main state, in that order. The display options come from the settings
// and not from the editor on view. A source that is null leaves its fields at the defaults of
// TDocumentActionState.
void ReadEditorOptions(const TNotePadOptions& o, TDocumentActionState& s)
{
    s.MultiSelectEnabled = o.MultiSelectEnabled;
    s.InvertColor = o.InvertColor;
    s.ShowLineNumbers = o.ShowLineNumbers;
    s.LineNumbersType = o.LineNumbersType;
    s.LineColumnView = o.LineColumnView;
    s.ShowRuler = o.ShowRuler;
    s.ShowCRLF = o.ShowCRLF;
    s.ShowWrap = o.ShowWrap;
    s.ShowEOF = o.ShowEOF;
    s.ShowTabs = o.ShowTabs;
    s.ShowSBSpaces = o.ShowSBSpaces;
    s.ShowDBSpaces = o.ShowDBSpaces;
    s.CRLFDifferent = o.CRLFDifferent;
    s.ShowLineNumbersLine = o.ShowLineNumbersLine;
    s.ShowWrapLine = o.ShowWrapLine;
    s.ShowIndentGuides = o.ShowIndentGuides;
    s.ShowCaretLine = o.ShowCaretLine;
    s.ShowChanged = o.ShowChanged;
    s.AutoIndent = o.AutoIndent;
    s.WrapIndent = o.WrapIndent;
    s.TypewriterScroll = o.TypewriterScroll;
    s.ShowScrollBarMarkers = o.ShowScrollBarMarkers;
}

} // namespace

// Without a document, its editor or the action list the actions keep the states they had.
void TChildForm::UpdateActions(TEditorForm* document)
{
    if (!document || !document->NotePad || !ActionList)
        return;
    ApplyActionStates(*ActionList, ComputeActionStates(DocumentActionState(*document)));
}

// The document's NotePad must exist here, as it is dereferenced at once. UpdateActions tests it
// beforehand; a caller coming through the room door has to do so itself.
TDocumentActionState TChildForm::DocumentActionState(TEditorForm& document)
{
    const TNotePadEx& editor = *document.NotePad;
    TDocumentActionState s;
    s.ReadOnly = editor.ReadOnly();
    s.Modified = editor.Modified();
    s.CanUndo = editor.GetCanUndo();
    s.CanRedo = editor.GetCanRedo();
    s.Selection = editor.GetSelLength() != 0;
    s.BoxSelection = editor.GetBoxSelection();
    s.MultiCursor = editor.IsMultiCursor();
    s.TextEmpty = editor.GetTextLength() == 0;
    s.ImeOpen = editor.ImeOpen;
    s.Vertical = editor.Vertical();
    s.EditorWrapMode = static_cast<int32_t>(editor.WrapMode());
    s.Named = !document.FileName().empty();
    // The splitter's alignment tells the kind of split: alLeft means Vertical, any other alignment
    // Horizontal. An unsplit document keeps the default.
    if (document.IsSplit() && document.Splitter())
        s.Split = document.Splitter()->Align() == TAlign::alLeft ? TSplitKind::Vertical : TSplitKind::Horizontal;
    s.FontHeight = document.NotePad->Font().Height();
    // False for a document on a background tab, and in a window that has no page control.
    s.TabVisible = PageControlControl && document.TabSheet() == PageControlControl->ActivePage();

    s.MacroRunning = ScriptRunning();
    s.Recording = Recording();
    // WindowModes is used without a test, so that room must exist before the first update;
    // ToolRuns below may still be missing and then counts as not running.
    s.FullScreen = FRooms->WindowModes->FullScreen();
    s.ZenMode = FRooms->WindowModes->ZenMode();
    s.MainPaneFocused = editor.Focused();
    s.PageCount = PageCount();
    // With no window list this window counts as the one open, so the count is 1 and not 0.
    s.ChildFormCount = ChildForms ? ChildForms->Count() : 1;
    s.ToolRunning = FRooms->ToolRuns && FRooms->ToolRuns->Running();

    if (const TProgramSettings* settings = Settings()) {
        const TOptions& options = settings->Options;
        s.MaxRecentFile = options.MaxRecentFile;
        s.SpellEnabled = options.SpellEnabled;
        // The program's option, kept apart from EditorWrapMode above, which is the mode of this
        // editor; the two can differ.
        s.WrapModeOption = options.WrapMode;
        s.TabsEnabled = settings->TabsEnabled;
        s.HasMacroFileName = !settings->Macro.MacroFileName.empty();
        s.HasQuickMacro = !settings->Macro.QuickMacro.empty();
        ReadEditorOptions(settings->NotePadOptions, s);
    }
    if (MainState) {
        s.RecentClosedFileCount = MainState->RecentClosedFileList.Count();
        s.ClipbrdCount = MainState->ClipbrdList.Count();
        s.HunspellAvailable = MainState->HunspellAvailable;
        s.TidyAvailable = MainState->TidyAvailable;
        s.SqlFmtAvailable = MainState->SqlFmtAvailable;
    }
    return s;
}
