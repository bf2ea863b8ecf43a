// TGrepResults: growing by whole blocks, and reading the text back in order; TGrepPlacement: the
// shared block, its rooms, and the join that closes the gaps between them.
#include "GrepResults.h"

#include "base/FileAccess.h"
#include "base/HelperThreads.h"

#include "engine/text/OutOfMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <system_error>
#include <thread>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr size_t FirstBlockUnits = size_t{1} << 13;
constexpr size_t LargestBlockUnits = size_t{1} << 22; // 8 MB

} // namespace

void TGrepResults::SetAsciiWidths(const std::array<int16_t, 95>& widths) noexcept
{
    FAsciiWidths = widths;
    FAllWidths = std::ranges::none_of(widths, [](int16_t w) { return w < 0; });
    FSameWidth = FAllWidths && std::ranges::all_of(widths, [&](int16_t w) { return w == widths[0]; }) ? widths[0] : -1;
}

namespace {

// Whether every one of n units at p is printable ASCII (U+0020 to U+007E): eight at a time where the
// processor has SSE2, as each result line is measured whole.
bool AllPrintableAscii(const char16_t* p, size_t n) noexcept
{
    size_t i = 0;
#ifdef __SSE2__
    // As signed 16-bit values, units from 0x8000 on are negative: below 0x20 as well.
    const __m128i low = _mm_set1_epi16(0x20), high = _mm_set1_epi16(0x7E);
    __m128i outside = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        outside = _mm_or_si128(outside, _mm_or_si128(_mm_cmplt_epi16(v, low), _mm_cmpgt_epi16(v, high)));
    }
    if (_mm_movemask_epi8(outside) != 0)
        return false;
#endif
    for (; i < n; ++i)
        if (static_cast<char16_t>(p[i] - 0x20) >= 95)
            return false;
    return true;
}

} // namespace

int64_t TGrepResults::Width(const char16_t* p, size_t n) const noexcept
{
    if (!FAllWidths) {
        int64_t width = 0;
        for (size_t i = 0; i < n; ++i) {
            const auto k = static_cast<char16_t>(p[i] - 0x20);
            if (k >= 95 || FAsciiWidths[k] < 0)
                return -1;
            width += FAsciiWidths[k];
        }
        return width;
    }
    if (!AllPrintableAscii(p, n))
        return -1;
    if (FSameWidth >= 0)
        return static_cast<int64_t>(n) * FSameWidth;
    int64_t width = 0;
    for (size_t i = 0; i < n; ++i)
        width += FAsciiWidths[static_cast<size_t>(p[i] - 0x20)];
    return width;
}

void TGrepResults::AppendSlow(const char16_t* p, size_t n)
{
    for (;;) {
        const size_t part = std::min(n, FRoom);
        if (part) {
            std::memcpy(FEnd, p, part * sizeof(char16_t));
            FEnd += part;
            FRoom -= part;
            FSize += part;
            p += part;
            n -= part;
        }
        if (n == 0)
            return;
        const size_t capacity =
            FBlocks.empty() ? FirstBlockUnits : std::min(FBlocks.back().Capacity * 2, LargestBlockUnits);
        Block block{std::make_unique_for_overwrite<char16_t[]>(capacity), capacity};
        FEnd = block.Data.get();
        FRoom = capacity;
        FBlocks.push_back(std::move(block));
    }
}

std::vector<StringView> TGrepResults::Pieces() const
{
    std::vector<StringView> pieces;
    if (PlacedSize())
        pieces.emplace_back(FPlaced, PlacedSize());
    for (const StringView piece : OverflowPieces())
        pieces.push_back(piece);
    return pieces;
}

std::vector<StringView> TGrepResults::OverflowPieces() const
{
    std::vector<StringView> pieces;
    size_t left = FSize - PlacedSize();
    for (const Block& block : FBlocks) {
        const size_t n = std::min(left, block.Capacity);
        if (n)
            pieces.emplace_back(block.Data.get(), n);
        left -= n;
    }
    return pieces;
}

