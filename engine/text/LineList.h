// TLineList: the live display lines in order, and a pool of spare records.
#pragma once

#include "engine/text/Line.h"
#include "engine/text/PointerList.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Where the lines of a text laid out one row each begin, as the parts of a pass over it found them:
// part k's lines are FirstLine[k] on, their first units in Starts[k]. FirstLine ends with the count.
struct TLineStarts {
    std::vector<int32_t> FirstLine;
    std::vector<std::vector<int32_t>> Starts;
    int32_t TextLength = 0; // units, line feeds included
};

// What the writer of a text knows of its lines as it writes them (find in files' results), so that a
// store taking the text over lays it out without reading it again: where each line begins, whether
// every line holds printable ASCII only (U+0020 to U+007E), and then the widest line's width by the
// widths of those units that the writer was given (the view's, TNotePadStrings::PlainAsciiWidths).
struct TKnownLines {
    TLineStarts Starts;
    bool PlainAscii = false;
    std::array<int16_t, 95> AsciiWidths{};
    int64_t Widest = 0;
};

// Offsets and line numbers are absolute, but an edit does not move those of every line after it at once:
// the list keeps one pending shift (an offset delta and a line-number delta owed by every line from a
// step line on) and pays it out as lines are read. A key typed in the middle of a long text, Enter
// included, then costs the rows between it and the last read, not the lines after it. Get hands out
// records that are up to date; the pending shift never reaches a record before the step again except
// through ShiftRows, so a record read stays right until the next edit.
class TLineList {
public:
    explicit TLineList(int32_t count = 2);
    TLineList(const TLineList&) = delete;
    TLineList& operator=(const TLineList&) = delete;

    int32_t Count() const noexcept { return FLines.Count() - FHole - FBase; }
    // The record at index with its offset brought up to date.
    PLine Get(int32_t index) const noexcept
    {
        if (index >= FStepLine && Owes())
            ApplyStep(index + 1);
        return FLazy ? Made(index) : FLines[Place(index)];
    }
    PLine Last() const noexcept { return Get(Count() - 1); }
    // The record at index as it stands: every field but Offset and LogicalLine is current, and those two
    // may still owe the pending shift. For walks over many lines that read only lengths and ends.
    const TLine& Record(int32_t index) const noexcept { return FLazy ? *Made(index) : *FLines[Place(index)]; }
    TLine& Record(int32_t index) noexcept { return FLazy ? *Made(index) : *FLines[Place(index)]; }

    // Makes the rows of a text of which every logical line is one row without an indent the live list,
    // from where its lines begin; as with SwapLines, the caller has released the old live records. A
    // row's record is made when it is first read (Get, Record, from any thread), so that an open writes
    // the records of the rows it shows, not of every line. An edit keeps the rest waiting: a shift of
    // offsets and line numbers (a character typed, a line broken or joined) is owed by a record made
    // after it as by one made before it, and rows that come or go move the rows that wait with them.
    // Only what replaces the list or hands its records out (SwapLines, ReleaseRecord) makes the rest.
    void AdoptStarts(TLineStarts starts);
    // Makes the records of up to count more rows that wait, in order, and once none is left the list
    // is as any other: what the program does while it idles after an open, so that what needs every
    // record (a re-wrap of the whole text, a shift paid far from the rows read) finds them made instead
    // of making a large text's all at once. False when no record waits any more.
    bool MakeWaiting(int32_t count) noexcept;
    // The LogicalLine of the record at index, without making a record that waits; nothing is paid, and
    // a binary search over rows by line reads numbers that ascend.
    int32_t LogicalLine(int32_t index) const noexcept
    {
        return (FLazy ? OpenedLine(index) : FLines[Place(index)]->LogicalLine) + (index >= FStepLine ? FStepLines : 0);
    }
    // Whether records wait to be made (AdoptStarts).
    bool Lazy() const noexcept { return FLazy; }
    int32_t PoolCount() const noexcept { return FPool.Count(); }

    // Moves the offsets of every line from `from` on by delta and their line numbers by lines, lazily.
    void ShiftRows(int32_t from, int32_t delta, int32_t lines) noexcept;
    void ShiftOffsets(int32_t from, int32_t delta) noexcept { ShiftRows(from, delta, 0); }
    // Brings every offset and line number up to date.
    void ApplyShift() const noexcept { ApplyStep(Count()); }

