// TNotePadStrings: editing every selection of a multi-selection as one undo step, with progress and
// abort; merging, splitting into lines, and the selection history's undo and redo.
#include "engine/text/NotePadStrings.h"

#include "base/ScopeExit.h"

#include <algorithm>
#include <chrono>

int64_t TNotePadStrings::SteadyTickCount()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void TNotePadStrings::BeginProgress(uint8_t kind)
{
    // An inner run keeps the outer one's window, and a cancel already asked of it.
    if (FProgressDepth > 0) {
        ++FProgressDepth;
        return;
    }
    if (OnBeginProgress)
        OnBeginProgress(*this, kind);
    FProgressDepth = 1;
    FAborted = false;
    FProgressTick = TickCount();
}

void TNotePadStrings::ReportProgress(uint8_t kind, int32_t index, int32_t count)
{
    if (TickCount() - FProgressTick <= 500)
        return;
    ReportProgressNow(kind, index, count);
}

void TNotePadStrings::ReportProgressNow(uint8_t kind, int32_t index, int32_t count)
{
    FProgressTick = TickCount();
    FReportKind = kind;
    FReportIndex = index;
    FReportCount = count;
    // The handler may process window messages; that is how a cancel reaches Abort during the run.
    // A take-back reports as such, whatever it replays.
    if (OnProgress)
        OnProgress(*this, FTakingBack > 0 ? TakeBackKind : kind, index, count);
}

void TNotePadStrings::EndProgress()
{
    if (--FProgressDepth > 0)
        return;
    FRunToEnd = false;
    Fire(OnEndProgress);
    FAborted = false;
    if (FUpdateCount == 0)
        Fire(OnReleased);
}

bool TNotePadStrings::RunToEnd()
{
    if (FProgressDepth == 0)
        return !FAborted;
    const uint8_t kind = FReportKind;
    const int32_t index = FReportIndex, count = FReportCount;
    ReportProgressNow(kind, index, count);
    if (FAborted)
        return false;
    FRunToEnd = true;
    ReportProgressNow(kind, index, count);
    return true;
}

bool TNotePadStrings::PassInSlices(int32_t start, int32_t length,
                                   const std::function<void(StringView slice, size_t lead)>& step,
                                   const std::function<void()>& put)
{
    if (length < FLongRunUnits || IsInBatch()) {
        step(StringView(TextPtr(start), static_cast<size_t>(length)), 0);
        put();
        return true;
    }
    const StoreProgress progress(*this, 3);
    const int32_t end = start + length;
    const size_t sliceUnits = static_cast<size_t>(std::max(FLongRunUnits / 8, 1));
    for (int32_t pos = start; pos < end;) {
        // Read afresh for every slice: the progress handler lets the program paint, and the reads
        // of a paint may move the gap.
        const size_t lead = pos > start ? 1 : 0;
        const StringView rest(TextPtr(pos - static_cast<int32_t>(lead)), static_cast<size_t>(end - pos) + lead);
        const size_t lf = rest.find(u'\n', lead + std::min(sliceUnits, rest.size() - lead) - 1);
        const size_t size = lf == StringView::npos ? rest.size() : lf + 1;
        step(rest.substr(0, size), lead);
        pos += static_cast<int32_t>(size - lead);
        ReportProgress(3, pos - start, length);
        if (FAborted)
            return false;
    }
    put();
    return true;
}

void TNotePadStrings::ForEachSelection(const std::function<void()>& proc)
{
    Fire(OnChanging);
    InUpdate([&] {
        TUndoData header = MakeHeader();
        // A run that only moved the selections (a find through them) leaves every row as it was laid
        // out and parsed: only the rows the selections now cover repaint. A re-wrap would report all
        // the rows between as changed, and a view would parse them all again.
        const uint64_t stamp = FText->Stamp();
        const auto wrapEdited = [this, stamp] {
            if (FText->Stamp() != stamp)
                WrapDirty();
            else
                WidenDirty(std::min(FAnchor.Y, FCaret.Y), std::max(FAnchor.Y, FCaret.Y));
        };
        if (FBoxMode && FAnchor.Y != FCaret.Y && FSelections.IsEmpty())
            BoxToSelections();
        if (FSelections.IsEmpty()) {
            proc();
            wrapEdited();
            return;
        }
        // Closed in the reverse order: the group, the batch, the progress, the re-wrap, then the run
        // (a cancelled one is undone once all else is closed).
        TCancellableRun run = BeginCancellableRun();
        bool aborted = false;
        const ScopeExit end([&] { EndCancellableRun(run, aborted); });
        const ScopeExit wrap(wrapEdited);
        const StoreProgress progress(*this, 0);
        const StoreBatch batch(*this);
        const UndoGroupScope group;
        FUndoList.Push(std::move(header));
        FSelections.SetAllKeepX(-1);
        // Item i still holds its offsets from before the run; d is what the edits before it added.
        const int32_t count = FSelections.Count();
        int32_t d = 0;
        for (int32_t i = 0; i < count && i < FSelections.Count(); ++i) {
            ReportProgress(0, i + 1, FSelections.Count());
            const TSelection item = FSelections[i];
            SetAnchorOffset(item.Anchor.Offset + d);
            SetCaretOffset(item.Caret.Offset + d);
            const int32_t before = GetTextLength();
            if (!FAborted)
                proc();
            d += GetTextLength() - before;
            FSelections.SetRange(i, FAnchor, FCaret);
        }
        aborted = FAborted;
        MergeSelections(0);
        if (FUndoList.CanUndo())
            FUndoList.SetLastSelections(FSelections.ToArray());
    });
}