void TGrepResults::CopyTail(size_t from, String& out) const
{
    out.clear();
    size_t start = 0;
    for (const StringView piece : Pieces()) {
        const size_t end = start + piece.size();
        if (end > from)
            out.append(piece.substr(from > start ? from - start : 0));
        start = end;
    }
}

String TGrepResults::Text() const
{
    String text;
    text.reserve(FSize);
    for (const StringView piece : Pieces())
        text += piece;
    return text;
}

void TGrepResults::Place(char16_t* room, size_t units)
{
    char16_t* out = room;
    for (const StringView piece : Pieces())
        out = std::copy(piece.begin(), piece.end(), out);
    FBlocks.clear();
    FPlaced = room;
    FPlacedRoom = units;
    FEnd = out;
    FRoom = units - FSize;
}

void TGrepResults::Clear() noexcept
{
    FLineStarts.clear();
    FKnownEnd = 0;
    FWidest = 0;
    FLinesKnown = FPlainAscii = true;
    FBlocks.clear();
    FEnd = nullptr;
    FRoom = 0;
    FSize = 0;
    FPlaced = nullptr;
    FPlacedRoom = 0;
}

namespace {

// A worker reports once it has this many units of results, or this share of its files done.
constexpr size_t ReportUnits = size_t{1} << 20;
constexpr int ReportShare = 32;

// What `files` files give at the rate of `units` over `done` files, without overflowing the product.
size_t AtRate(size_t units, size_t done, size_t files) noexcept { return units / done * files + units % done * files / done; }

// Room for typing behind a text a store takes over, as a loaded file keeps it.
size_t WithSpare(size_t units) { return std::min(units + units / 64 + 4096, static_cast<size_t>(MaxBufferLength)); }

struct CopyPiece {
    size_t At;
    StringView Text;
};

std::atomic<int> CopyThreadsStarted{0};

// Copies every piece to its place in out (pieces in order of place); each thread takes one contiguous
// share of the span from the first piece's start to the last one's end. The span is all that is shared
// out: a join whose texts all stand in place copies nothing, and one whose overflow is small copies a
// little, and neither starts threads for the hundreds of megabytes in between, which under Wine costs
// a good part of the join. Below a few megabytes one thread is quicker than starting others.
void CopyPieces(const std::vector<CopyPiece>& pieces, char16_t* out, int threads)
{
    const auto copyShare = [&](size_t from, size_t to) {
        for (const CopyPiece& piece : pieces) {
            const size_t begin = std::max(from, piece.At), stop = std::min(to, piece.At + piece.Text.size());
            if (begin < stop)
                std::copy_n(piece.Text.data() + (begin - piece.At), stop - begin, out + begin);
        }
    };
    if (pieces.empty())
        return;
    const size_t first = pieces.front().At, end = pieces.back().At + pieces.back().Text.size();
    if (first >= end)
        return;
    const size_t share = std::max<size_t>((end - first) / static_cast<size_t>(std::max(threads, 1)) + 1, 1 << 20);
    std::vector<std::thread> helpers;
    size_t from = first + share;
    try {
        for (; from < end; from += share) {
            helpers.emplace_back(copyShare, from, std::min(end, from + share));
            ++CopyThreadsStarted;
        }
    } catch (const std::system_error&) {
        // No thread to be had: this one copies what no helper took.
    }
    copyShare(first, std::min(end, first + share));
    copyShare(from, end);
    for (std::thread& helper : helpers)
        helper.join();
}

// Moves n units from out + from to out + to, where the two may overlap, on up to `threads` threads. A
// join moves hundreds of megabytes a few megabytes down (the rooms' unused ends), which one thread
// does at a fraction of what the memory allows: the text moves in waves as long as the distance, each
// wave's source and target apart, and each wave shared among the threads. A short distance makes
// waves too small to share, and one thread moves it all.
void MoveUnits(char16_t* out, size_t to, size_t from, size_t n, int threads)
{
    constexpr size_t MinShare = size_t{1} << 19; // units: below this a part costs more than it saves
    if (to == from || n == 0)
        return;
    const size_t distance = to < from ? from - to : to - from;
    const size_t wave = std::min(distance, n);
    const int parts = static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(threads, 1)), wave / MinShare));
    if (parts < 2) {
        std::memmove(out + to, out + from, n * sizeof(char16_t));
        return;
    }
    const auto move = [&](size_t at, size_t size) {
        const size_t share = (size + static_cast<size_t>(parts) - 1) / static_cast<size_t>(parts);
        RunInParts(parts, [&](int k) {
            const size_t begin = std::min(size, static_cast<size_t>(k) * share);
            const size_t end = std::min(size, begin + share);
            std::memcpy(out + to + at + begin, out + from + at + begin, (end - begin) * sizeof(char16_t));
        });
    };
    // Down: the first wave first, so that no wave overwrites a source still to be read; up: the last first.
    if (to < from)
        for (size_t at = 0; at < n; at += wave)
            move(at, std::min(wave, n - at));
    else
        for (size_t end = n; end > 0; end -= std::min(wave, end))
            move(end - std::min(wave, end), std::min(wave, end));
}

} // namespace

