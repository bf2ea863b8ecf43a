// TEditCommands: the EditMove commands - caret movements, the same extending the selection or a box,
// the keyboard selection modes and cancelling the selection - each one caret command of the active
// document's editor with fixed arguments and a fixed recorded statement.
#include "app/document/EditorForm.h"

#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/EditCommandEditor.h"
#include "app/window/EditCommandRules.h"
#include "app/window/EditCommands.h"
#include "app/window/WindowParts.h"
#include "editor/input/NotePadEx.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

namespace {

// Turns the rows of the move-command table into running commands. Binding gives each row the same
// handler, which fetches the active editor, translates the row's key bits into editor flags, calls
// the method its Command selects and then records the macro statement. The menu refresh walks the
// same rows, so a further movement that fits an existing caret command needs a table row and no
// code here.
TMoveFlags MoveFlagsOf(uint8_t keys)
{
    TMoveFlags flags = TMoveFlags::None;
    if (keys & MoveKey::Shift)
        flags |= TMoveFlags::Extend;
    if (keys & MoveKey::Alt)
        flags |= TMoveFlags::Box;
    if (keys & MoveKey::Ctrl)
        flags |= TMoveFlags::Variant;
    return flags;
}

// Asks for the editor with changing set to false, so read-only documents accept these commands.
// Without an editor nothing is recorded either.
void RunMoveCommand(TChildFormServices& window, const TMoveCommandRow& row)
{
    TNotePadEx* editor = CommandEditor(window, false);
    if (!editor)
        return;
    const TMoveFlags flags = MoveFlagsOf(row.Keys);
    switch (row.Command) {
    case TCaretCommand::Left: editor->CursorLeft(flags); break;
    case TCaretCommand::Right: editor->CursorRight(flags); break;
    case TCaretCommand::Up: editor->CursorUp(flags); break;
    case TCaretCommand::Down: editor->CursorDown(flags); break;
    case TCaretCommand::PageUp: editor->CursorPageUp(flags); break;
    case TCaretCommand::PageDown: editor->CursorPageDown(flags); break;
    // Logical matters only to Home and End, TextStart only to Home, and Flag only to Bracket and
    // SelectMode.
    case TCaretCommand::Home: editor->CursorHome(flags, row.Logical, row.TextStart); break;
    case TCaretCommand::End: editor->CursorEnd(flags, row.Logical); break;
    case TCaretCommand::Bracket: editor->GoToBracket(row.Flag); break;
    case TCaretCommand::SelectMode: editor->BeginSelectMode(row.Flag); break;
    case TCaretCommand::Cancel: editor->CancelSelection(); break;
    }
    if (row.Statement)
        window.RecordMacroLine(row.Statement);
    else
        window.RecordCommand(row.Action);
}

} // namespace

void TEditCommands::BindMoveCommands()
{
    TActionList& actions = *FParts.ActionList;
    // The handler keeps a reference to the row, so the table must stay in place as long as the
    // actions can fire.
    for (const TMoveCommandRow& row : MoveCommandRows())
        BindAction(actions, row.Action, [this, &row] { RunMoveCommand(FServices, row); });
    BindAction(actions, u"EditMoveAction", [this] { EditMoveActionExecute(); });
}

void TEditCommands::EditMoveActionExecute()
{
    // The document is fetched after this call, since handling messages can change which one is
    // active.
    Application().ProcessMessages();
    TEditorForm* document = FParts.ActiveDocument();
    if (!document || !document->NotePad)
        return;
    const TNotePadEx& editor = *document->NotePad;
    // Cancel needs a selection or several cursors; the other commands are enabled whenever an
    // editor exists.
    for (const TMoveCommandRow& row : MoveCommandRows())
        if (TAction* action = FParts.Action(row.Action))
            action->SetEnabled(row.Command != TCaretCommand::Cancel || editor.GetSelLength() != 0 ||
                               editor.IsMultiCursor());
}
