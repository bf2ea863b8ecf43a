// TChildForm: the Edit > Bookmarks commands - toggle (all cursor lines take the main line's new
// state), next and previous with wrap-around, and clear - on the active document's logical lines.
#include "app/document/EditorForm.h"

#include "app/window/ActionBinding.h"
#include "app/window/ChildForm.h"
#include "app/window/EditCommandEditor.h"
#include "app/window/EditCommandRules.h"
#include "editor/input/NotePadEx.h"
#include "engine/text/NotePadStrings.h"
#include "framework/ActnList.h"
#include "framework/Application.h"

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

void GoToBookmark(TChildForm& window, bool next)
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

void TChildForm::BindBookmarkCommands()
{
    const auto bind = [this](const char16_t* name, void (TChildForm::*handler)()) {
        BindAction(*ActionList, name, [this, handler] { (this->*handler)(); });
    };
    bind(u"EditBookmarksAction", &TChildForm::EditBookmarksActionExecute);
    bind(u"EditToggleBookmarkAction", &TChildForm::EditToggleBookmarkActionExecute);
    bind(u"EditNextBookmarkAction", &TChildForm::EditNextBookmarkActionExecute);
    bind(u"EditPrevBookmarkAction", &TChildForm::EditPrevBookmarkActionExecute);
    bind(u"EditClearBookmarkAction", &TChildForm::EditClearBookmarkActionExecute);
}

void TChildForm::EditBookmarksActionExecute()
{
    Application().ProcessMessages();
    if (!GetActiveEditor())
        return;
    for (const char16_t* name : {u"EditToggleBookmarkAction", u"EditNextBookmarkAction", u"EditPrevBookmarkAction",
                                 u"EditClearBookmarkAction"})
        if (TAction* action = Action(name))
            action->SetEnabled(true);
}

void TChildForm::EditToggleBookmarkActionExecute()
{
    TEditorForm* document = nullptr;
    TNotePadEx* editor = CommandEditor(*this, false, &document);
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
        const bool clear = mainLine >= 0 && s.IsBookmarked(mainLine);
        TSelectionList& selections = s.Selections();
        for (int32_t i = 0; i < selections.Count(); ++i) {
            const int32_t line = LineOfRow(s, selections[i].CaretPoint().Y);
            if (line < 0)
                continue;
            if (clear && s.IsBookmarked(line))
                editor->RemoveBookmark(line);
            else if (!clear && !s.IsBookmarked(line))
                editor->AddBookmark(line);
        }
    }
    RepaintSecondPane(*document);
    RecordCommand(u"EditToggleBookmarkAction");
}

void TChildForm::EditNextBookmarkActionExecute() { GoToBookmark(*this, true); }

void TChildForm::EditPrevBookmarkActionExecute() { GoToBookmark(*this, false); }

void TChildForm::EditClearBookmarkActionExecute()
{
    TEditorForm* document = nullptr;
    if (TNotePadEx* editor = CommandEditor(*this, false, &document)) {
        editor->ClearBookmarks();
        RepaintSecondPane(*document);
        RecordCommand(u"EditClearBookmarkAction");
    }
}