TGrepPlacement::TGrepPlacement(int workers, String head)
    : FHead(std::move(head)), FWorkers(static_cast<size_t>(std::max(workers, 0))), FWaiting(std::max(workers, 0))
{
    if (FWaiting == 0)
        FDecided = true;
}

bool TGrepPlacement::ReportDue(size_t units, int filesDone, int filesTotal) noexcept
{
    return units >= ReportUnits || filesDone >= filesTotal ||
           static_cast<int64_t>(filesDone) * ReportShare >= static_cast<int64_t>(filesTotal);
}

void TGrepPlacement::Report(int index, TGrepResults& results, int filesDone, int filesTotal,
                            const std::function<bool()>& stopped)
{
    std::unique_lock lock(FLock);
    Worker& worker = FWorkers[static_cast<size_t>(index)];
    if (FDecided && index == FSizedFromOthers && worker.State == 0) {
        // Its room was sized meanwhile: it moves in now if what it has fits.
        worker.State = 1;
        if (FBlock && worker.Room >= results.Size())
            results.Place(FBlock.get() + worker.Offset, worker.Room);
        return;
    }
    if (worker.State != 0 || FDecided)
        return;
    worker.State = 1;
    worker.Done = filesDone;
    worker.Units = results.Size();
    // What the worker's other files will give, at the rate of its first ones; a finished worker needs
    // exactly what it has.
    const size_t done = static_cast<size_t>(std::max(filesDone, 1));
    worker.Finished = filesDone >= filesTotal;
    worker.Estimate = worker.Finished ? worker.Units : AtRate(worker.Units, done, static_cast<size_t>(filesTotal));
    if (--FWaiting == 0 || OnlySizedFromOthersLeft())
        Decide();
    while (!FDecided) {
        if (stopped && stopped())
            return; // its room, if it gets one, stays a gap that the join closes
        FDecidedEvent.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (FBlock && worker.Room >= results.Size())
        results.Place(FBlock.get() + worker.Offset, worker.Room);
}

void TGrepPlacement::Withdraw(int index)
{
    std::lock_guard lock(FLock);
    Worker& worker = FWorkers[static_cast<size_t>(index)];
    if (worker.State != 0 || FDecided)
        return;
    worker.State = 2;
    if (--FWaiting == 0 || OnlySizedFromOthersLeft())
        Decide();
}

void TGrepPlacement::SizeFromOthers(int index, int files)
{
    std::lock_guard lock(FLock);
    if (index >= 0 && index < static_cast<int>(FWorkers.size()) && !FDecided) {
        FSizedFromOthers = index;
        FSizedFiles = files;
    }
}

bool TGrepPlacement::OnlySizedFromOthersLeft() const noexcept
{
    return FWaiting == 1 && FSizedFromOthers >= 0 && FWorkers[static_cast<size_t>(FSizedFromOthers)].State == 0;
}

void TGrepPlacement::Decide()
{
    FDecided = true;
    // A worker still to report is sized at the others' rate per file (nothing when they had none).
    if (FSizedFromOthers >= 0 && FWorkers[static_cast<size_t>(FSizedFromOthers)].State == 0) {
        size_t units = 0, files = 0;
        for (const Worker& worker : FWorkers)
            if (worker.State == 1) {
                units += worker.Units;
                files += static_cast<size_t>(worker.Done);
            }
        if (files > 0)
            FWorkers[static_cast<size_t>(FSizedFromOthers)].Estimate =
                AtRate(units, files, static_cast<size_t>(FSizedFiles));
    }
    // Each room a sixteenth larger than expected, so that a worker rarely outgrows it; what it leaves
    // unused is a gap the join closes by moving the text behind it.
    size_t total = FHead.size();
    for (size_t k = 0; k < FWorkers.size(); ++k) {
        Worker& worker = FWorkers[k];
        worker.Offset = total;
        if (worker.State == 1)
            worker.Room = worker.Finished ? worker.Units : worker.Estimate + worker.Estimate / 16 + 4096;
        else if (static_cast<int>(k) == FSizedFromOthers && worker.State == 0 && worker.Estimate > 0)
            worker.Room = worker.Estimate + worker.Estimate / 16 + 4096;
        total += worker.Room;
    }
    if (total <= static_cast<size_t>(MaxBufferLength)) {
        FCapacity = WithSpare(total);
        try {
            FBlock = std::make_unique_for_overwrite<char16_t[]>(FCapacity + 1);
            // Hundreds of megabytes of fresh memory: the workers that wait for the decision would
            // otherwise take its pages one fault at a time as they write, and faults do not run side by
            // side. The room for typing behind the text is left alone.
            AdviseLargePages(FBlock.get(), total * sizeof(char16_t));
            TouchPagesInParallel(FBlock.get(), total * sizeof(char16_t));
            std::copy(FHead.begin(), FHead.end(), FBlock.get());
        } catch (const std::bad_alloc&) {
            FBlock.reset(); // the workers keep their own blocks, and the join copies them
        }
    }
    FDecidedEvent.notify_all();
}

namespace {

// The lines of the joined text from what each worker noted of its own (the head's are counted here):
// one part for the head and one for each worker, the empty ones left out, and the line after the
// text's last line feed. Nothing when a worker's lines are not known.
void KnownLines(const String& head, const std::vector<const TGrepResults*>& results, const std::vector<size_t>& at,
                size_t size, TKnownLines& lines)
{
    lines = TKnownLines();
    if (size > static_cast<size_t>(INT32_MAX) || (!head.empty() && head.back() != u'\n'))
        return;
    // The head's lines are measured with the first worker's widths, which every worker must share.
    const std::array<int16_t, 95> widths = results.empty() ? std::array<int16_t, 95>{} : results.front()->AsciiWidths();
    bool plain = true;
    int64_t widest = 0;
    TLineStarts& starts = lines.Starts;
    starts.FirstLine.push_back(0);
    const auto closePart = [&](std::vector<int32_t> part) {
        if (part.empty())
            return;
        starts.FirstLine.push_back(starts.FirstLine.back() + static_cast<int32_t>(part.size()));
        starts.Starts.push_back(std::move(part));
    };
    std::vector<int32_t> headStarts;
    int64_t width = 0;
    for (size_t i = 0, lineStart = 0; i < head.size(); ++i) {
        const auto k = static_cast<char16_t>(head[i] - 0x20);
        if (head[i] == u'\n') {
            headStarts.push_back(static_cast<int32_t>(lineStart));
            widest = std::max(widest, width);
            width = 0;
            lineStart = i + 1;
        } else if (k < 95 && widths[k] >= 0) {
            width += widths[k];
        } else {
            plain = false;
        }
    }
    closePart(std::move(headStarts));
    for (size_t k = 0; k < results.size(); ++k) {
        const TGrepResults& worker = *results[k];
        if (!worker.LinesKnown() || worker.AsciiWidths() != widths) {
            lines = TKnownLines();
            return;
        }
        plain = plain && worker.PlainAscii();
        widest = std::max(widest, worker.Widest());
        std::vector<int32_t> part(worker.LineStarts().size());
        const auto offset = static_cast<int32_t>(at[k]);
        std::ranges::transform(worker.LineStarts(), part.begin(), [offset](int32_t s) { return s + offset; });
        closePart(std::move(part));
    }
    closePart({static_cast<int32_t>(size)});
    starts.TextLength = static_cast<int32_t>(size);
    lines.PlainAscii = plain && !results.empty();
    lines.AsciiWidths = widths;
    lines.Widest = widest;
}

} // namespace

TTextBlock TGrepPlacement::Join(const std::vector<const TGrepResults*>& results, int threads, TKnownLines* known)
{
    size_t size = FHead.size();
    for (const TGrepResults* lines : results)
        size += lines->Size();
    if (size > static_cast<size_t>(MaxBufferLength))
        throw EOutOfMemory();
    // A block far larger than the text (the first files promised far more than the rest gave) is not
    // kept for the document: the text goes into a block of its own size.
    const bool inPlace = FBlock && size <= FCapacity && FCapacity <= 2 * WithSpare(size) + (size_t{1} << 20);
    TTextBlock block;
    if (inPlace) {
        block.Block = std::move(FBlock);
        block.Capacity = static_cast<int32_t>(FCapacity);
    } else {
        block.Capacity = static_cast<int32_t>(WithSpare(size));
        block.Block = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(block.Capacity) + 1);
        std::copy(FHead.begin(), FHead.end(), block.Block.get());
    }
    block.Text = block.Block.get();
    block.Length = static_cast<int32_t>(size);
    char16_t* const out = block.Text;
    // Where each worker's text goes; a placed text is in this block already, elsewhere when not in place.
    std::vector<size_t> at;
    size_t next = FHead.size();
    for (const TGrepResults* lines : results) {
        at.push_back(next);
        next += lines->Size();
    }
    const auto placed = [&](size_t k) { return inPlace && results[k]->PlacedSize() != 0; };
    const auto from = [&](size_t k) { return static_cast<size_t>(results[k]->PlacedAt() - out); };
    // Texts that move up go first, the last first; then those that move down, the first first: no move
    // then overwrites a text that has yet to move.
    for (size_t k = results.size(); k-- > 0;)
        if (placed(k) && at[k] > from(k))
            MoveUnits(out, at[k], from(k), results[k]->PlacedSize(), threads);
    for (size_t k = 0; k < results.size(); ++k)
        if (placed(k) && at[k] < from(k))
            MoveUnits(out, at[k], from(k), results[k]->PlacedSize(), threads);
    std::vector<CopyPiece> pieces;
    for (size_t k = 0; k < results.size(); ++k) {
        size_t to = at[k];
        if (placed(k))
            to += results[k]->PlacedSize();
        for (const StringView piece : placed(k) ? results[k]->OverflowPieces() : results[k]->Pieces()) {
            pieces.push_back({to, piece});
            to += piece.size();
        }
    }
    CopyPieces(pieces, out, threads);
    if (known)
        KnownLines(FHead, results, at, size, *known);
    return block;
}

int GrepJoinCopyThreadsStarted() noexcept { return CopyThreadsStarted.load(); }
