// TLineList: records come from owned blocks and go back to a pool; edits never free a record.
#include "engine/text/LineList.h"

#include "base/FileAccess.h"

#include <algorithm>
#include <new>
#include <thread>

const char16_t* const LineEndingNames[3] = {u"CR+LF (Windows)", u"CR (Macintosh)", u"LF (UNIX)"};

TLineList::TLineList(int32_t count) : FLines(count), FPool(count)
{
    for (int32_t i = std::max(count, 2); i > 0; --i)
        FPool.Add(Allocate());
}

void TLineList::AddBlock(int32_t size, bool touch)
{
    const size_t bytes = static_cast<size_t>(size) * sizeof(TLine);
    // So that the push below cannot fail with the block unowned, nor the one of adopted rows later.
    FBlocks.reserve(FBlocks.size() + (FLazy ? 2 : 1));
    TRecordBlock block(static_cast<TLine*>(::operator new(bytes)));
    // The records of a large text run to tens of megabytes of fresh memory.
    AdviseLargePages(block.get(), bytes);
    if (touch)
        TouchPagesInParallel(block.get(), bytes);
    FBlocks.push_back(std::move(block));
    FBlockSize = size;
    FBlockUsed = 0;
}

PLine TLineList::Allocate()
{
    // Blocks grow with the document (up to 64 Ki records) so that small stores stay small.
    if (FBlocks.empty() || FBlockUsed == FBlockSize)
        AddBlock(std::clamp<int32_t>(FBlocks.empty() ? 16 : std::min(FBlockSize, 65536) * 2, 16, 65536));
    return new (FBlocks.back().get() + FBlockUsed++) TLine();
}

void TLineList::ReserveRecords(int32_t count)
{
    // What the current block has left is given up for the one new block; the pool is used first.
    if (count - FPool.Count() > 65536)
        AddBlock(count - FPool.Count());
}

PLine TLineList::TakeRecord()
{
    if (FPool.Count() == 0)
        return Allocate();
    PLine record = FPool.Last();
    FPool.DeleteLast();
    return record;
}

void TLineList::AdoptStarts(TLineStarts starts)
{
    const int32_t count = starts.FirstLine.empty() ? 0 : starts.FirstLine.back();
    if (count <= 0)
        return;
    MakeRest();
    // Neither block is written here: the system hands both out zeroed or untouched, and only the pages
    // of the rows read become fresh pages.
    TRecordBlock records(static_cast<TLine*>(::operator new(static_cast<size_t>(count) * sizeof(TLine))));
    // Spare slots on both sides of the rows, so that the first hole moves the shorter side of the list.
    const int32_t spare = count / 16 + 64;
    FLines.ResizeCleared(spare + count, spare);
    FHoleAt = FHole = 0;
    FBase = FLazyBase = spare;
    FBlocks.reserve(FBlocks.size() + 1); // for MakeRest, which cannot fail
    FLazyRecords = std::move(records);
    FLazyCount = count;
    FStarts = std::move(starts);
    FStepLine = FStepDelta = FStepLines = 0;
    FMadeBefore = 0;
    FLazy = true;
}

PLine TLineList::Make(int32_t index) const noexcept
{
    // One thread makes a record; one that reads it meanwhile waits for it (the parser's threads read the
    // line before their part, which another part's thread may be making).
    const int32_t place = Place(index);
    TLine*& slot = FLines.Slot(place);
    TLine* waiting = std::atomic_ref<TLine*>(slot).load(std::memory_order_acquire);
    for (;;) {
        if (IsRecord(waiting))
            return waiting;
        if (reinterpret_cast<uintptr_t>(waiting) == BeingMade) {
            std::this_thread::yield();
            waiting = std::atomic_ref<TLine*>(slot).load(std::memory_order_acquire);
        } else if (std::atomic_ref<TLine*>(slot).compare_exchange_strong(
                       waiting, reinterpret_cast<TLine*>(BeingMade), std::memory_order_acquire)) {
            break;
        }
    }
    const int32_t row = WaitingRow(waiting, place);
    const auto part = static_cast<size_t>(
        std::upper_bound(FStarts.FirstLine.begin(), FStarts.FirstLine.end(), row) - FStarts.FirstLine.begin() - 1);
    const auto startOf = [&](size_t k, int32_t line) {
        return FStarts.Starts[k][static_cast<size_t>(line - FStarts.FirstLine[k])];
    };
    // One row, as the layout makes it for a line that fits: up to its line feed, none after the last.
    TLine* const line = new (FLazyRecords.get() + row) TLine();
    line->LogicalLine = row;
    line->Offset = startOf(part, row);
    if (row + 1 < FLazyCount) {
        const size_t next = row + 1 < FStarts.FirstLine[part + 1] ? part : part + 1;
        line->Length = startOf(next, row + 1) - 1 - line->Offset;
        line->LineEnd = leHardBreak;
    } else {
        line->Length = FStarts.TextLength - line->Offset;
        line->LineEnd = leNoBreak;
    }
    std::atomic_ref<TLine*>(slot).store(line, std::memory_order_release);
    return line;
}

