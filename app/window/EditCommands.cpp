// TEditCommands: the Edit menu's general commands - undo and redo, the clipboard, deletes, select all and
// the multi-cursor commands, date and GUID, links, the go-to commands and the IME, read-only and
// overwrite switches - on the active document's editor, with their recorded statements.
#include "app/document/EditorForm.h"

#include "app/document/MainServices.h"
#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/EditCommandEditor.h"
#include "app/window/EditCommandRules.h"
#include "app/window/EditCommands.h"
#include "app/window/WindowParts.h"
#include "app/window/FuzzyOptionsForm.h"
#include "base/DateTime.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/NotePadStrings.h"
#include "editor/view/FileReference.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Form.h"
#include "framework/WinControl.h"
#include "framework/StatusBar.h"

#include <objbase.h>

#include <algorithm>

// Runs the general Edit commands on the active document's editor. CommandEditor is the common
// gate: it returns null when there is no editor, or when a changing command meets a read-only
// document, and the handlers then stop before they act or record. Commands that need only editor
// calls sit in the EditOperations table, while those with dialogs, history or state switches have
// handlers of their own. RowsOf and MoveCaretToRow serve both the changed-line commands here and
// the bookmark commands, which search the display rows and then jump to the row found.
TNotePadEx* CommandEditor(TChildFormServices& window, bool changing, TEditorForm** document)
{
    TEditorForm* active = window.GetActiveEditor();
    if (!active || !active->NotePad)
        return nullptr;
    if (changing && active->NotePad->ReadOnly())
        return nullptr;
    // Written only on success, so a caller may use its document pointer once the returned editor
    // is not null.
    if (document)
        *document = active;
    return active->NotePad;
}

// Both callbacks hold s by reference and check no range, so the result must not outlive the
// strings, and a row must lie from 0 to Count - 1. Count is read once here; build a new TRowLines
// after the text or its wrapping changes.
TRowLines RowsOf(TNotePadStrings& s)
{
    return {s.GetCount(), [&s](int32_t row) { return s.GetItem(row)->LogicalLine; },
            [&s](int32_t row) { return s.GetItem(row)->LineEnd == leSoftWrap; }};
}

// The row must exist: the row searches answer -1 for no match, and their callers test for that
// before coming here. The selections are cleared before the caret is placed.
void MoveCaretToRow(TNotePadEx& editor, int32_t row)
{
    editor.ClearSelections();
    editor.Strings().InUpdate([&] {
        editor.SetCaretRow(row);
        editor.ScrollCaret(ScrollFlag::Centre);
    });
}

namespace {

void Record(TChildFormServices& window, const TEditCommandRow& row)
{
    if (row.Statement)
        window.RecordMacroLine(row.Statement);
    else
        window.RecordCommand(row.Action);
}

// The row found is dereferenced without a test, so the action must be listed in EditCommandRows.
void Record(TChildFormServices& window, StringView action) { Record(window, *FindEditCommandRow(action)); }

// The commands that are one editor operation.
struct TEditOperation {
    const char16_t* Action;
    // A plain function pointer: the lambdas in the table can capture nothing and get all they work
    // on from the editor argument.
    void (*Run)(TNotePadEx& editor);
};

// The operations neither test for read-only nor record anything; the handler bound to them does
// both, from the row of the same action in EditCommandRows. A new entry therefore needs a row
// there as well.
const TEditOperation EditOperations[] = {
    {u"EditCutAction", [](TNotePadEx& e) { e.CutToClipboard(); }},
    {u"EditCutLineAction",
     [](TNotePadEx& e) {
         // The line has to be selected before the cut, which would otherwise work on whatever was
         // selected when the command started.
         e.SelectLine();
         e.CutToClipboard();
     }},
    {u"EditCopyAction", [](TNotePadEx& e) { e.CopyToClipboard(); }},
    {u"EditCopyQuotesAction", [](TNotePadEx& e) { e.CopyQuotes(); }},
    {u"EditCopyLineAction",
     [](TNotePadEx& e) {
         e.SelectLine();
         e.CopyToClipboard();
     }},
    {u"EditPasteAction", [](TNotePadEx& e) { e.PasteFromClipboard(); }},
    {u"EditPasteQuotesAction", [](TNotePadEx& e) { e.PasteQuotes(); }},
    {u"EditDeleteAction", [](TNotePadEx& e) { e.Strings().DeleteRight(); }},
    {u"EditDeleteLeftAction", [](TNotePadEx& e) { e.Strings().DeleteLeft(); }},
    {u"EditDeleteLineAction", [](TNotePadEx& e) { e.DeleteLine(); }},
    {u"EditDeleteRightLineAction", [](TNotePadEx& e) { e.DeleteRightLine(); }},
    {u"EditDeleteLeftLineAction", [](TNotePadEx& e) { e.DeleteLeftLine(); }},
    {u"EditDeleteWordAction", [](TNotePadEx& e) { e.DeleteWord(); }},
    {u"EditDeleteRightWordAction", [](TNotePadEx& e) { e.DeleteRightWord(); }},
    {u"EditDeleteLeftWordAction", [](TNotePadEx& e) { e.DeleteLeftWord(); }},
    {u"EditSelectAllAction", [](TNotePadEx& e) { e.SelectAll(); }},
    {u"EditSplitSelIntoLinesAction", [](TNotePadEx& e) { e.SplitSelectionIntoLines(); }},
    {u"EditAddCursorToNextLineAction", [](TNotePadEx& e) { e.AddCursorToNextLine(); }},
    {u"EditAddCursorToPrevLineAction", [](TNotePadEx& e) { e.AddCursorToPrevLine(); }},
    {u"EditDuplicateLineAction", [](TNotePadEx& e) { e.DuplicateLine(); }},
    {u"EditCopyLinkAction", [](TNotePadEx& e) { e.CopyLink(); }},
    {u"EditOpenLinkAction", [](TNotePadEx& e) { e.OpenLink(); }},
};

} // namespace