TNotePadStrings::TCancellableRun TNotePadStrings::BeginCancellableRun(bool history)
{
    TCancellableRun run;
    run.Outer = FModifiedHeld > 0 || FTakingBack > 0;
    if (run.Outer)
        return run;
    ++FModifiedHeld;
    run.History = history;
    run.Modified = FModified;
    run.UndoCount = FUndoList.UndoCount();
    run.Stamp = FText->Stamp();
    // Off the stack while the run pushes its records (which would empty it), back on a cancel. A run
    // of undo or redo steps moves records between the stacks instead; its take-back moves them back.
    if (!history)
        run.Redo = FUndoList.TakeRedo();
    run.Anchor = FAnchor;
    run.Caret = FCaret;
    run.Selections = FSelections;
    run.BoxMode = FBoxMode;
    run.LineEnding = FLineEnding;
    run.Bookmarks = FBookmarks.GetMarkedLines();
    return run;
}

void TNotePadStrings::EndCancellableRun(TCancellableRun& run, bool aborted)
{
    if (run.Outer)
        return;
    --FModifiedHeld;
    if (!aborted) {
        // Nothing recorded and the text as it was (a run that only moved the selections): the redo
        // steps stay.
        if (!run.History && FUndoList.UndoCount() == run.UndoCount && !FUndoList.CanRedo() &&
            FText->Stamp() == run.Stamp)
            FUndoList.PutRedo(std::move(run.Redo));
        if (FModified && !run.Modified)
            Fire(OnModified);
        return;
    }
    // The run's records are undone, or the steps it replayed replayed back, one group at a time and
    // never past where it started; nothing cancels that (Abort is refused meanwhile), or the text
    // would be left half way again. Its reports say it is a take-back.
    ResetAborted();
    // One update over the take-back and the restore: the view follows the caret to where it was,
    // not to where the replay left it.
    Fire(OnChanging);
    const StoreUpdate update(*this);
    {
        ++FTakingBack;
        FUndoFloor = run.UndoCount;
        FUndoCeiling = run.UndoCount;
        const ScopeExit restore([this] {
            --FTakingBack;
            FUndoFloor = 0;
            FUndoCeiling = SIZE_MAX;
        });
        const StoreProgress progress(*this, TakeBackKind);
        while (FUndoList.UndoCount() > run.UndoCount) {
            const size_t before = FUndoList.UndoCount();
            Undo();
            if (FUndoList.UndoCount() == before)
                break;
        }
        while (FUndoList.UndoCount() < run.UndoCount && FUndoList.CanRedo()) {
            const size_t before = FUndoList.UndoCount();
            Redo();
            if (FUndoList.UndoCount() == before)
                break;
        }
    }
    if (FUndoList.UndoCount() != run.UndoCount)
        return; // not reached (a history file that does not replay): what stands stays recorded
    if (!run.History)
        FUndoList.PutRedo(std::move(run.Redo));
    FModified = run.Modified;
    FLineEnding = run.LineEnding;
    RestoreBookmarks(run.Bookmarks);
    InvalidateSelection();
    FSelections = std::move(run.Selections);
    FAnchor = run.Anchor;
    FCaret = run.Caret;
    FBoxMode = run.BoxMode;
    InvalidateSelection();
    WrapDirty();
}

StoreCancellableRun::StoreCancellableRun(TNotePadStrings& strings, bool history)
    : FStrings(strings), FRun(strings.BeginCancellableRun(history))
{
}

StoreCancellableRun::~StoreCancellableRun() noexcept(false)
{
    Leave([this] {
        // Inside another run the take-back asked here is that run's, whatever its state.
        if (FRun.Outer && FTakeBack)
            FStrings.FAborted = true;
        FStrings.EndCancellableRun(FRun, FTakeBack || FStrings.Aborted());
    });
}