int32_t TLineList::OpenedLine(int32_t index) const noexcept
{
    const int32_t place = Place(index);
    const TLine* slot = std::atomic_ref<TLine*>(FLines.Slot(place)).load(std::memory_order_acquire);
    if (IsRecord(slot))
        return slot->LogicalLine;
    if (reinterpret_cast<uintptr_t>(slot) == BeingMade)
        return Made(index)->LogicalLine;
    return WaitingRow(slot, place);
}

void TLineList::TagWaiting(int32_t from, int32_t to) noexcept
{
    if (!FLazy)
        return;
    for (int32_t place = from; place < to; ++place)
        if (!FLines[place])
            FLines.Set(place, Waiting(place - FLazyBase));
}

void TLineList::MakeRest() noexcept
{
    if (!FLazy)
        return;
    for (int32_t i = FMadeBefore; i < Count(); ++i)
        (void)Made(i);
    FLazy = false;
    FLazyBase = 0;
    // The block's records are live records now, kept with the others until the list goes; in front,
    // since new records are carved from the last block.
    FBlocks.insert(FBlocks.begin(), std::move(FLazyRecords));
    FLazyCount = 0;
    FStarts = TLineStarts();
}

bool TLineList::MakeWaiting(int32_t count) noexcept
{
    if (!FLazy)
        return false;
    const int32_t end = static_cast<int32_t>(std::min<int64_t>(Count(), int64_t{FMadeBefore} + std::max(count, 1)));
    for (; FMadeBefore < end; ++FMadeBefore)
        (void)Made(FMadeBefore);
    if (FMadeBefore < Count())
        return true;
    MakeRest(); // nothing left to make: the block joins the others
    return false;
}

void TLineList::ApplyStep(int32_t upTo) const noexcept
{
    if (!Owes())
        return;
    upTo = std::min(upTo, Count());
    TLine* const* items = FLines.Items();
    for (int32_t i = FStepLine; i < upTo; ++i) {
        TLine* line = FLazy ? Made(i) : items[Place(i)];
        line->Offset += FStepDelta;
        line->LogicalLine += FStepLines;
    }
    FStepLine = std::max(FStepLine, upTo);
    if (FStepLine >= Count())
        FStepDelta = FStepLines = 0;
}

void TLineList::ShiftRows(int32_t from, int32_t delta, int32_t lines) noexcept
{
    const int32_t count = Count();
    if ((delta == 0 && lines == 0) || from >= count)
        return;
    if (Owes() && from < FStepLine) {
        // The lines between the edit and the step were paid already: take the payment back when that
        // costs less than paying out the rest, so that a caret typing in one place keeps the step there.
        if (FStepLine - from <= count - FStepLine) {
            TLine* const* items = FLines.Items();
            for (int32_t i = from; i < FStepLine; ++i) {
                TLine* line = FLazy ? Made(i) : items[Place(i)];
                line->Offset -= FStepDelta;
                line->LogicalLine -= FStepLines;
            }
            FStepLine = from;
        } else {
            ApplyStep(count);
        }
    }
    if (!Owes()) {
        FStepLine = from;
        FStepDelta = delta;
        FStepLines = lines;
    } else {
        ApplyStep(from);
        FStepDelta += delta;
        FStepLines += lines;
    }
    if (!Owes())
        FStepLine = count;
}

void TLineList::MakeRoomForStep(int32_t index, int32_t n) noexcept
{
    if (!Owes())
        return;
    if (index >= FStepLine)
        ApplyStep(index);
    FStepLine += n;
}

void TLineList::Add(PLine record)
{
    MakeRoomForStep(Count(), 1);
    FLines.Add(record);
}

