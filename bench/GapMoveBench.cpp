// The text store's gap moved across a large text, the move that the first key after a jump makes:
// the store's own move (TStringBuffer, the gap laid in front of the text as the loader lays it), the
// first time onto fresh room and then back and forth, beside a plain memmove of the same units, a
// copy of the same units between two separate blocks and the fresh pages of the room written, in the
// same run. The same program runs natively and under Wine (bench/windows), so that the two builds'
// costs of the move can be compared. The defaults are the 100 MB file of DocumentBench: its text's
// units, and the room the loader leaves in front of them.
//   usage: GapMoveBench [million units=82.7] [million units of room=1.57] [rounds=5]
#include "engine/text/StringBuffer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A buffer holding `units` units laid against the end of a block with `gap` units of room in front,
// as the loader hands a file's text over: the gap stands at 0. With touchRoom, the room's pages are
// written first (taken from the system), as they are once an earlier move has passed over them.
std::unique_ptr<TStringBuffer> MakeBuffer(int32_t units, int32_t gap, bool touchRoom)
{
    TTextBlock block;
    block.Block = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(units) + gap + 1);
    if (touchRoom)
        std::memset(block.Block.get(), 0, static_cast<size_t>(gap) * sizeof(char16_t));
    block.Text = block.Block.get() + gap;
    for (int32_t i = 0; i < units; ++i)
        block.Text[i] = static_cast<char16_t>(u'a' + i % 26);
    block.Text[units] = 0;
    block.Length = units;
    block.Capacity = units;
    block.Front = gap;
    auto buffer = std::make_unique<TStringBuffer>();
    buffer->Adopt(std::move(block));
    return buffer;
}

