// Benchmark of the text store: SetText of a 100 MB UTF-16 text against a memchr scan for LF,
// one-character edits in the middle with the caret following, and the memory the store holds.
//   usage: StoreBench [megabytes=100] [lines=1000000]
#include "engine/text/CharProperties.h"
#include "engine/text/NotePadStrings.h"
#include "bench/TableMeasurer.h"
#include "engine/text/TextScan.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }


// Resident and peak resident memory of this process in bytes (Linux /proc).
void ReadMemory(int64_t& rss, int64_t& peak)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    rss = peak = 0;
    while (status >> key) {
        int64_t kb = 0;
        if (key == "VmRSS:" && status >> kb)
            rss = kb * 1024;
        else if (key == "VmHWM:" && status >> kb)
            peak = kb * 1024;
    }
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5"; // resets VmHWM to the current RSS
}

// Appends words (some Japanese) up to `end` UTF-16 units, then an LF unless this is the text's end.
void AppendLine(String& text, int64_t end, bool lineFeed, uint32_t& seed)
{
    static const char16_t* const words[] = {u"store", u"text", u"line", u"\u65E5\u672C\u8A9E", u"wrap", u"edit",
                                            u"caret", u"\u30C6\u30AD\u30B9\u30C8", u"buffer", u"undo"};
    while (static_cast<int64_t>(text.size()) < end) {
        seed = seed * 1103515245 + 12345;
        text += words[(seed >> 16) % 10];
        text += u' ';
    }
    text.resize(static_cast<size_t>(end));
    if (lineFeed)
        text += u'\n';
}

// About `bytes` UTF-16 bytes in `lines` lines of equal length; with longLineBytes, one line of that
// size stands in the middle and the other lines share the rest.
String MakeText(int64_t bytes, int64_t lines, int64_t longLineBytes = 0)
{
    const int64_t units = bytes / 2;
    const int64_t longUnits = longLineBytes / 2;
    const int64_t shortLines = longUnits ? lines - 1 : lines;
    const int64_t shortUnits = units - longUnits;
    String text;
    text.reserve(static_cast<size_t>(units) + 64); // a line may overshoot by a word before it is cut
    uint32_t seed = 12345;
    int64_t done = 0;
    for (int64_t line = 0; line < shortLines; ++line) {
        if (longUnits && line == shortLines / 2) {
            AppendLine(text, static_cast<int64_t>(text.size()) + longUnits - 1, true, seed);
            done += longUnits;
        }
        const int64_t end = done + shortUnits * (line + 1) / shortLines - 1;
        AppendLine(text, end, line + 1 < shortLines, seed);
    }
    return text;
}

struct Figures {
    double Scan, SetText, WarmSetText, EditMs, FarEditMs, MemmoveMs;
    int64_t StoreBytes, PeakBytes;
    int32_t DisplayLines;
};

