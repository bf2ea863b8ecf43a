// TNotePadStrings: undo and redo - replaying one group of records with its change counters, then
// restoring the line ending, box flag, bookmarks and selections the group recorded.
#include "engine/text/NotePadStrings.h"

#include "base/ScopeExit.h"

#include <algorithm>
#include <utility>

void TNotePadStrings::LowerCounters(const std::vector<int32_t>& lines)
{
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        if (const uint16_t value = FChangedLines.Get(*it); value != 0)
            FChangedLines.Put(*it, static_cast<uint16_t>(value - 1));
}

void TNotePadStrings::RaiseCounters(const std::vector<int32_t>& lines)
{
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        FChangedLines.Put(*it, static_cast<uint16_t>(FChangedLines.Get(*it) + 1));
}

void TNotePadStrings::RestoreBookmarks(const std::vector<int32_t>& lines)
{
    FBookmarks.Clear();
    // Only lines the text has: a record read from a file may name any number.
    const int32_t lastLogical = LastLogicalLine();
    for (int32_t line : lines)
        if (line >= 0 && line <= lastLogical)
            FBookmarks.Put(line, true);
}

void TNotePadStrings::RestoreReplayedState(uint8_t lineEnding, uint8_t boxMode,
                                           const std::vector<int32_t>& bookmarks,
                                           const std::vector<TSelection>& selections)
{
    if (FUndoList.IsSavedState())
        FChangedLines.SetSaved();
    FLineEnding = static_cast<TLineEnding>(lineEnding);
    FBoxMode = boxMode != 0 && FAnchor.Offset != FCaret.Offset;
    RestoreBookmarks(bookmarks);
    ClearSelections();
    for (const TSelection& s : selections)
        FSelections.Add(s);
    MergeSelections(0);
    InvalidateSelection();
    WrapDirty();
}

namespace {

// What the restore after a replay needs of the last record it handled (the texts stay on the stack).
struct TOuterState {
    TTextPosition OldAnchor;
    TTextPosition OldCaret;
    std::vector<int32_t> Bookmarks;
    uint8_t LineEnding = 0;
    uint8_t BoxMode = 0;
    std::vector<TSelection> Selections;
};

} // namespace

void TNotePadStrings::Undo()
{
    if (!FUndoList.CanUndo())
        return;
    Fire(OnChanging);
    InUpdate([&] {
        // A cancel part way replays the records already undone back: a text half undone is one that
        // never existed. The take-back runs once the state below is restored.
        TCancellableRun run = BeginCancellableRun(true);
        bool aborted = false;
        const ScopeExit end([&] { EndCancellableRun(run, aborted); });
        int32_t n = 0;
        const int32_t total = FUndoList.CountUndoGroup();
        TOuterState outer;
        bool replayed = false; // a cancel before the first record leaves everything as it was
        {
            const StoreProgress progress(*this, 2);
            for (;;) {
                // The stored record is read in place: the texts of a whole-text step can be large.
                TUndoData& r = FUndoList.LastUndo();
                const uint8_t kind = r.Kind;
                const int32_t group = r.Group;
                if (!r.ChangesRaised.empty() || !r.ChangesLowered.empty())
                    ++n;
                ReportProgress(2, n, total);
                if (FAborted) {
                    aborted = true;
                    break; // the record stays on the undo stack, and the state after it
                }
                outer = {r.OldAnchor, r.OldCaret, r.OldBookmarks, r.OldLineEnding, r.BoxMode, r.Selections};
                replayed = true;
                // The work lists are emptied for every record: a fresh-edit replay must receive only
                // its own counter steps, or the next replay of a group with several of them would
                // apply the other records' steps a second time.
                ClearWorkLists();
                // A new text held in the buffer trades places with the old one: the record takes it.
                const bool inBuffer = FUndoList.LastUndoInBuffer();
                const auto oldLength = r.Hits ? r.Hits->OldLength() : static_cast<int32_t>(r.OldText.size());
                if (!inBuffer)
                    FUndoList.CompleteRedoInBuffer(); // this record goes on top of it
                SetAnchorOffset(r.Offset);
                SetCaretOffset(FAnchor.Offset + FUndoList.LastUndoNewLength());
                if (kind == 1)
                    LowerCounters(r.ChangesRaised);
                if (r.Hits) { // only ever held in the buffer
                    TradeHits(*r.Hits, false, kind);
                } else if (inBuffer) {
                    TradeStream(r.OldText, kind);
                    r.NewText = std::exchange(r.OldText, String());
                } else {
                    DeleteSelection(false, kind, false);
                    InsertAtAnchor(r.OldText, false, kind);
                }
                if (kind == 1)
                    RaiseCounters(r.ChangesLowered);
                SetAnchorOffset(r.OldAnchor.Offset);
                SetCaretOffset(r.OldCaret.Offset);
                if (kind == 0) {
                    FUndoList.SetLastChanges(FChangeDecrements, FChangeIncrements, 1);
                } else if (kind >= 2) {
                    LowerCounters(r.ChangesRaised);
                    RaiseCounters(r.ChangesLowered);
                }
                FChangedLines.Trim();
                if (inBuffer)
                    FUndoList.MoveUndoToRedoInBuffer(oldLength);
                else
                    FUndoList.MoveUndoToRedo();
                if (!FUndoList.CanUndo() || group == 0 || FUndoList.LastUndo().Group != group ||
                    FUndoList.UndoCount() <= FUndoFloor)
                    break;
            }
        }

        if (!replayed)
            return;
        RestoreReplayedState(outer.LineEnding, outer.BoxMode, outer.Bookmarks, outer.Selections);
        if (FBoxMode) {
            // By point, so that the box's virtual columns come back.
            SetAnchorPoint(outer.OldAnchor.Point());
            SetCaretPoint(outer.OldCaret.Point());
        }
    });
}

