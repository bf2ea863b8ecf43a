// TLineList: records come from owned blocks and go back to a pool; edits never free a record.
#include "engine/text/LineList.h"

#include <algorithm>

const char16_t* const LineEndingNames[3] = {u"CR+LF (Windows)", u"CR (Macintosh)", u"LF (UNIX)"};

TLineList::TLineList(int32_t count) : FLines(count), FPool(count)
{
    for (int32_t i = std::max(count, 2); i > 0; --i)
        FPool.Add(Allocate());
}

PLine TLineList::Allocate()
{
    if (FBlocks.empty() || FBlockUsed == FBlockSize) {
        // Blocks grow with the document (up to 64 Ki records) so that small stores stay small.
        FBlockSize = std::clamp<int32_t>(FBlocks.empty() ? 16 : FBlockSize * 2, 16, 65536);
        FBlocks.push_back(std::make_unique<TLine[]>(FBlockSize));
        FBlockUsed = 0;
    }
    return &FBlocks.back()[FBlockUsed++];
}

PLine TLineList::TakeRecord()
{
    if (FPool.Count() == 0)
        return Allocate();
    PLine record = FPool.Last();
    FPool.DeleteLast();
    return record;
}

void TLineList::ReleaseLines(int32_t index, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        FPool.Add(FLines[index + i]);
    FLines.Delete(index, count);
}

void TLineList::ReleaseAll()
{
    FPool.Reserve(static_cast<int64_t>(FPool.Count()) + FLines.Count() + 1);
    for (int32_t i = 0; i < FLines.Count(); ++i)
        FPool.Add(FLines[i]);
    FLines.Clear();
}
