// TGrepResults: the result lines of one find-in-files worker, kept in blocks that never move;
// TGrepPlacement: one block in which the workers of a run write their results where they will stand.
#pragma once

#include "base/String.h"
#include "engine/text/LineList.h"
#include "engine/text/StringBuffer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Appending never copies what is already there: a worker's results can run to hundreds of megabytes,
// and a string that doubles writes every unit again into fresh memory each time it grows. The blocks
// grow from a few pages up to a few megabytes, so a small search stays small.
class TGrepResults {
public:
    void Append(const char16_t* p, size_t n)
    {
        if (n == 0)
            return; // an empty view may have no address, and there may be no room yet
        if (n <= FRoom) {
            std::memcpy(FEnd, p, n * sizeof(char16_t));
            FEnd += n;
            FRoom -= n;
            FSize += n;
            return;
        }
        AppendSlow(p, n);
    }
    void Append(StringView s) { Append(s.data(), s.size()); }
    void Append(char16_t c) { Append(&c, 1); }
    // The widths of U+0020 to U+007E (index u - 0x20) that lines are measured with (Width); until set,
    // none has a width.
    void SetAsciiWidths(const std::array<int16_t, 95>& widths) noexcept;
    const std::array<int16_t, 95>& AsciiWidths() const noexcept { return FAsciiWidths; }
    // The width of n units at p by those widths, or -1 when one is not printable ASCII or has none.
    int64_t Width(const char16_t* p, size_t n) const noexcept;
    // Ends the line appended from unit lineStart on with its line feed, noting where it began and its
    // width (Width of its units, -1 for none), for the store that takes the results over.
    void EndLine(size_t lineStart, int64_t width)
    {
        if (lineStart != FKnownEnd || lineStart > static_cast<size_t>(INT32_MAX))
            FLinesKnown = false; // text came that no line ended: the starts no longer tell the lines
        if (FLinesKnown) {
            FLineStarts.push_back(static_cast<int32_t>(lineStart));
            FPlainAscii = FPlainAscii && width >= 0;
            FWidest = std::max(FWidest, width);
        }
        Append(u'\n');
        FKnownEnd = FSize;
    }
    // Whether every unit belongs to a line ended by EndLine; then the lines' first units, whether every
    // line had a width, and the widest one's.
    bool LinesKnown() const noexcept { return FLinesKnown && FKnownEnd == FSize; }
    const std::vector<int32_t>& LineStarts() const noexcept { return FLineStarts; }
    bool PlainAscii() const noexcept { return FPlainAscii; }
    int64_t Widest() const noexcept { return FWidest; }

    size_t Size() const noexcept { return FSize; }
    bool Empty() const noexcept { return FSize == 0; }
    // The text in order: what stands in the placed room, then one piece per block.
    std::vector<StringView> Pieces() const;
    // The pieces after the placed room (all of them when nothing was placed).
    std::vector<StringView> OverflowPieces() const;

    // From now on appends go into [room, room + units) until it is full, then into blocks of their own
    // again; what was appended so far moves there first (units must hold it).
    void Place(char16_t* room, size_t units);
    // Where the placed text stands, or null; and how many units of the text stand there.
    const char16_t* PlacedAt() const noexcept { return FPlaced; }
    size_t PlacedSize() const noexcept
    {
        return !FPlaced ? 0 : FBlocks.empty() ? static_cast<size_t>(FEnd - FPlaced) : FPlacedRoom;
    }
    // Units [from, Size()) into out (the line just appended, for the preview).
    void CopyTail(size_t from, String& out) const;
    String Text() const;
    void Clear() noexcept;

private:
    void AppendSlow(const char16_t* p, size_t n);
    static std::array<int16_t, 95> MakeNoWidths() noexcept
    {
        std::array<int16_t, 95> none;
        none.fill(-1);
        return none;
    }