void TNotePadStrings::ReplaceSelections(StringView text, bool overwrite)
{
    const String converted = ConvertLineBreaks(text);
    // Text typed into a box past the end of short lines starts at the box's column: such lines get
    // spaces up to it (in tab columns of the view's font).
    const int32_t spaceWidth = GetSpaceWidth();
    int32_t boxColumn = 0;
    if (FBoxMode && spaceWidth > 0) {
        const int32_t upper = std::min(FAnchor.Y, FCaret.Y);
        if (upper >= 0 && upper < GetCount())
            boxColumn = ColToX(GetLineSelection(upper).Start, upper) / spaceWidth;
    }
    const auto padded = [&](int32_t anchorX, int32_t line) {
        if (converted.empty() || converted == u"\n" || boxColumn <= 0 || line < 0 || line >= GetCount() ||
            GetItem(line)->Length >= anchorX)
            return converted;
        const int32_t pad = boxColumn - ColToXEx(GetItem(line)->Length, line, false) / spaceWidth;
        return pad > 0 ? String(static_cast<size_t>(pad), u' ') + converted : converted;
    };

    Fire(OnChanging);
    InUpdate([&] {
        TUndoData header = MakeHeader();
        if (FBoxMode && FAnchor.Y != FCaret.Y && FSelections.IsEmpty())
            BoxToSelections();
        if (FSelections.IsEmpty()) {
            ReplaceSelection(padded(FAnchor.X, FAnchor.Y), overwrite);
            WrapDirty();
            return;
        }
        TCancellableRun run = BeginCancellableRun();
        bool aborted = false;
        const ScopeExit end([&] { EndCancellableRun(run, aborted); });
        const ScopeExit wrap([this] { WrapDirty(); });
        const StoreProgress progress(*this, 0);
        const UndoGroupScope group;
        FUndoList.Push(std::move(header));
        const int32_t count = FSelections.Count();
        int32_t d = 0;
        for (int32_t i = 0; i < count; ++i) {
            ReportProgress(0, i + 1, FSelections.Count());
            const TSelection item = FSelections[i];
            SetAnchorOffset(item.Anchor.Offset + d);
            SetCaretOffset(item.Caret.Offset + d);
            // The item's column may lie in virtual space; its line is where its offset now is.
            const String put = padded(item.Anchor.X, FAnchor.Y);
            const int32_t before = GetTextLength();
            if (!FAborted)
                ReplaceSelection(put, overwrite);
            d += GetTextLength() - before;
            FSelections.SetRange(i, FAnchor, FCaret);
        }
        aborted = FAborted;
        MergeSelections(0);
        if (FUndoList.CanUndo())
            FUndoList.SetLastSelections(FSelections.ToArray());
    });
}

void TNotePadStrings::MergeSelections(uint8_t mode)
{
    // A caret inside a character cluster can lose its place to a neighbour's edit that takes the whole
    // cluster (Delete and Backspace do): its offset, written back before that edit, may then lie past
    // the end of the text. Such an end comes back to the text's end.
    const int32_t length = FText->Length();
    const TTextPosition textEnd{FLines->Record(GetCount() - 1).Length, GetCount() - 1, length};
    for (int32_t i = 0; i < FSelections.Count(); ++i) {
        const TSelection& item = FSelections[i];
        if (item.Anchor.Offset > length || item.Caret.Offset > length)
            FSelections.SetRange(i, item.Anchor.Offset > length ? textEnd : item.Anchor,
                                 item.Caret.Offset > length ? textEnd : item.Caret);
    }
    FSelections.Sort();
    // From the last item down: clamp the item's virtual columns, then fold it into the one before
    // when they overlap. One pass over a copy, so that many merges cost no more than a few.
    std::vector<TSelection> items = FSelections.ToArray();
    if (!items.empty()) {
        const auto clampX = [this](TTextPosition& p) {
            if (p.Y >= 0 && p.Y < GetCount() && p.X > GetItem(p.Y)->Length)
                p.X = GetItem(p.Y)->Length;
        };
        std::vector<TSelection> kept; // in reverse order
        TSelection current = items.back();
        for (size_t i = items.size() - 1; i >= 1; --i) {
            clampX(current.Anchor);
            clampX(current.Caret);
            current.CaretX = -1;
            const TSelection& previous = items[i - 1];
            if (TSelection::Overlaps(previous, current)) {
                current = TSelection::Union(previous, current);
            } else {
                kept.push_back(current);
                current = previous;
            }
        }
        kept.push_back(current); // the first item is not clamped
        std::reverse(kept.begin(), kept.end());
        FSelections.Assign(std::move(kept));
    }
    FSelections.Sort();
    SettleSelections(mode);
}

