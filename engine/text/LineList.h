// TLineList: the live display lines in order, and a pool of spare records.
#pragma once

#include "engine/text/Line.h"
#include "engine/text/PointerList.h"

#include <memory>
#include <vector>

class TLineList {
public:
    explicit TLineList(int32_t count = 2);
    TLineList(const TLineList&) = delete;
    TLineList& operator=(const TLineList&) = delete;

    int32_t Count() const noexcept { return FLines.Count(); }
    PLine Get(int32_t index) const noexcept { return FLines[index]; }
    PLine Last() const noexcept { return FLines.Last(); }
    TPointerList<TLine>& Lines() noexcept { return FLines; }
    int32_t PoolCount() const noexcept { return FPool.Count(); }

    // A spare record: the pool's last one, or a new one. Its fields are left as they were.
    PLine TakeRecord();
    void ReleaseRecord(PLine record) { FPool.Add(record); }
    // Releases the live records index..index+count-1 and removes them from the live list.
    void ReleaseLines(int32_t index, int32_t count);
    // Releases every live record.
    void ReleaseAll();

private:
    // Records are carved from blocks that the list owns, so records are never freed one by one.
    PLine Allocate();

    TPointerList<TLine> FLines;
    TPointerList<TLine> FPool;
    std::vector<std::unique_ptr<TLine[]>> FBlocks;
    int32_t FBlockUsed = 0;
    int32_t FBlockSize = 0;
};
