// TNotePadStrings: Backspace and Delete over the selection, a box, or one character at every caret.
#include "engine/text/NotePadStrings.h"

#include <algorithm>
#include <optional>

void TNotePadStrings::PushCharDeletion()
{
    const int32_t start = std::min(FAnchor.Offset, FCaret.Offset);
    TUndoData record;
    record.Offset = start;
    record.OldAnchor = record.OldCaret = FAnchor; // where the caret stood
    record.NewAnchorOffset = record.NewCaretOffset = start;
    record.OldBookmarks = FBookmarks.GetMarkedLines();
    record.OldText = GetStreamSelText();
    DeleteSelection(false, 0, false);
    record.Kind = 1;
    FinishRecord(record);
}

bool TNotePadStrings::DeleteCharLeft()
{
    ClearWorkLists();
    FCaret = FAnchor;
    while (FAnchor.Offset == FCaret.Offset) {
        if (FCaret.X != 0) {
            // A surrogate pair goes whole, an ideographic variation selector with its base; other
            // marks and sequences lose one code point per Backspace.
            SetCaretOffset(FCaret.Offset - 1);
            SkipCaretBackward();
        } else if (FCaret.Y == 0) {
            FCaret = FAnchor;
            return false;
        } else if (GetItem(FCaret.Y - 1)->LineEnd == leHardBreak) {
            SetCaretOffset(FCaret.Offset - 1); // the LF: the two logical lines join
        } else {
            // The line above is wrapped into this one: its last character goes.
            const int32_t above = FCaret.Y - 1;
            FCaret = {GetItem(above)->Length, above, FCaret.Offset};
        }
    }
    PushCharDeletion();
    return true;
}

bool TNotePadStrings::DeleteCharRight()
{
    FCaret = FAnchor;
    if (FCaret.Y < 0 || FCaret.Y >= GetCount())
        return false;
    if (FCaret.Y == GetCount() - 1 && (FCaret.X < 0 || FCaret.X > GetItem(FCaret.Y)->Length - 1))
        return false;
    ClearWorkLists();
    for (;;) {
        if (FAnchor.Offset != FCaret.Offset) {
            PushCharDeletion();
            return true;
        }
        const TLine& line = *GetItem(FCaret.Y);
        if (FCaret.X < line.Length) {
            SetCaretOffset(FCaret.Offset + 1);
            SkipCaretForward(false); // a pair, a base with its marks or an emoji sequence goes whole
        } else if (line.LineEnd == leHardBreak) {
            SetCaretOffset(FCaret.Offset + 1);
        } else if (line.LineEnd == leNoBreak) {
            FCaret = FAnchor;
            return false;
        } else {
            FCaret = {0, FCaret.Y + 1, FCaret.Offset}; // the first character of the next row goes
        }
    }
}

void TNotePadStrings::DeleteSide(bool left)
{
    // Opened for the removal of selections and kept for the deletions after it, or opened for these.
    std::optional<UndoGroupScope> group;
    if ((FBoxMode && FAnchor.Y != FCaret.Y) || (!FSelections.IsEmpty() && !FSelections.IsAllEmpty())) {
        // Selections to remove first; a box becomes one selection per line on the way.
        const int32_t before = GetTextLength();
        group.emplace();
        ReplaceSelections(String(), false);
        FBoxMode = false;
        FCaret.X = std::min(FCaret.X, GetItem(FCaret.Y)->Length);
        FAnchor = FCaret;
        // A box of zero width removed nothing: its carets now take one character each.
        if (FSelections.IsEmpty() || GetTextLength() != before)
            return;
    } else if (FAnchor.Offset != FCaret.Offset) {
        SetSelText(String());
        return;
    }

    const auto deleteChar = [&] { return left ? DeleteCharLeft() : DeleteCharRight(); };
    Fire(OnChanging);
    const StoreUpdate update(*this);
    if (!FSelections.IsEmpty()) {
        // A cancelled run is undone once its group is closed.
        TCancellableRun run = BeginCancellableRun();
        bool aborted = false;
        const ScopeExit end([&] {
            group.reset();
            EndCancellableRun(run, aborted);
        });
        if (!group)
            group.emplace();
        int32_t removed = 0;
        {
            const StoreProgress progress(*this, 0);
            const int32_t count = FSelections.Count();
            int32_t d = 0;
            for (int32_t i = 0; i < count; ++i) {
                ReportProgress(0, i + 1, FSelections.Count());
                const TSelection item = FSelections[i];
                SetAnchorOffset(item.Anchor.Offset + d);
                SetCaretOffset(item.Caret.Offset + d);
                const int32_t length = GetTextLength();
                if (!FAborted && deleteChar()) {
                    if (removed == 0)
                        FUndoList.SetLastSelections(FSelections.ToArray()); // the selections before
                    ++removed;
                }
                d += GetTextLength() - length;
                FSelections.SetRange(i, FAnchor, FCaret);
            }
            aborted = FAborted;
        }
        MergeSelections(0);
        // Undo restores the selections from the group's oldest record and redo from its newest;
        // with fewer than two removals those would be one record, so a header carries the after.
        if (removed < 2)
            FUndoList.Push(MakeHeader());
        if (FUndoList.CanUndo())
            FUndoList.SetLastSelections(FSelections.ToArray());
    } else if (!deleteChar()) {
        group.reset(); // before the update ends, as on the way out below
        return;
    }
    group.reset();
    WrapDirty();
}