    // A spare record: the pool's last one, or a new one. Its fields are left as they were.
    PLine TakeRecord();
    // Makes room for count more records in one block, so that the lines of a whole text laid out at
    // once come from one block whose fresh pages are taken together.
    void ReserveRecords(int32_t count);
    void ReleaseRecord(PLine record)
    {
        MakeRest(); // a live record leaves: a change of the list follows
        FPool.Add(record);
    }
    // Adds a record after the last line; its offset is taken as written.
    void Add(PLine record);
    // Puts a record before line index; its offset is taken as written.
    void Insert(int32_t index, PLine record);
    // Opens n cleared slots before line index, for Set to fill with records whose offsets are current.
    void InsertGap(int32_t index, int32_t n);
    void Set(int32_t index, PLine record) noexcept { FLines.Set(Place(index), record); }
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
    // The record of a row the list adopted, made on its first read.
    PLine Made(int32_t index) const noexcept
    {
        const PLine line = std::atomic_ref<TLine*>(FLines.Slot(Place(index))).load(std::memory_order_acquire);
        return IsRecord(line) ? line : Make(index);
    }
    PLine Make(int32_t index) const noexcept;
    // The LogicalLine of the record at index as opened (made or not), before any pending shift.
    int32_t OpenedLine(int32_t index) const noexcept;
    // Before a change that replaces the list: the records not read yet are made, and the list is as any
    // other.
    void MakeRest() noexcept;
    // While records wait, a slot holds a record, BeingMade while one thread makes its record and others
    // wait for it, or the row as opened that waits: a cleared slot is the row of its own place (less FLazyBase), one
    // that moved holds its row tagged (Waiting). A slot is tagged before it moves (TagWaiting).
    static constexpr uintptr_t BeingMade = 1;
    static constexpr uintptr_t WaitingTag = 2;
    static bool IsRecord(const TLine* slot) noexcept { return (reinterpret_cast<uintptr_t>(slot) & 3) == 0 && slot; }
    static TLine* Waiting(int32_t row) noexcept
    {
        return reinterpret_cast<TLine*>((static_cast<uintptr_t>(row) << 2) | WaitingTag);
    }
    // The row as opened that the waiting slot at place stands for.
    int32_t WaitingRow(const TLine* slot, int32_t place) const noexcept
    {
        return slot ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(slot) >> 2) : place - FLazyBase;
    }
    // Tags the cleared slots from place `from` to before `to`, which are about to move.
    void TagWaiting(int32_t from, int32_t to) noexcept;
    // Whether a record is one of the adopted rows' block, which leaves the list with it.
    bool Adopted(const TLine* record) const noexcept
    {
        const auto p = reinterpret_cast<uintptr_t>(record), first = reinterpret_cast<uintptr_t>(FLazyRecords.get());
        return p >= first && p < first + static_cast<uintptr_t>(FLazyCount) * sizeof(TLine);
    }
    bool Owes() const noexcept { return FStepDelta != 0 || FStepLines != 0; }
    // The slot of line index: past the hole, the slots of lines that came or went last.
    int32_t Place(int32_t index) const noexcept { return FBase + (index < FHoleAt ? index : index + FHole); }
    // Moves the hole to before line index, moving the lines between where it was and there.
    void MoveHole(int32_t index) noexcept;
    // Closes the hole: the lines after it move up.
    void CloseHole() noexcept;
    // Pays the pending shift to the lines before upTo.
    void ApplyStep(int32_t upTo) const noexcept;
    // Before n records come in at index: the lines before it are paid and the new ones stay out of the
    // shift.
    void MakeRoomForStep(int32_t index, int32_t n) noexcept;

    // The live lines. Where rows last came or went a hole of spare slots stays in the list, so that
    // rows put in or taken out from the top down (Enter at many carets, its undo) move each stretch
    // between two edits once instead of every row below each edit.
    TPointerList<TLine> FLines;
    int32_t FHoleAt = 0; // the first slot of the hole, and the index of the line after it
    int32_t FHole = 0;   // slots in the hole
    // Spare slots before the first line: a hole opened near the top moves the lines above it into
    // them instead of moving every line below it.
    int32_t FBase = 0;
    TPointerList<TLine> FPool;
    std::vector<TRecordBlock> FBlocks;
    int32_t FBlockUsed = 0;
    int32_t FBlockSize = 0;
    // Lines from FStepLine on owe FStepDelta to their Offset and FStepLines to their LogicalLine; nothing
    // is owed while both are 0.
    mutable int32_t FStepLine = 0;
    mutable int32_t FStepDelta = 0;
    mutable int32_t FStepLines = 0;
    // While records wait to be made: their block (the record of row i as opened at i) and where their
    // lines begin. A record that waits holds its line's offset and number as opened, which are current
    // before FStepLine and owe the pending shift from there on: every change that would have them owe
    // another amount (a shift above the pending one, paying it) makes the records it moves. A record
    // of the block that leaves the list while records wait is dropped, not pooled, since the block
    // goes with a list released whole.
    bool FLazy = false;
    TRecordBlock FLazyRecords;
    int32_t FLazyCount = 0; // the rows as opened
    int32_t FLazyBase = 0;  // the slot of row 0 as opened: a cleared slot at place p is row p - FLazyBase
    int32_t FMadeBefore = 0; // every record before this row is made (MakeWaiting)
    TLineStarts FStarts;
};