void TLineList::Insert(int32_t index, PLine record)
{
    MakeRoomForStep(index, 1);
    if (FHole == 0) {
        TagWaiting(FBase + index, FLines.Count());
        FLines.Insert(FBase + index, record);
        return;
    }
    MoveHole(index);
    FLines.Set(FBase + FHoleAt++, record);
    --FHole;
}

void TLineList::InsertGap(int32_t index, int32_t n)
{
    MakeRoomForStep(index, n);
    if (n <= 0)
        return;
    if (FHole < n) {
        // A new hole, with room for more rows than asked: the list behind it moves once for many. The
        // room comes from what the list has spare where it can, so that one Enter in a large text does
        // not grow the list.
        CloseHole();
        const int32_t count = Count();
        if (index <= count - index && FBase >= n + 16) {
            // The lines above move up into the spare slots before the first; those below stay.
            const int32_t room = n + std::min(count / 4, FBase - n);
            TagWaiting(FBase, FBase + index);
            FLines.MoveSlots(FBase, FBase - room, index);
            FBase -= room;
            FHoleAt = index;
            FHole = room;
        } else {
            const int32_t spare = FLines.Capacity() - FLines.Count() - 1 - n;
            const int32_t room = n + std::max(16, std::min(count / 4, spare));
            TagWaiting(FBase + index, FLines.Count());
            FLines.InsertGap(FBase + index, room);
            FHoleAt = index;
            FHole = room;
        }
    } else {
        MoveHole(index);
        for (int32_t i = 0; i < n; ++i)
            FLines.Set(FBase + index + i, nullptr);
    }
    FHoleAt += n;
    FHole -= n;
}

void TLineList::MoveHole(int32_t index) noexcept
{
    if (FHole == 0) {
        FHoleAt = index;
        return;
    }
    const int32_t at = FBase + FHoleAt, to = FBase + index;
    if (index > FHoleAt) {
        TagWaiting(at + FHole, to + FHole);
        FLines.MoveSlots(at + FHole, at, index - FHoleAt);
    } else if (index < FHoleAt) {
        TagWaiting(to, at);
        FLines.MoveSlots(to, to + FHole, FHoleAt - index);
    }
    FHoleAt = index;
}

void TLineList::CloseHole() noexcept
{
    if (FHole == 0)
        return;
    TagWaiting(FBase + FHoleAt + FHole, FLines.Count());
    FLines.Delete(FBase + FHoleAt, FHole);
    FHole = 0;
}

void TLineList::ReleaseLines(int32_t index, int32_t count)
{
    if (count <= 0)
        return; // the re-wrap asks for this once per row: the hole stays where it is
    for (int32_t i = 0; i < count; ++i) {
        TLine* const slot = FLines[Place(index + i)];
        // A row that waits has no record, and one of the adopted block stays with the block (see FLazy).
        if (!FLazy || (IsRecord(slot) && !Adopted(slot)))
            FPool.Add(slot);
    }
    if (index < FMadeBefore)
        FMadeBefore = index;
    // The rows go into the hole.
    MoveHole(index);
    FHole += count;
    if (Owes() && FStepLine > index)
        FStepLine = std::max(index, FStepLine - count);
    if (FStepLine >= Count())
        FStepDelta = FStepLines = 0;
}

void TLineList::ReleaseAll()
{
    if (FLazy) {
        // The records of the adopted rows go with their block (none is in the pool); those that came
        // since go to the pool.
        for (int32_t i = 0; i < Count(); ++i)
            if (TLine* const slot = FLines[Place(i)]; IsRecord(slot) && !Adopted(slot))
                FPool.Add(slot);
        FLines.Clear();
        FHoleAt = FHole = FBase = FLazyBase = 0;
        FLazyRecords.reset();
        FLazyCount = 0;
        FStarts = TLineStarts();
        FLazy = false;
        FStepLine = FStepDelta = FStepLines = 0;
        return;
    }
    FPool.Reserve(static_cast<int64_t>(FPool.Count()) + Count() + 1);
    for (int32_t i = 0; i < Count(); ++i)
        FPool.Add(FLines[Place(i)]);
    FLines.Clear();
    FHoleAt = FHole = FBase = 0;
    FStepLine = FStepDelta = FStepLines = 0;
}

void TLineList::SwapLines(TPointerList<TLine>& lines) noexcept
{
    MakeRest();
    ApplyShift();
    CloseHole();
    FLines.Delete(0, FBase); // the caller's list starts at slot 0
    FBase = 0;
    FLines.Swap(lines);
    FStepLine = FStepDelta = FStepLines = 0;
}