void TEditCommands::BindActions()
{
    BindEditCommands();
    BindMoveCommands();
    BindBookmarkCommands();
}

void TEditCommands::BindEditCommands()
{
    TActionList& actions = *FParts.ActionList;
    const auto bind = [this, &actions](const char16_t* name, void (TEditCommands::*handler)()) {
        BindAction(actions, name, [this, handler] { (this->*handler)(); });
    };
    // Holding the operation by reference works because EditOperations has static storage. One
    // handler body serves the whole table.
    for (const TEditOperation& operation : EditOperations)
        BindAction(actions, operation.Action, [this, &operation] {
            // Looked up when the command runs, not when it is bound, so an operation without a row
            // would fail only at its first use.
            const TEditCommandRow& row = *FindEditCommandRow(operation.Action);
            if (TNotePadEx* editor = CommandEditor(FServices, row.RefusesReadOnly)) {
                operation.Run(*editor);
                // Recorded after the operation and inside the test, so a command refused on a
                // read-only document leaves no line in the macro.
                Record(FServices, row);
            }
        });
    bind(u"EditAction", &TEditCommands::EditActionExecute);
    bind(u"EditUndoAction", &TEditCommands::EditUndoActionExecute);
    bind(u"EditRedoAction", &TEditCommands::EditRedoActionExecute);
    bind(u"EditDateTimeAction", &TEditCommands::EditDateTimeActionExecute);
    bind(u"EditCreateGuidAction", &TEditCommands::EditCreateGuidActionExecute);
    bind(u"EditGoToLineAction", &TEditCommands::EditGoToLineActionExecute);
    bind(u"EditGoToFileAction", &TEditCommands::EditGoToFileActionExecute);
    bind(u"EditGoToChangedAction", &TEditCommands::EditGoToChangedActionExecute);
    bind(u"EditNextChangedAction", &TEditCommands::EditNextChangedActionExecute);
    bind(u"EditPrevChangedAction", &TEditCommands::EditPrevChangedActionExecute);
    bind(u"EditToggleImeAction", &TEditCommands::EditToggleImeActionExecute);
    bind(u"EditReadOnlyAction", &TEditCommands::EditReadOnlyActionExecute);
    bind(u"EditInsertAction", &TEditCommands::EditInsertActionExecute);
}

void TEditCommands::EditActionExecute()
{
    // Messages handled here can change the active document, so it is asked for afterwards.
    Application().ProcessMessages();
    TEditorForm* document = FParts.ActiveDocument();
    if (!document)
        return;
    FServices.UpdateActions(document);
    // The multi-cursor commands show only while multi-cursor editing is on.
    const bool multiSelect = document->NotePad->Options().MultiSelectEnabled;
    for (const char16_t* name :
         {u"EditSplitSelIntoLinesAction", u"EditAddCursorToNextLineAction", u"EditAddCursorToPrevLineAction"})
        if (TAction* action = FParts.Action(name))
            action->SetVisible(multiSelect);
}

