// TLineList: records come from owned blocks and go back to a pool; edits never free a record.
#include "engine/text/LineList.h"

#include "base/FileAccess.h"

#include <algorithm>
#include <new>

const char16_t* const LineEndingNames[3] = {u"CR+LF (Windows)", u"CR (Macintosh)", u"LF (UNIX)"};

TLineList::TLineList(int32_t count) : FLines(count), FPool(count)
{
    for (int32_t i = std::max(count, 2); i > 0; --i)
        FPool.Add(Allocate());
}

void TLineList::AddBlock(int32_t size, bool touch)
{
    const size_t bytes = static_cast<size_t>(size) * sizeof(TLine);
    FBlocks.reserve(FBlocks.size() + 1); // so that the push below cannot fail with the block unowned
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

TLine* TLineList::TakeRecords(int32_t count)
{
    AddBlock(std::max(count, 1));
    FBlockUsed = FBlockSize; // the next record comes from a block of its own
    return FBlocks.back().get();
}

PLine TLineList::TakeRecord()
{
    if (FPool.Count() == 0)
        return Allocate();
    PLine record = FPool.Last();
    FPool.DeleteLast();
    return record;
}

void TLineList::ApplyStep(int32_t upTo) const noexcept
{
    if (FStepDelta == 0)
        return;
    upTo = std::min(upTo, FLines.Count());
    TLine* const* items = FLines.Items();
    for (int32_t i = FStepLine; i < upTo; ++i)
        items[i]->Offset += FStepDelta;
    FStepLine = std::max(FStepLine, upTo);
    if (FStepLine >= FLines.Count())
        FStepDelta = 0;
}

void TLineList::ShiftOffsets(int32_t from, int32_t delta) noexcept
{
    const int32_t count = FLines.Count();
    if (delta == 0 || from >= count)
        return;
    if (FStepDelta != 0 && from < FStepLine) {
        // The lines between the edit and the step were paid already: take the payment back when that
        // costs less than paying out the rest, so that a caret typing in one place keeps the step there.
        if (FStepLine - from <= count - FStepLine) {
            TLine* const* items = FLines.Items();
            for (int32_t i = from; i < FStepLine; ++i)
                items[i]->Offset -= FStepDelta;
            FStepLine = from;
        } else {
            ApplyStep(count);
        }
    }
    if (FStepDelta == 0) {
        FStepLine = from;
        FStepDelta = delta;
    } else {
        ApplyStep(from);
        FStepDelta += delta;
    }
    if (FStepDelta == 0)
        FStepLine = count;
}

void TLineList::MakeRoomForStep(int32_t index, int32_t n) noexcept
{
    if (FStepDelta == 0)
        return;
    if (index >= FStepLine)
        ApplyStep(index);
    FStepLine += n;
}

void TLineList::Add(PLine record)
{
    MakeRoomForStep(FLines.Count(), 1);
    FLines.Add(record);
}

void TLineList::Insert(int32_t index, PLine record)
{
    MakeRoomForStep(index, 1);
    FLines.Insert(index, record);
}

void TLineList::InsertGap(int32_t index, int32_t n)
{
    MakeRoomForStep(index, n);
    FLines.InsertGap(index, n);
}

void TLineList::ReleaseLines(int32_t index, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        FPool.Add(FLines[index + i]);
    FLines.Delete(index, count);
    if (FStepDelta != 0 && FStepLine > index)
        FStepLine = std::max(index, FStepLine - count);
    if (FStepLine >= FLines.Count())
        FStepDelta = 0;
}

void TLineList::ReleaseAll()
{
    FPool.Reserve(static_cast<int64_t>(FPool.Count()) + FLines.Count() + 1);
    for (int32_t i = 0; i < FLines.Count(); ++i)
        FPool.Add(FLines[i]);
    FLines.Clear();
    FStepLine = FStepDelta = 0;
}

void TLineList::SwapLines(TPointerList<TLine>& lines) noexcept
{
    ApplyShift();
    FLines.Swap(lines);
    FStepLine = FStepDelta = 0;
}