Figures Run(const char* name, int64_t bytes, int64_t lines, int64_t longLineBytes, int edits)
{
    std::printf("\n%s: %.0f MB UTF-16, %lld lines\n", name, static_cast<double>(bytes) / 1e6, static_cast<long long>(lines));
    String text = MakeText(bytes, lines, longLineBytes);
    const int64_t textBytes = static_cast<int64_t>(text.size()) * 2;

    Figures f{};
    f.Scan = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto t = Clock::now();
        volatile int64_t count = CountLF(text.data(), text.data() + text.size());
        (void)count;
        f.Scan = std::min(f.Scan, Seconds(t));
    }

    TableMeasurer measurer;
    int64_t rssBefore = 0, peakBefore = 0;
    malloc_trim(0);
    ReadMemory(rssBefore, peakBefore);
    // The caller's string is moved in and kept as the undo record's new text, so it is counted.
    rssBefore -= textBytes;
    ResetPeak();
    auto store = std::make_unique<TNotePadStrings>(&measurer);
    const auto t = Clock::now();
    store->SetText(std::move(text));
    f.SetText = Seconds(t);
    int64_t rssAfter = 0, peakAfter = 0;
    ReadMemory(rssAfter, peakAfter);
    malloc_trim(0); // what the store holds, without the heap's free pages
    ReadMemory(rssAfter, peakBefore);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    f.StoreBytes = rssAfter - rssBefore;
    f.PeakBytes = peakAfter - rssBefore;
    f.DisplayLines = store->GetCount();

    // The same again once the memory is this process's: the heap keeps the freed pages, so this run
    // shows the store's own work without the first touch of fresh pages (costly on this VM).
    String again = store->GetBufferText();
    store.reset();
    store = std::make_unique<TNotePadStrings>(&measurer);
    const auto w = Clock::now();
    store->SetText(std::move(again));
    f.WarmSetText = Seconds(w);

    // One character typed in the middle and deleted again, the caret following, as the editing
    // operations run it: an update, the raw edit with its undo record, the incremental re-wrap.
    const int32_t middle = store->GetTextLength() / 2;
    const auto e = Clock::now();
    for (int i = 0; i < edits; ++i) {
        store->BeginUpdate();
        store->SetAnchorOffset(middle);
        store->SetCaretOffset(middle);
        store->ReplaceSelection(u"x", false);
        store->WrapDirty();
        store->EndUpdate();
        store->BeginUpdate();
        store->SetAnchorOffset(middle);
        store->SetCaretOffset(middle + 1);
        store->ReplaceSelection(u"", false);
        store->WrapDirty();
        store->EndUpdate();
    }
    f.EditMs = Seconds(e) * 1000 / (2.0 * edits);

    // A character typed at the text's start while the gap stands at its end (the first key far from
    // the last edit): the gap crosses the whole text; beside one memmove of as many units by as far.
    const auto typeAt = [&](int32_t offset) {
        store->BeginUpdate();
        store->SetAnchorOffset(offset);
        store->SetCaretOffset(offset);
        store->ReplaceSelection(u"x", false);
        store->WrapDirty();
        store->EndUpdate();
    };
    f.FarEditMs = f.MemmoveMs = 1e9;
    const TStringBuffer& buffer = store->TextBuffer();
    for (int i = 0; i < 3; ++i) {
        typeAt(store->GetTextLength());
        const auto units = static_cast<size_t>(buffer.Length());
        const auto gap = static_cast<size_t>(buffer.GetCapacity() - buffer.Length());
        const auto far = Clock::now();
        typeAt(0);
        f.FarEditMs = std::min(f.FarEditMs, Seconds(far) * 1000);
        std::vector<char16_t> block(units + gap, u'a');
        const auto m = Clock::now();
        std::memmove(block.data() + gap, block.data(), units * sizeof(char16_t));
        f.MemmoveMs = std::min(f.MemmoveMs, Seconds(m) * 1000);
        if (block[gap] != u'a')
            std::printf("?");
    }

    const double textSize = static_cast<double>(textBytes);
    const double goal = 2.0 * textSize + 48.0 * f.DisplayLines;
    std::printf("  memchr LF scan        %8.4f s\n", f.Scan);
    std::printf("  SetText (wrap off)    %8.4f s   %.1fx the scan (goal: 5x)\n", f.SetText, f.SetText / f.Scan);
    std::printf("  SetText, warm memory  %8.4f s   %.1fx the scan\n", f.WarmSetText, f.WarmSetText / f.Scan);
    std::printf("  edit in the middle    %8.3f ms per edit (goal: 30 ms)\n", f.EditMs);
    std::printf("  edit far from the gap %8.3f ms (the gap crosses the text), one memmove of it %.3f ms\n", f.FarEditMs,
                f.MemmoveMs);
    std::printf("  display lines         %8d\n", f.DisplayLines);
    std::printf("  store memory          %8.1f MB = %.2fx the text (goal: 2x + 48 B/line = %.1f MB)\n",
                static_cast<double>(f.StoreBytes) / 1e6, static_cast<double>(f.StoreBytes) / textSize, goal / 1e6);
    std::printf("  peak during SetText   %8.1f MB = %.2fx the text\n", static_cast<double>(f.PeakBytes) / 1e6,
                static_cast<double>(f.PeakBytes) / textSize);
    std::printf("  of which buffer       %8.1f MB (capacity %d units), undo text %.1f MB\n",
                store->TextBuffer().GetCapacity() * 2.0 / 1e6, store->TextBuffer().GetCapacity(), textSize / 1e6);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    // Freed memory stays in the heap, so a second run can reuse it (see WarmSetText).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 100;
    const int64_t lines = argc > 2 ? std::atoll(argv[2]) : 1000000;
    const int64_t bytes = megabytes * 1000 * 1000;
    if (std::ifstream load("/proc/loadavg"); load) {
        std::string one, five;
        load >> one >> five;
        std::printf("load average %s %s, %u processors\n", one.c_str(), five.c_str(), std::thread::hardware_concurrency());
    }
    // Each scenario in a child process of its own, so that one's freed memory does not hide the next
    // one's growth.
    const auto scenario = [&](auto run) {
        std::fflush(stdout);
        if (pid_t child = fork(); child == 0) {
            run();
            std::fflush(stdout);
            _exit(0);
        } else {
            waitpid(child, nullptr, 0);
        }
    };
    scenario([&] { Run("many lines", bytes, lines, 0, 50); });
    scenario([&] { Run("the same with one line of half the size", bytes, lines / 2 + 1, bytes / 2, 50); });
    return 0;
}