// Undo and redo: when the step reaches or leaves the save point the modified flag changes without an
// event of the editor, so the window's actions (Save) are set again here.
static void HistoryStep(TChildFormServices& window, bool redo)
{
    TEditorForm* document = nullptr;
    TNotePadEx* editor = CommandEditor(window, true, &document);
    if (!editor)
        return;
    // Taken before the step so that a change either way is noticed: undoing back to the saved text
    // turns true into false, and undoing beyond it turns false into true.
    const bool modified = editor->Modified();
    // With nothing to undo or redo the step is skipped, but the command is still recorded.
    if (redo ? editor->GetCanRedo() : editor->GetCanUndo())
        redo ? editor->Redo() : editor->Undo();
    if (editor->Modified() != modified)
        document->UpdateChildActions();
    Record(window, redo ? u"EditRedoAction" : u"EditUndoAction");
}

void TEditCommands::EditUndoActionExecute() { HistoryStep(FServices, false); }

void TEditCommands::EditRedoActionExecute() { HistoryStep(FServices, true); }

void TEditCommands::EditDateTimeActionExecute()
{
    if (TNotePadEx* editor = CommandEditor(FServices, true)) {
        // The user's short date and short time formats.
        editor->InsertText(FormatDateTime(u"ddddd t", Now()));
        Record(FServices, u"EditDateTimeAction");
    }
}

void TEditCommands::EditCreateGuidActionExecute()
{
    TNotePadEx* editor = CommandEditor(FServices, true);
    if (!editor)
        return;
    GUID guid{};
    // If no GUID can be created the text stays as it is; the command is recorded in both cases.
    if (SUCCEEDED(::CoCreateGuid(&guid))) {
        editor->SetSelText(FormatGuidText(guid.Data1, guid.Data2, guid.Data3, guid.Data4));
    }
    Record(FServices, u"EditCreateGuidAction");
}

void TEditCommands::EditGoToLineActionExecute()
{
    TNotePadEx* editor = CommandEditor(FServices, false);
    if (!editor)
        return;
    // Decides what the number means throughout the command: a display row when set, a logical line
    // when not. The editor counts from 0 and the dialog from 1, hence the + 1 here and the - 1
    // before the clamp.
    const bool rows = editor->Options().LineColumnView;
    int32_t line = (rows ? editor->GetCaretRow() : editor->GetCaretLine()) + 1;
    // line carries the current position in and the chosen number out. A false result leaves the
    // caret and the macro untouched.
    if (!ShowGoToLineDialog(FParts.Form, line))
        return;
    TNotePadStrings& s = editor->Strings();
    // A number past either end goes to the first or the last line.
    const int32_t last = rows ? s.GetCount() - 1 : s.GetItem(s.GetCount() - 1)->LogicalLine;
    // With 120 rows last is 119: an entry of 500 becomes 499 and is cut to 119, while an entry of
    // 0 becomes -1 and is raised to 0. The max keeps the upper bound from dropping below the lower
    // one, which std::clamp requires.
    const int32_t target = std::clamp(line - 1, 0, std::max(last, 0));
    s.InUpdate([&] {
        editor->ClearSelections();
        if (rows)
            editor->SetCaretRow(target);
        else
            editor->SetCaretLine(target);
        editor->ScrollCaret(ScrollFlag::Centre);
        editor->InvalidateSelections();
    });
    Record(FServices, u"EditGoToLineAction");
}

void TEditCommands::EditGoToFileActionExecute()
{
    TNotePadEx* editor = CommandEditor(FServices, false);
    if (!editor)
        return;
    // The output bar follows its own lines through its menu's go-to-file, which records nothing.
    // (The output bar's text box is the window's control named "Memo"; its header's names clash with
    // the editor control's, so it is recognised by name.)
    if (const TWinControl* focused = TWinControl::FromHandle(::GetFocus());
        focused && focused->Owner() == FParts.Form && focused->Name == u"Memo")
        return;
    TNotePadStrings& s = editor->Strings();
    const TPoint caret = s.GetCaretPoint();
    int32_t logicalColumn = 0;
    String fileName;
    // Both start at -1 and reach OpenFoundFile that way when the extraction does not set them.
    int32_t line = -1, column = -1;
    // The search gets the text of the whole logical line, so a file name broken by a soft wrap is
    // still in one piece.
    ExtractFileReference(s.GetLogicalLineText(caret.X, caret.Y, logicalColumn), fileName, line, column);
    if (!fileName.empty()) {
        if (TEditorForm* document = FParts.ActiveDocument())
            document->OpenFoundFile(fileName, line, column);
    }
    Record(FServices, u"EditGoToFileAction");
}