void TNotePadStrings::Redo()
{
    if (!FUndoList.CanRedo())
        return;
    Fire(OnChanging);
    InUpdate([&] {
        TCancellableRun run = BeginCancellableRun(true);
        bool aborted = false;
        const ScopeExit end([&] { EndCancellableRun(run, aborted); });
        int32_t n = 0;
        const int32_t total = FUndoList.CountRedoGroup();
        TOuterState outer;
        bool replayed = false; // a cancel before the first record leaves everything as it was
        {
            const StoreProgress progress(*this, 1);
            for (;;) {
                TUndoData& r = FUndoList.LastRedo();
                const uint8_t kind = r.Kind;
                const int32_t group = r.Group;
                if (!r.ChangesRaised.empty() || !r.ChangesLowered.empty())
                    ++n;
                ReportProgress(1, n, total);
                if (FAborted) {
                    aborted = true;
                    break;
                }
                outer = {{}, {}, r.NewBookmarks, r.NewLineEnding, r.BoxMode, r.Selections};
                replayed = true;
                ClearWorkLists();
                const bool inBuffer = FUndoList.LastRedoInBuffer();
                const auto newLength = r.Hits ? r.Hits->NewLength() : static_cast<int32_t>(r.NewText.size());
                SetAnchorOffset(r.Offset);
                SetCaretOffset(FAnchor.Offset + FUndoList.LastRedoOldLength());
                if (kind == 1)
                    LowerCounters(r.ChangesLowered);
                if (r.Hits) {
                    TradeHits(*r.Hits, true, kind);
                } else if (inBuffer) {
                    TradeStream(r.NewText, kind);
                    r.OldText = std::exchange(r.NewText, String());
                } else {
                    DeleteSelection(false, kind, false);
                    InsertAtAnchor(r.NewText, false, kind);
                }
                if (kind == 1)
                    RaiseCounters(r.ChangesRaised);
                SetAnchorOffset(r.NewAnchorOffset);
                SetCaretOffset(r.NewCaretOffset);
                if (kind == 0) {
                    FUndoList.SetLastRedoChanges(FChangeIncrements, FChangeDecrements, 1);
                } else if (kind >= 2) {
                    LowerCounters(r.ChangesLowered);
                    RaiseCounters(r.ChangesRaised);
                }
                FChangedLines.Trim();
                if (inBuffer)
                    FUndoList.MoveRedoToUndoInBuffer(newLength);
                else
                    FUndoList.MoveRedoToUndo();
                if (!FUndoList.CanRedo() || group == 0 || FUndoList.LastRedo().Group != group ||
                    FUndoList.UndoCount() >= FUndoCeiling)
                    break;
            }
        }

        if (replayed)
            RestoreReplayedState(outer.LineEnding, outer.BoxMode, outer.Bookmarks, outer.Selections);
    });
}