void TNotePadStrings::AddSortedSelections(std::vector<TSelection> items)
{
    // What MergeSelections would change in such a list: an end past the text, a virtual column, the
    // cached x of all but the first item, the order, an overlap. Checked here in one pass instead.
    const int32_t length = FText->Length();
    const auto inText = [&](const TTextPosition& p) {
        return p.Offset <= length && (p.Y < 0 || p.Y >= GetCount() || p.X <= GetItem(p.Y)->Length);
    };
    bool ordered = FSelections.IsEmpty();
    for (size_t i = 0; ordered && i < items.size(); ++i) {
        const TSelection& item = items[i];
        ordered = inText(item.Anchor) && inText(item.Caret) &&
                  (i == 0 || (items[i - 1].EndOffset() < item.EndOffset() && !TSelection::Overlaps(items[i - 1], item)));
    }
    if (!ordered) {
        for (const TSelection& item : items)
            AddSelection(item);
        MergeSelections(0);
        return;
    }
    for (size_t i = 1; i < items.size(); ++i)
        items[i].CaretX = -1;
    FSelections.AppendAll(std::move(items));
    SettleSelections(0);
}

void TNotePadStrings::SettleSelections(uint8_t mode)
{
    const int32_t count = FSelections.Count();
    if (count == 1) {
        FAnchor = FSelections[0].Anchor;
        FCaret = FSelections[0].Caret;
        FSelections.Clear(); // the selection history stays
    } else if (count >= 2) {
        FBoxMode = false;
        TTextPosition caret;
        if (mode == 1) {
            FSelections.MakeLatest(0);
            caret = FSelections[0].Caret;
        } else if (mode == 2) {
            FSelections.MakeLatest(count - 1);
            caret = FSelections[count - 1].Caret;
        } else {
            caret = FSelections.GetLatest().Caret;
        }
        FCaret = caret;
        FAnchor = FCaret;
    }
}

void TNotePadStrings::SplitRange(const TTextPosition& a, const TTextPosition& b, TSelectionList& into) const
{
    const bool aFirst = a.Y < b.Y || (a.Y == b.Y && a.X <= b.X);
    const TTextPosition& s = aFirst ? a : b;
    const TTextPosition& e = aFirst ? b : a;
    TTextPosition start = s;
    for (int32_t j = s.Y; j <= e.Y && j < GetCount(); ++j) {
        const TLine& line = *GetItem(j);
        if (j > s.Y && GetItem(j - 1)->LineEnd == leHardBreak)
            start = {0, j, line.Offset};
        if (j == e.Y)
            into.AddSelection(TSelection::Create(start, e, -1, 0));
        else if (line.LineEnd == leHardBreak)
            into.AddSelection(TSelection::Create(start, {line.Length, j, line.Offset + line.Length}, -1, 0));
    }
}

void TNotePadStrings::SplitSelectionIntoLines()
{
    if (FBoxMode) {
        // Here every display line of the box counts, soft-wrapped continuations included.
        const int32_t first = std::max(std::min(FAnchor.Y, FCaret.Y), 0);
        const int32_t last = std::max(FAnchor.Y, FCaret.Y);
        for (int32_t i = first; i <= last && i < GetCount(); ++i) {
            TColumnRange range = GetLineSelection(i);
            const int32_t length = GetItem(i)->Length;
            if (range.Start < length) {
                range.End = std::min(range.End, length);
                FSelections.AddSelection(LineRangeSelection(i, range));
            }
        }
    } else if (!FSelections.IsEmpty()) {
        TSelectionList pieces;
        for (int32_t i = 0; i < FSelections.Count(); ++i)
            SplitRange(FSelections[i].Anchor, FSelections[i].Caret, pieces);
        ClearSelections();
        FSelections.Assign(pieces.ToArray()); // with the Ids the new list gave them
    } else if (FAnchor.Offset != FCaret.Offset && FAnchor.Y != FCaret.Y) {
        SplitRange(FAnchor, FCaret, FSelections);
    }
    FSelections.Sort();
    FBoxMode = false;
    if (FAnchor.Offset > FCaret.Offset)
        FCaret = FAnchor;
    else
        FAnchor = FCaret;
}

void TNotePadStrings::UndoSelection()
{
    if (!FSelectionUndo.CanUndo())
        return;
    const TUndoSelection entry = FSelectionUndo.PeekUndo();
    FSelectionUndo.UndoStep();
    FSelections.Clear();
    for (const TSelection& s : entry.Before)
        FSelections.Add(s);
    if (FSelectionUndo.PositionsStale())
        RelocateSelections();
    MergeSelections(0);
}

void TNotePadStrings::RedoSelection()
{
    if (!FSelectionUndo.CanRedo())
        return;
    const TUndoSelection entry = FSelectionUndo.PeekRedo();
    FSelectionUndo.RedoStep();
    FSelections.Clear();
    for (const TSelection& s : entry.After)
        FSelections.Add(s);
    if (FSelectionUndo.PositionsStale())
        RelocateSelections();
    MergeSelections(0);
}