void TEditCommands::EditGoToChangedActionExecute()
{
    TNotePadEx* editor = CommandEditor(FServices, false);
    if (!editor)
        return;
    TNotePadStrings& s = editor->Strings();
    // Where the newest step of the history changed the text (the undo side first).
    const bool found = s.CanUndo() || s.CanRedo();
    if (found) {
        // Only the offset: a whole record of a replace-all copies (or puts together) the whole text.
        const TUndoList& history = s.UndoList();
        // The redo side is read only when nothing is left to undo. The recorded offset may lie
        // beyond the present end: 900 in a text now 850 long becomes 850. A negative offset is
        // raised to 0 where the anchor is set.
        const int32_t offset =
            std::min(s.CanUndo() ? history.LastUndoOffset() : history.LastRedoOffset(), s.GetTextLength());
        s.InUpdate([&] {
            // The anchor must be set before the collapse, which goes by it.
            s.SetAnchorOffset(std::max(offset, 0));
            s.CollapseToAnchor(false);
            editor->ScrollCaret(ScrollFlag::Centre);
        });
    }
    Record(FServices, u"EditGoToChangedAction");
}

// The next or previous row of a line changed since the last save (no wrap-around); the message in
// the first status-bar panel when there is none.
static void GoToChangedLine(TChildFormServices& window, bool next)
{
    TNotePadEx* editor = CommandEditor(window, false);
    if (!editor)
        return;
    TNotePadStrings& s = editor->Strings();
    // The test takes a logical line while the search goes over display rows, so all rows of a
    // wrapped line get the same answer.
    const auto changed = [&s](int32_t line) { return s.IsUnsavedChange(line); };
    const TRowLines rows = RowsOf(s);
    const int32_t caretRow = s.GetCaretPoint().Y;
    const int32_t row =
        next ? FindNextMarkedRow(rows, caretRow, changed, false) : FindPrevMarkedRow(rows, caretRow, changed, false);
    // Without a match the caret and the selections stay as they are. The message is dropped when
    // the window has no status bar or the bar has no panels.
    if (row >= 0)
        MoveCaretToRow(*editor, row);
    else if (TStatusBar* bar = window.StatusBar(); bar && bar->Panels().Count() > 0)
        bar->Panels()[0].SetText(next ? NoChangedLineBelowText : NoChangedLineAboveText);
    Record(window, next ? u"EditNextChangedAction" : u"EditPrevChangedAction");
}

void TEditCommands::EditNextChangedActionExecute() { GoToChangedLine(FServices, true); }

void TEditCommands::EditPrevChangedActionExecute() { GoToChangedLine(FServices, false); }

void TEditCommands::EditToggleImeActionExecute()
{
    if (TNotePadEx* editor = CommandEditor(FServices, false)) {
        editor->SetImeOpen(!editor->ImeOpen);
        Record(FServices, u"EditToggleImeAction");
    }
}

void TEditCommands::EditReadOnlyActionExecute()
{
    TEditorForm* document = nullptr;
    // Asked for with changing set to false; otherwise a read-only document would refuse the very
    // command that makes it writable again.
    if (TNotePadEx* editor = CommandEditor(FServices, false, &document)) {
        editor->SetReadOnly(!editor->ReadOnly());
        document->UpdateChildActions();
        // The state is read back after the switch, so the macro line names the state reached and
        // not the one left.
        FServices.RecordMacroLine(ReadOnlyStatement(editor->ReadOnly()));
    }
}

void TEditCommands::EditInsertActionExecute()
{
    TEditorForm* document = nullptr;
    // Also accepted on a read-only document, since only the typing mode changes and no text does.
    if (TNotePadEx* editor = CommandEditor(FServices, false, &document)) {
        editor->SetOverwrite(!editor->Overwrite());
        document->UpdateChildActions();
        FServices.RecordMacroLine(OverwriteStatement(editor->Overwrite()));
    }
}
