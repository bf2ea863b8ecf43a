// TEditCommands: the Edit > Bookmarks commands - toggle (all cursor lines take the main line's new
// state), next and previous with wrap-around, and clear - on the active document's logical lines.
#include "app/document/EditorForm.h"

#include "app/window/ActionBinding.h"
#include "app/document/ChildFormServices.h"
#include "app/window/EditCommandEditor.h"
#include "app/window/EditCommandRules.h"
#include "app/window/EditCommands.h"
#include "app/window/WindowParts.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/NotePadStrings.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

#include <vector>

namespace {

// The logical line of a row; -1 for a row that does not exist.
int32_t LineOfRow(const TNotePadStrings& s, int32_t row)
{
    return row >= 0 && row < s.GetCount() ? s.GetItem(row)->LogicalLine : -1;
}

// Both panes of a split document show the marks.
void RepaintSecondPane(TEditorForm& document)
{
    if (document.IsSplit() && document.SubNotePad())
        document.SubNotePad()->Invalidate();
}

void GoToBookmark(TChildFormServices& window, bool next)
{
    TNotePadEx* editor = CommandEditor(window, false);
    if (!editor)
        return;
    TNotePadStrings& s = editor->Strings();
    const auto bookmarked = [&s](int32_t line) { return s.IsBookmarked(line); };
    const TRowLines rows = RowsOf(s);
    const int32_t caretRow = s.GetCaretPoint().Y;
    const int32_t row =
        next ? FindNextMarkedRow(rows, caretRow, bookmarked, true) : FindPrevMarkedRow(rows, caretRow, bookmarked, true);
    if (row >= 0)
        MoveCaretToRow(*editor, row);
    window.RecordMacroLine(next ? u"document.selection.NextBookmark();" : u"document.selection.PreviousBookmark();");
}

} // namespace

void TEditCommands::BindBookmarkCommands()
{
    TActionList& actions = *FParts.ActionList;
    const auto bind = [this, &actions](const char16_t* name, void (TEditCommands::*handler)()) {
        BindAction(actions, name, [this, handler] { (this->*handler)(); });
    };
    bind(u"EditBookmarksAction", &TEditCommands::EditBookmarksActionExecute);
    bind(u"EditToggleBookmarkAction", &TEditCommands::EditToggleBookmarkActionExecute);
    bind(u"EditNextBookmarkAction", &TEditCommands::EditNextBookmarkActionExecute);
    bind(u"EditPrevBookmarkAction", &TEditCommands::EditPrevBookmarkActionExecute);
    bind(u"EditClearBookmarkAction", &TEditCommands::EditClearBookmarkActionExecute);
}

void TEditCommands::EditBookmarksActionExecute()
{
    Application().ProcessMessages();
    if (!FParts.ActiveDocument())
        return;
    for (const char16_t* name : {u"EditToggleBookmarkAction", u"EditNextBookmarkAction", u"EditPrevBookmarkAction",
                                 u"EditClearBookmarkAction"})
        if (TAction* action = FParts.Action(name))
            action->SetEnabled(true);
}

void TEditCommands::EditToggleBookmarkActionExecute()
{
    TEditorForm* document = nullptr;
    TNotePadEx* editor = CommandEditor(FServices, false, &document);
    if (!editor)
        return;
    TNotePadStrings& s = editor->Strings();
    const int32_t mainLine = LineOfRow(s, s.GetCaretPoint().Y);
    if (!editor->IsMultiCursor()) {
        if (mainLine >= 0) {
            if (s.IsBookmarked(mainLine))
                editor->RemoveBookmark(mainLine);
            else
                editor->AddBookmark(mainLine);
        }
    } else {
        // Every cursor's line takes the state the main cursor's line gets; lines already in it stay.
        // They change together: one marker pass for all of them, however many cursors there are.
        const bool clear = mainLine >= 0 && s.IsBookmarked(mainLine);
        TSelectionList& selections = s.Selections();
        std::vector<int32_t> lines;
        lines.reserve(static_cast<size_t>(selections.Count()));
        for (int32_t i = 0; i < selections.Count(); ++i)
            lines.push_back(LineOfRow(s, selections[i].CaretPoint().Y));
        editor->SetBookmarks(lines, !clear);
    }
    RepaintSecondPane(*document);
    FServices.RecordCommand(u"EditToggleBookmarkAction");
}

void TEditCommands::EditNextBookmarkActionExecute() { GoToBookmark(FServices, true); }

void TEditCommands::EditPrevBookmarkActionExecute() { GoToBookmark(FServices, false); }

void TEditCommands::EditClearBookmarkActionExecute()
{
    TEditorForm* document = nullptr;
    if (TNotePadEx* editor = CommandEditor(FServices, false, &document)) {
        editor->ClearBookmarks();
        RepaintSecondPane(*document);
        FServices.RecordCommand(u"EditClearBookmarkAction");
    }
}
