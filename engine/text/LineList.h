// TLineList: the live display lines in order, and a pool of spare records.
#pragma once

#include "engine/text/Line.h"
#include "engine/text/PointerList.h"

#include <memory>
#include <vector>

// Offsets are absolute, but an edit does not move those of every line after it at once: the list keeps
// one pending shift (a delta owed by every line from a step line on) and pays it out as lines are read.
// A key typed in the middle of a long text then costs the rows between it and the last read, not the
// lines after it. Get hands out records that are up to date; the pending shift never reaches a record
// before the step again except through ShiftOffsets, so a record read stays right until the next edit.
class TLineList {
public:
    explicit TLineList(int32_t count = 2);
    TLineList(const TLineList&) = delete;
    TLineList& operator=(const TLineList&) = delete;

    int32_t Count() const noexcept { return FLines.Count(); }
    // The record at index with its offset brought up to date.
    PLine Get(int32_t index) const noexcept
    {
        if (index >= FStepLine && FStepDelta != 0)
            ApplyStep(index + 1);
        return FLines[index];
    }
    PLine Last() const noexcept { return Get(FLines.Count() - 1); }
    // The record at index as it stands: every field but Offset is current, and Offset may still owe the
    // pending shift. For walks over many lines that read only line numbers, lengths and ends.
    const TLine& Record(int32_t index) const noexcept { return *FLines[index]; }
    TLine& Record(int32_t index) noexcept { return *FLines[index]; }
    int32_t PoolCount() const noexcept { return FPool.Count(); }

    // Moves the offsets of every line from `from` on by delta, lazily.
    void ShiftOffsets(int32_t from, int32_t delta) noexcept;
    // Brings every offset up to date.
    void ApplyShift() const noexcept { ApplyStep(FLines.Count()); }

    // A spare record: the pool's last one, or a new one. Its fields are left as they were.
    PLine TakeRecord();
    // Makes room for count more records in one block, so that the lines of a whole text laid out at
    // once come from one block whose fresh pages are taken together.
    void ReserveRecords(int32_t count);
    // count records side by side in one block of their own, whose fresh pages are taken together, for a
    // whole text laid out on several threads: each thread makes (with placement new) the records of its
    // own lines. The caller gives them back to the list (Add, Set, SwapLines) like any record.
    TLine* TakeRecords(int32_t count);
    void ReleaseRecord(PLine record) { FPool.Add(record); }
    // Adds a record after the last line; its offset is taken as written.
    void Add(PLine record);
    // Puts a record before line index; its offset is taken as written.
    void Insert(int32_t index, PLine record);
    // Opens n cleared slots before line index, for Set to fill with records whose offsets are current.
    void InsertGap(int32_t index, int32_t n);
    void Set(int32_t index, PLine record) noexcept { FLines.Set(index, record); }
    // Releases the live records index..index+count-1 and removes them from the live list.
    void ReleaseLines(int32_t index, int32_t count);
    // Releases every live record.
    void ReleaseAll();
    // Makes lines the live list (offsets current) and hands the old live list back in lines.
    void SwapLines(TPointerList<TLine>& lines) noexcept;

private:
    // Records are carved from blocks that the list owns, so records are never freed one by one. A
    // block's records are made as they are handed out: its pages are touched only as it fills.
    PLine Allocate();
    struct FreeBlock {
        void operator()(TLine* block) const noexcept { ::operator delete(static_cast<void*>(block)); }
    };
    using TRecordBlock = std::unique_ptr<TLine, FreeBlock>;
    void AddBlock(int32_t size, bool touch = true);
    // Pays the pending shift to the lines before upTo.
    void ApplyStep(int32_t upTo) const noexcept;
    // Before n records come in at index: the lines before it are paid and the new ones stay out of the
    // shift.
    void MakeRoomForStep(int32_t index, int32_t n) noexcept;

    TPointerList<TLine> FLines;
    TPointerList<TLine> FPool;
    std::vector<TRecordBlock> FBlocks;
    int32_t FBlockUsed = 0;
    int32_t FBlockSize = 0;
    // Lines from FStepLine on owe FStepDelta to their Offset; nothing is owed while FStepDelta is 0.
    mutable int32_t FStepLine = 0;
    mutable int32_t FStepDelta = 0;
};