int Run(double millionUnits, double millionGap, int rounds)
{
    const auto units = static_cast<int32_t>(millionUnits * 1e6);
    const auto gap = static_cast<int32_t>(millionGap * 1e6);
    const int32_t middle = units / 2;
    const double mb = middle * 2.0 / 1e6;
    std::printf("%d units, a gap of %d units in front; the gap moved to the middle: %d units (%.1f MB)\n", units, gap,
                middle, mb);

    std::vector<double> cold, coldTouched, forward, backward;
    for (int r = 0; r < rounds; ++r) {
        {
            auto buffer = MakeBuffer(units, gap, false);
            const auto t = Clock::now();
            buffer->MoveGapTowards(middle, units);
            cold.push_back(Ms(t));
            // Back and forth over the same pages, now all taken.
            const auto b = Clock::now();
            buffer->MoveGapTowards(0, units);
            backward.push_back(Ms(b));
            const auto f = Clock::now();
            buffer->MoveGapTowards(middle, units);
            forward.push_back(Ms(f));
            if (buffer->Get(middle) != static_cast<char16_t>(u'a' + middle % 26) || buffer->Get(0) != u'a')
                std::printf("THE TEXT CHANGED\n");
        }
        {
            auto buffer = MakeBuffer(units, gap, true);
            const auto t = Clock::now();
            buffer->MoveGapTowards(middle, units);
            coldTouched.push_back(Ms(t));
        }
    }

    // The reference: the same units moved by memmove within one block (the gap's distance apart), and
    // copied by memcpy between two blocks whose pages are all taken.
    std::vector<double> memmoveDown, memcpyApart;
    {
        const size_t n = static_cast<size_t>(units) + gap + 1;
        auto block = std::make_unique<char16_t[]>(n);
        std::memset(block.get(), 1, n * sizeof(char16_t));
        auto other = std::make_unique<char16_t[]>(static_cast<size_t>(middle));
        std::memset(other.get(), 1, static_cast<size_t>(middle) * sizeof(char16_t));
        for (int r = 0; r < rounds; ++r) {
            const auto t = Clock::now();
            std::memmove(block.get(), block.get() + gap, static_cast<size_t>(middle) * sizeof(char16_t));
            memmoveDown.push_back(Ms(t));
            const auto c = Clock::now();
            std::memcpy(other.get(), block.get() + gap, static_cast<size_t>(middle) * sizeof(char16_t));
            memcpyApart.push_back(Ms(c));
        }
    }

    // What the fresh pages alone cost: a block of the room's size straight from the system (a heap
    // would hand back pages it has taken before) written a byte a page.
    std::vector<double> freshPages;
    for (int r = 0; r < rounds; ++r) {
        const size_t bytes = static_cast<size_t>(gap) * sizeof(char16_t);
#ifdef _WIN32
        auto* const block = static_cast<char*>(::VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
#else
        auto* const block =
            static_cast<char*>(::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
#endif
        const auto t = Clock::now();
        for (size_t i = 0; i < bytes; i += 4096)
            static_cast<volatile char*>(block)[i] = 1;
        freshPages.push_back(Ms(t));
#ifdef _WIN32
        ::VirtualFree(block, 0, MEM_RELEASE);
#else
        ::munmap(block, bytes);
#endif
    }

#ifdef _WIN32
    // The same pages taken by locking them (in one call, or 64 KB at a time), and the lock of pages
    // already taken: what a move pays for locking its room first.
    std::vector<double> lockedWhole, lockedPieces, lockedTaken;
    for (int r = 0; r < rounds; ++r) {
        const size_t bytes = static_cast<size_t>(gap) * sizeof(char16_t);
        auto block = std::make_unique_for_overwrite<char[]>(bytes);
        auto t = Clock::now();
        ::VirtualLock(block.get(), bytes);
        ::VirtualUnlock(block.get(), bytes);
        lockedWhole.push_back(Ms(t));
        t = Clock::now();
        ::VirtualLock(block.get(), bytes);
        ::VirtualUnlock(block.get(), bytes);
        lockedTaken.push_back(Ms(t));
        auto other = std::make_unique_for_overwrite<char[]>(bytes);
        t = Clock::now();
        for (size_t at = 0; at < bytes; at += 65536) {
            ::VirtualLock(other.get() + at, std::min<size_t>(65536, bytes - at));
            ::VirtualUnlock(other.get() + at, std::min<size_t>(65536, bytes - at));
        }
        lockedPieces.push_back(Ms(t));
    }
#endif

    const auto line = [&](const char* name, const std::vector<double>& v) {
        const double m = Median(v);
        std::printf("  %-52s %8.2f ms  (%.1f GB/s)\n", name, m, mb / m);
    };
    std::printf("medians of %d rounds:\n", rounds);
    line("store: first move, onto the fresh room", cold);
    line("store: first move, the room's pages taken before", coldTouched);
    line("store: the gap moved back to 0", backward);
    line("store: the gap moved to the middle again", forward);
    line("memmove within one block (taken pages)", memmoveDown);
    line("memcpy between two blocks (taken pages)", memcpyApart);
    std::printf("  %-52s %8.2f ms  (%.1f us a page)\n", "fresh memory of the gap's size written a page at a time",
                Median(freshPages), Median(freshPages) * 1e3 / (gap * 2.0 / 4096));
#ifdef _WIN32
    std::printf("  %-52s %8.2f ms\n", "the same locked in one call", Median(lockedWhole));
    std::printf("  %-52s %8.2f ms\n", "the same locked 64 KB at a time", Median(lockedPieces));
    std::printf("  %-52s %8.2f ms\n", "taken pages of the gap's size locked in one call", Median(lockedTaken));
#endif
    return 0;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    return Run(argc > 1 ? std::wcstod(argv[1], nullptr) : 82.7, argc > 2 ? std::wcstod(argv[2], nullptr) : 1.57,
               argc > 3 ? std::max(1, static_cast<int>(std::wcstol(argv[3], nullptr, 10))) : 5);
}
#else
int main(int argc, char** argv)
{
    return Run(argc > 1 ? std::atof(argv[1]) : 82.7, argc > 2 ? std::atof(argv[2]) : 1.57,
               argc > 3 ? std::max(1, std::atoi(argv[3])) : 5);
}
#endif