    struct Block {
        std::unique_ptr<char16_t[]> Data;
        size_t Capacity = 0;
    };
    std::vector<Block> FBlocks;
    char16_t* FEnd = nullptr; // where the next unit goes, in the placed room or the last block
    size_t FRoom = 0;         // units left there
    size_t FSize = 0;
    char16_t* FPlaced = nullptr; // not owned
    size_t FPlacedRoom = 0;
    std::vector<int32_t> FLineStarts;
    size_t FKnownEnd = 0; // the size after the last line EndLine ended
    int64_t FWidest = 0;
    std::array<int16_t, 95> FAsciiWidths = MakeNoWidths();
    int16_t FSameWidth = -1;   // the width every printable ASCII unit has (a fixed-pitch font), or -1
    bool FAllWidths = false;   // every printable ASCII unit has a width
    bool FLinesKnown = true;
    bool FPlainAscii = true;
};

// A find-in-files run's results can be hundreds of megabytes; joined by copying, every unit is written
// a second time, into memory never touched before, which costs more than the search. Here each worker
// reports after its first files; once all have, one block is made, sized from what each expects to
// write, and each writes on in its own room of it. A worker that outgrows its room goes on in blocks of
// its own; Join closes the gaps the estimates left and copies what overflowed.
class TGrepPlacement {
public:
    // head: what stands before the workers' results (the listing's lines, each ended by a line feed).
    TGrepPlacement(int workers, String head);
    TGrepPlacement(const TGrepPlacement&) = delete;
    TGrepPlacement& operator=(const TGrepPlacement&) = delete;

    // Whether a worker with `units` of results after filesDone of its filesTotal files reports now.
    static bool ReportDue(size_t units, int filesDone, int filesTotal) noexcept;
    // Worker `index` (0-based, in file-list order) reports, from its own thread, once: waits until every
    // worker has reported or withdrawn, then places results in its room when the block could be had.
    // Returns without placing when stopped() turns true while it waits.
    void Report(int index, TGrepResults& results, int filesDone, int filesTotal, const std::function<bool()>& stopped);
    // A worker that ends without reporting (stopped, failed, no files) withdraws; after a report it is a
    // no-op.
    void Withdraw(int index);
    // Before the workers start: worker `index` shows its first results in the window as they come and
    // waits for the window each time, so the others do not wait for its report. Once theirs are in, its
    // room is sized for its `files` files at their rate, and when it reports it moves in at once if what
    // it has fits.
    void SizeFromOthers(int index, int files);
    // Once every worker has ended: the head, then each worker's results in worker order, as a block a
    // text store takes over, with room for typing behind the text. Up to `threads` threads copy what
    // was not written in place. Raises EOutOfMemory for a text past the store's limit.
    // With known, what the results tell of the text's lines (empty starts when they do not tell).
    TTextBlock Join(const std::vector<const TGrepResults*>& results, int threads, TKnownLines* known = nullptr);

private:
    void Decide(); // with FLock held, by the last to report
    // With FLock held: whether every worker has reported or withdrawn but the one sized from the others.
    bool OnlySizedFromOthersLeft() const noexcept;

    std::mutex FLock;
    std::condition_variable FDecidedEvent;
    const String FHead;
    struct Worker {
        int State = 0; // 0 waited for, 1 reported, 2 withdrawn
        bool Finished = false; // reported after its last file
        int Done = 0; // files before the report
        size_t Units = 0, Estimate = 0;
        size_t Offset = 0, Room = 0;
    };
    std::vector<Worker> FWorkers;
    int FWaiting = 0;
    int FSizedFromOthers = -1; // the worker SizeFromOthers named
    int FSizedFiles = 0;
    bool FDecided = false;
    std::unique_ptr<char16_t[]> FBlock;
    size_t FCapacity = 0;
};

// Test seam: how many threads the joins of this process have started to copy what was not in place.
int GrepJoinCopyThreadsStarted() noexcept;
