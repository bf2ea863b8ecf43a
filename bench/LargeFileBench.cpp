// A 100 MB mixed Japanese/English text against the programs a user would otherwise run on it, all in
// the same run with the file on disk and the page cache warm: opening (vim -u NONE -es, iconv to
// UTF-16), the peak memory of an open, typing in the middle (vim), saving (iconv from UTF-16), replace
// all (vim :%s, sed), exact search (grep -F -o) and regular expressions (each library's own search in
// a loop, and grep -P -o). Every figure is the median of the rounds, as wall and processor time.
//   usage: LargeFileBench [folder=/tmp] [megabytes=100] [rounds=3] [parts]
#include "bench/Median.h"
#include "bench/TableMeasurer.h"
#include "engine/language/OnigLibrary.h"
#include "engine/language/RegExEngine.h"
#include "engine/language/Search.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/NotePadStrings.h"
#include "engine/text/SaveTextFile.h"
#include "engine/text/StringBuffer.h"
#include "engine/text/TextScan.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <functional>
#include <tuple>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Processor time of this process (user and system), seconds: with the machine shared, wall times
// swing with the load; processor times are reported beside them.
double CpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The last Run's child processor time (user and system), seconds.
double LastChildCpu = 0;

int Rounds = 3;

long long StatusBytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(key)) * 1024;
    return 0;
}

// Lines of words from a small pool, about 200 bytes each; every 4,000th line is 100-160 KB long.
// "buffer" is the frequent word replaced, capitalised -ing words and the URL are what the regular
// expressions find, three words in a row the rare phrase of the exact search.
std::string MakeText(size_t bytes)
{
    static const char* const words[] = {
        "the", "store", "text", "line", "日本語", "wrap", "edit", "caret", "テキスト", "buffer", "undo", "Running",
        "window", "吾輩は猫である", "and", "of", "Testing", "string", "名前はまだ無い", "value", "total", "Something",
        "file", "open", "save", "編集", "search", "bring", "during", "King", "文字コード", "memory", "ページ",
        "the", "a", "is", "to", "in", "for", "Morning", "https://example.org/a/b?c=1",
    };
    std::string text;
    text.reserve(bytes + 200000);
    uint32_t seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245 + 12345) >> 16; };
    for (size_t line = 0; text.size() < bytes; ++line) {
        const size_t length = line % 4000 == 1999 ? 100000 + next() % 60000 : 60 + next() % 280;
        const size_t end = text.size() + length;
        while (text.size() < end) {
            text += words[next() % std::size(words)];
            text += next() % 9 == 0 ? ", " : " ";
        }
        text += '\n';
    }
    return text;
}

std::string LoadAverage()
{
    char buf[64] = "?";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(buf, sizeof buf, f))
            buf[0] = 0;
        std::fclose(f);
    }
    buf[std::strcspn(buf, " ")] = 0;
    return buf;
}

// Runs a shell command and returns its wall time; peak (KB) gets the child's peak resident memory.
double Run(const std::string& command, long* peakKb = nullptr)
{
    const auto t = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = Seconds(t);
    LastChildCpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (peakKb)
        *peakKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::printf("  (command failed: %s)\n", command.c_str());
    return seconds;
}

struct Timing {
    double Wall = 1e9, Cpu = 1e9;
};

// Wall and processor times of several rounds; with the machine shared, their medians are reported.
struct Samples {
    std::vector<double> Wall, Cpu;
    void Add(double wall, double cpu)
    {
        Wall.push_back(wall);
        Cpu.push_back(cpu);
    }
    Timing Get() const { return {Median(Wall), Median(Cpu)}; }
};

// Median wall and processor time of a command over the rounds; peakKb gets the smallest peak.
Timing BestRun(const std::string& command, long* peakKb = nullptr)
{
    Samples samples;
    long peak = 0;
    for (int i = 0; i < Rounds; ++i) {
        long kb = 0;
        const double wall = Run(command, &kb);
        peak = i == 0 ? kb : std::min(peak, kb);
        samples.Add(wall, LastChildCpu);
    }
    if (peakKb)
        *peakKb = peak;
    return samples.Get();
}

// Runs body in a child process of its own (fresh memory, as a program that has just started) and
// reads back the doubles it writes.
std::vector<double> InChild(const std::function<std::vector<double>()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::vector<double> values = body();
        std::fflush(stdout);
        const ssize_t written = write(fds[1], values.data(), values.size() * sizeof(double));
        _exit(written < 0 ? 1 : 0);
    }
    close(fds[1]);
    std::vector<double> values(16);
    const ssize_t got = read(fds[0], values.data(), values.size() * sizeof(double));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    values.resize(got > 0 ? static_cast<size_t>(got) / sizeof(double) : 0);
    return values;
}

// One character typed at the store's caret, as the editor does it: an update around the raw edit and
// its undo record, the incremental re-wrap, then what a paint reads: the 50 rows around the caret,
// measured as the row painter measures them. Adds the widths to sum, so that the reads are not idle.
void TypeKey(TNotePadStrings& store, ITextMeasurer& measurer, std::vector<int32_t>& widths, int64_t& sum)
{
    store.BeginUpdate();
    store.ReplaceSelection(u"x", false);
    store.WrapDirty();
    store.EndUpdate();
    const int32_t caretRow = store.GetCaretPoint().Y;
    for (int32_t row = std::max(caretRow - 25, 0); row < std::min(caretRow + 25, store.GetCount()); ++row) {
        const TLine& line = *store.GetItem(row);
        const char16_t* text = store.TextPtr(line.Offset);
        widths.resize(static_cast<size_t>(line.Length));
        measurer.GetCharWidths(text, text, line.Length, line.Offset, widths.data());
        for (const int32_t w : widths)
            sum += w;
    }
}

// Keys typed in the middle of the store's text; milliseconds per key.
double TypeKeys(TNotePadStrings& store, ITextMeasurer& measurer, int keys)
{
    const int32_t middleLine = store.GetCount() / 2;
    store.SetCaretPoint({0, middleLine});
    store.SetAnchorPoint({0, middleLine});
    std::vector<int32_t> widths;
    int64_t sum = 0;
    const auto t = Clock::now();
    for (int i = 0; i < keys; ++i)
        TypeKey(store, measurer, widths, sum);
    const double ms = Seconds(t) * 1000 / keys;
    if (sum == 0)
        std::printf("  (nothing measured)\n");
    return ms;
}

// The program idling for `ms` milliseconds as the view's idle timer does: every 10 ms a tick of at most
// 6 ms that moves the store's gap towards the caret a slice at a time while it stands far from it, and
// then makes rows' records that wait (an opened text's).
void IdleFor(TNotePadStrings& store, double ms)
{
    const auto start = Clock::now();
    while (Seconds(start) * 1000 < ms) {
        const auto tick = Clock::now();
        const TStringBuffer& buffer = store.TextBuffer();
        const int32_t caret = store.GetCaretOffset();
        if (std::abs(buffer.GapStart() - caret) > (1 << 20))
            while (Seconds(tick) * 1000 < 6 && !buffer.MoveGapTowards(caret, 1 << 20)) {
            }
        while (Seconds(tick) * 1000 < 6 && store.MakeWaitingRows(16384)) {
        }
        while (Seconds(tick) * 1000 < 10)
            usleep(500);
    }
}

// Opens the file into a store as the editor does (read, detect, decode, LoadText: a loaded file is no
// edit, so no undo record and no changed lines; wrapping on at 80 columns would re-wrap; the editor's
// default wraps at the window, here off as the load is).
std::unique_ptr<TNotePadStrings> Open(const std::string& path, ITextMeasurer& measurer)
{
    TFileEncoding encoding = feNone;
    bool failed = false, nulFound = false;
    TTextBlock text = LoadTextFileBlock(Utf8ToString(path), encoding, true, failed, nulFound, feUTF8NoBOM);
    auto store = std::make_unique<TNotePadStrings>(&measurer);
    store->LoadText(std::move(text));
    return store;
}

void Report(const char* what, Timing ours, const std::string& reference, Timing theirs, const char* goal)
{
    std::printf("%-28s wall %7.3f s  cpu %7.3f s | %-26s wall %7.3f s  cpu %7.3f s | ratio wall %5.2f cpu %5.2f (%s)\n",
                what, ours.Wall, ours.Cpu, reference.c_str(), theirs.Wall, theirs.Cpu, ours.Wall / theirs.Wall,
                ours.Cpu / theirs.Cpu, goal);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const double megabytes = argc > 2 ? std::atof(argv[2]) : 100;
    Rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    // Which parts run: any of open, type, save, replace, exact, regex, encodings, separated by commas; all by default.
    // With keep, the generated files are left in the folder.
    const std::string parts = argc > 4 ? argv[4] : "open,type,save,replace,exact,regex,encodings";
    auto runs = [&](const char* part) { return parts.find(part) != std::string::npos; };
    const std::string path = folder + "/vesk-large.txt", small = folder + "/vesk-large-1mb.txt",
                      utf16 = folder + "/vesk-large-utf16.txt", out = folder + "/vesk-large-out.txt";
    {
        const std::string text = MakeText(static_cast<size_t>(megabytes * 1e6));
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
        const std::string head = text.substr(0, text.find('\n', 1000000) + 1);
        std::ofstream(small, std::ios::binary).write(head.data(), static_cast<std::streamsize>(head.size()));
        std::printf("text: %.1f MB UTF-8, %lld lines; load average %s\n", static_cast<double>(text.size()) / 1e6,
                    static_cast<long long>(std::count(text.begin(), text.end(), '\n')),
                    [] {
                        static char buf[64] = "?";
                        if (FILE* f = std::fopen("/proc/loadavg", "r")) {
                            if (!std::fgets(buf, sizeof buf, f))
                                buf[0] = 0;
                            std::fclose(f);
                        }
                        buf[std::strcspn(buf, "\n")] = 0;
                        return buf;
                    }());
    }
    Run("iconv -f UTF-8 -t UTF-16LE '" + path + "' > '" + utf16 + "'");
    Run("cat '" + path + "' '" + utf16 + "' > /dev/null"); // warm the page cache

    TableMeasurer measurer;

    // Opening: read, detect, decode, into the store; the peak memory of that open in a fresh process.
    if (runs("open")) {
        Samples openSamples;
        double units = 0, lines = 0, peak = 1e18;
        for (int i = 0; i < Rounds; ++i) {
            const auto v = InChild([&] {
                const long long before = StatusBytes("VmRSS:");
                const auto t = Clock::now();
                const double cpu = CpuNow();
                auto store = Open(path, measurer);
                const double seconds = Seconds(t);
                return std::vector<double>{seconds, double(StatusBytes("VmHWM:") - before), double(store->GetTextLength()),
                                           double(store->GetCount()), CpuNow() - cpu};
            });
            if (v.size() == 5) {
                openSamples.Add(v[0], v[4]);
                peak = std::min(peak, v[1]);
                units = v[2];
                lines = v[3];
            }
        }
        const Timing open = openSamples.Get();
        long vimPeakKb = 0;
        const Timing vimOpen = BestRun("vim -u NONE -es -c 'q!' '" + path + "'", &vimPeakKb);
        const Timing iconvOpen = BestRun("iconv -f UTF-8 -t UTF-16LE '" + path + "' > /dev/null");
        Report("open to a ready store", open, "vim -u NONE -es", vimOpen, "goal: at most vim");
        Report("", open, "iconv UTF-8 to UTF-16LE", iconvOpen, "for comparison");
        const double lineIndex = static_cast<double>(lines) * static_cast<double>(sizeof(TLine) + sizeof(PLine));
        std::printf("%-40s %9.1f MB  = %.2fx the UTF-16 text (%.1f MB) + the line index (%.1f MB); vim %.1f MB\n",
                    "peak memory of an open", peak / 1e6, (peak - lineIndex) / (units * 2), units * 2 / 1e6, lineIndex / 1e6,
                    static_cast<double>(vimPeakKb) / 1e3);
        std::printf("%-40s goal: at most 1.25x the UTF-16 text + the line index = %.1f MB\n", "",
                    (1.25 * units * 2 + lineIndex) / 1e6);
    }

    // Typing: 1,000 keys in the middle of the 100 MB and of the 1 MB text; vim types the same keys
    // through :normal, its open alone subtracted.
    constexpr int Keys = 1000;
    for (const auto& [name, file] : {std::pair{"typing in the middle, 100 MB", path}, std::pair{"typing in the middle, 1 MB", small}}) {
        if (!runs("type"))
            break;
        const auto v = InChild([&, file = file] {
            auto store = Open(file, measurer);
            Samples samples;
            for (int i = 0; i < Rounds; ++i) {
                const double cpu = CpuNow();
                const double wall = TypeKeys(*store, measurer, Keys);
                samples.Add(wall, (CpuNow() - cpu) * 1000 / Keys);
            }
            const Timing t = samples.Get();
            return std::vector<double>{t.Wall, t.Cpu};
        });
        std::string vimLine;
        {
            std::ifstream in(file);
            int64_t count = 0;
            for (std::string l; std::getline(in, l);)
                ++count;
            vimLine = std::to_string(count / 2);
        }
        const std::string vimBase = "vim -u NONE -es -c 'normal! " + vimLine + "G' ";
        const Timing vimTyping = BestRun(vimBase + "-c 'for i in range(" + std::to_string(Keys) +
                                         ") | exe \"normal! ix\" | endfor' -c 'q!' '" + file + "'");
        const Timing vimAlone = BestRun(vimBase + "-c 'q!' '" + file + "'");
        const Timing vimPerKey{std::max(vimTyping.Wall - vimAlone.Wall, 0.0) * 1000 / Keys,
                               std::max(vimTyping.Cpu - vimAlone.Cpu, 0.0) * 1000 / Keys};
        std::printf("%-28s wall %7.4f ms cpu %7.4f ms | vim :normal ix, per key   wall %7.4f ms cpu %7.4f ms | "
                    "(goal: under 0.5 ms per key, 100 MB within 2x of 1 MB)\n",
                    name, v.size() == 2 ? v[0] : 0, v.size() == 2 ? v[1] : 0, vimPerKey.Wall, vimPerKey.Cpu);
    }

    // Saving the store's text (LF breaks, read from the store's buffer piece by piece) as UTF-8 and as
    // Shift_JIS through the safe replace (a new file, synced, renamed over the old one); iconv converts
    // the same text from a UTF-16 file into the same output file.
    for (const auto& [name, encoding, iconvName] :
         {std::tuple{"save as UTF-8", feUTF8NoBOM, "UTF-8"}, std::tuple{"save as Shift_JIS", feShiftJIS, "CP932"}}) {
        if (!runs("save"))
            break;
        const auto v = InChild([&, encoding = encoding] {
            auto store = Open(path, measurer);
            Samples samples;
            for (int i = 0; i < Rounds; ++i) {
                const auto t = Clock::now();
                const double cpu = CpuNow();
                if (!SaveTextFile(Utf8ToString(out), store->TextBuffer(), leLF, encoding))
                    std::printf("  (the save failed)\n");
                samples.Add(Seconds(t), CpuNow() - cpu);
            }
            const Timing m = samples.Get();
            return std::vector<double>{m.Wall, m.Cpu};
        });
        const Timing iconv = BestRun(std::string("iconv -f UTF-16LE -t ") + iconvName + " '" + utf16 + "' > '" + out + "'");
        Report(name, v.size() == 2 ? Timing{v[0], v[1]} : Timing{}, std::string("iconv to ") + iconvName, iconv,
               "goal: at most 1.5x iconv");
    }

    // Replace all of a frequent word as the document form runs it: every match found by the editor's
    // search and the touched lines gathered in one pass, then one replacement of the hits in place in
    // the store (one undo step, re-wrapped). vim runs
    // :%s on the file (its open alone subtracted); sed streams the file. Then the first key typed at the
    // caret the replace left, at once and after half a second of the program's idle ticks: the replace
    // must not leave work that a key pays for.
    if (runs("replace")) {
        Samples allSamples, storeSamples;
        std::vector<double> keyAtOnce, keyAfterIdle;
        double hits = 0;
        for (int round = 0; round < 2 * Rounds; ++round) {
            const double idleMs = round % 2 ? 500 : 0;
            const auto v = InChild([&] {
                auto s = Open(path, measurer);
                const auto t = Clock::now();
                const double cpu = CpuNow();
                TSearch search;
                search.SetPattern(u"buffer");
                search.SetMatchCase(true);
                const int32_t length = s->GetTextLength();
                const char16_t* text = s->TextPtr(0);
                // The matches and their lines, handed to the store, which replaces them in place.
                std::vector<int32_t> lines;
                TReplaceHits found(u"memory");
                int32_t logical = 0, counted = 0;
                for (int32_t p, from = 0; (p = search.Find(text, length, from, length, true)) > 0;) {
                    const int32_t start = p - 1;
                    logical += static_cast<int32_t>(CountLF(text + counted, text + start));
                    counted = start;
                    if (lines.empty() || lines.back() != logical)
                        lines.push_back(logical);
                    found.Add(start, StringView(text + start, 6));
                    from = start + 6;
                }
                const auto count = static_cast<int32_t>(found.Count());
                const auto t2 = Clock::now();
                const double cpu2 = CpuNow();
                s->ReplaceHitsKeepMarks(std::move(found), lines, 2);
                const double wall = Seconds(t), wall2 = Seconds(t2);
                const double cpuAll = CpuNow() - cpu, cpuStore = CpuNow() - cpu2;
                IdleFor(*s, idleMs);
                std::vector<int32_t> widths;
                int64_t sum = 0;
                const auto k = Clock::now();
                TypeKey(*s, measurer, widths, sum);
                const double keyMs = Seconds(k) * 1000;
                if (sum == 0)
                    std::printf("  (nothing measured)\n");
                return std::vector<double>{wall, cpuAll, wall2, cpuStore, double(count), keyMs};
            });
            if (v.size() == 6) {
                allSamples.Add(v[0], v[1]);
                storeSamples.Add(v[2], v[3]);
                hits = v[4];
                (idleMs > 0 ? keyAfterIdle : keyAtOnce).push_back(v[5]);
            }
        }
        const Timing all = allSamples.Get(), store = storeSamples.Get();
        const std::string vimBase = "vim -u NONE -es ";
        const Timing vimReplace = BestRun(vimBase + "-c '%s/buffer/memory/g' -c 'q!' '" + path + "'");
        const Timing vimAlone = BestRun(vimBase + "-c 'q!' '" + path + "'");
        const Timing vim{std::max(vimReplace.Wall - vimAlone.Wall, 0.0), std::max(vimReplace.Cpu - vimAlone.Cpu, 0.0)};
        const Timing sed = BestRun("sed 's/buffer/memory/g' '" + path + "' > /dev/null");
        const std::string name = "replace all (" + std::to_string(static_cast<long long>(hits)) + " hits)";
        Report(name.c_str(), all, "vim :%s, open subtracted", vim, "goal: at most vim");
        Report("  the same", all, "sed s///g", sed, "goal: at most sed");
        Report("  of it the store's replace", store, "sed s///g", sed, "for comparison");
        const auto slowest = [](const std::vector<double>& v) {
            return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
        };
        std::printf("  first key after it          at once: median %6.2f ms, slowest %6.2f ms | after 0.5 s idle: "
                    "median %6.2f ms, slowest %6.2f ms (goal: within 16 ms)\n",
                    Median(keyAtOnce), slowest(keyAtOnce), Median(keyAfterIdle), slowest(keyAfterIdle));
    }

    // Exact search, every hit as find all runs it (the editor's search over the store's text), beside
    // grep -F -o writing its hits to a file (with its output on /dev/null grep stops at the first).
    const std::string hitsFile = folder + "/vesk-large-hits.txt";
    const auto grepHits = [&] {
        std::ifstream in(hitsFile);
        return static_cast<long long>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
    };
    for (const auto& [name, word, matchCase] :
         {std::tuple{"exact, rare phrase", "Morning King Testing", true},
          std::tuple{"exact, frequent Japanese word", "テキスト", true},
          std::tuple{"exact, ignore case", "something", false}}) {
        if (!runs("exact"))
            break;
        const auto v = InChild([&, word = word, matchCase = matchCase] {
            auto store = Open(path, measurer);
            TSearch search;
            search.SetPattern(Utf8ToString(word));
            search.SetMatchCase(matchCase);
            const int m = search.PatternLength();
            // Each round twice: in the text as opened, and after a key typed in the middle, where the
            // first read of the whole text (find all takes its address) moves the store's gap.
            Samples samples, gapSamples;
            double hits = 0;
            for (int i = 0; i < 2 * Rounds; ++i) {
                const bool gap = i % 2 == 1;
                if (gap) {
                    store->SetCaretOffset(store->GetTextLength() / 2);
                    store->SetAnchorOffset(store->GetTextLength() / 2);
                    store->ReplaceSelection(u" ", false);
                }
                const auto t = Clock::now();
                const double cpu = CpuNow();
                const int32_t length = store->GetTextLength();
                const char16_t* text = store->TextPtr(0);
                hits = 0;
                for (int p, from = 0; (p = search.Find(text, length, from, length, true)) > 0; from = p - 1 + m)
                    ++hits;
                (gap ? gapSamples : samples).Add(Seconds(t), CpuNow() - cpu);
            }
            const Timing med = samples.Get(), withGap = gapSamples.Get();
            return std::vector<double>{med.Wall, med.Cpu, hits, withGap.Wall, withGap.Cpu};
        });
        const std::string options = matchCase ? "-F -o" : "-F -i -o";
        const Timing grep = BestRun("grep " + options + " '" + word + "' '" + path + "' > '" + hitsFile + "'");
        if (v.size() != 5)
            continue;
        const std::string label = std::string(name) + " (" + std::to_string(static_cast<long long>(v[2])) + " hits)";
        Report(label.c_str(), Timing{v[0], v[1]},
               "grep " + options + " (" + std::to_string(grepHits()) + " hits)", grep, "goal: at most grep");
        Report("  after a key in the middle", Timing{v[3], v[4]}, "grep " + options, grep, "goal: at most grep");
    }

    // Regular expressions: each library's own search called in a loop (the least the binding can
    // cost), then the editor's binding, one search per match over the whole text as find next and
    // mark all run it, beside grep -P -o writing its hits to a file. The binding must find exactly
    // the matches of the direct loop.
    for (const char* pattern8 : {"\\b[A-Z][a-z]+ing\\b", "https?://\\S+", "[ぁ-ん]{3,}", "[一-龠]+"}) {
        if (!runs("regex"))
            break;
        const String pattern = Utf8ToString(pattern8);
        const Timing grep = BestRun(std::string("grep -P -o '") + pattern8 + "' '" + path + "' > '" + hitsFile + "'");
        const long long grepCount = grepHits();
        std::printf("regex %s: grep -P -o %lld hits\n", pattern8, grepCount);
        for (const bool onig : {false, true}) {
            const auto v = InChild([&] {
                auto store = Open(path, measurer);
                const int32_t length = store->GetTextLength();
                const char16_t* text = store->TextPtr(0);
                // The direct loop, with the options the binding compiles with.
                OnigLibrary& library = onig ? OnigurumaLibrary() : OnigmoLibrary();
                if (!library.Load())
                    return std::vector<double>{};
                void* reg = nullptr;
                if (library.New(&reg, pattern.data(), pattern.data() + pattern.size(), 0x40 | 0x100) != 0)
                    return std::vector<double>{};
                void* region = library.RegionNew();
                FindOnig = onig;
                auto regex = CreateRegEx();
                regex->Compile(pattern, true);
                if (!regex->GetCompiled())
                    return std::vector<double>{};
                Samples direct, bound;
                double directHits = 0, boundHits = 0;
                uint64_t directSum = 0, boundSum = 0; // positions and lengths, to compare the matches
                // The two loops take turns, so that a change of the machine's load falls on both.
                for (int i = 0; i < Rounds; ++i) {
                    auto t = Clock::now();
                    double cpu = CpuNow();
                    directHits = 0;
                    directSum = 0;
                    for (int64_t start = 0;;) {
                        if (library.Search(reg, text, text + length, text + start, text + length, region, 0) < 0)
                            break;
                        const int64_t at = library.Beg(region, 0) / 2, matched = library.End(region, 0) / 2 - at;
                        ++directHits;
                        directSum = directSum * 31 + static_cast<uint64_t>(at * 1000 + matched);
                        start = at + std::max<int64_t>(matched, 1);
                    }
                    direct.Add(Seconds(t), CpuNow() - cpu);
                    t = Clock::now();
                    cpu = CpuNow();
                    regex->SetSubject(text);
                    boundHits = 0;
                    boundSum = 0;
                    for (int start = 1; regex->Search(start, length, length, true, false, {});) {
                        ++boundHits;
                        boundSum = boundSum * 31 + static_cast<uint64_t>(int64_t{regex->GetMatchPos() - 1} * 1000 +
                                                                         regex->GetMatchLength());
                        start = regex->GetMatchPos() + std::max(regex->GetMatchLength(), 1);
                    }
                    bound.Add(Seconds(t), CpuNow() - cpu);
                }
                library.RegionFree(region);
                library.Free(reg);
                const Timing d = direct.Get(), b = bound.Get();
                return std::vector<double>{d.Wall, d.Cpu, b.Wall, b.Cpu, directHits, boundHits,
                                           directSum == boundSum ? 1.0 : 0.0};
            });
            const char* library = onig ? "Oniguruma" : "Onigmo";
            if (v.size() != 7) {
                std::printf("  %s: not available\n", library);
                continue;
            }
            const std::string directName = std::string("  ") + library + " direct loop (" +
                                           std::to_string(static_cast<long long>(v[4])) + " hits)";
            Report(directName.c_str(), Timing{v[0], v[1]}, "grep -P -o", grep, "the library's own speed");
            const std::string boundName = std::string("  ") + library + " binding (" +
                                          std::to_string(static_cast<long long>(v[5])) + " hits)";
            Report(boundName.c_str(), Timing{v[2], v[3]}, std::string(library) + " direct loop", Timing{v[0], v[1]},
                   "goal: at most 1.3x the direct loop");
            std::printf("  %s: binding and direct loop find %s\n", library,
                        v[6] == 1.0 && v[4] == v[5] ? "the same matches" : "DIFFERENT MATCHES");
            // A Japanese character class has no literal: the binding scans for its first units.
            const bool japaneseClass = static_cast<unsigned char>(pattern8[1]) >= 0x80;
            std::printf("  %s binding against grep -P -o: wall %.2f cpu %.2f (goal: at most %s)\n", library,
                        v[2] / grep.Wall, v[3] / grep.Cpu, japaneseClass ? "1.2x" : "3x");
        }
    }

    // Every file encoding: the text saved in it (what the encoding cannot hold becomes its default
    // character), opened into a store with that encoding chosen (feNone: detected, on the Shift_JIS
    // file) in a fresh process, beside iconv converting the same file to UTF-16LE as a user runs it;
    // the peak memory of each open against the UTF-16 text it gave.
    if (runs("encodings")) {
        std::string utf8Text;
        {
            std::ifstream in(path, std::ios::binary);
            utf8Text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const String text = Utf8ToString(utf8Text);
        utf8Text = std::string();
        // iconv's name of each encoding, indexed by TFileEncoding.
        static const char* const iconvNames[FileEncodingCount] = {
            "CP932",    "UTF-16LE", "UTF-16",   "UTF-16LE", "UTF-16BE", "UTF-16",    "UTF-16BE", "UTF-8",  "UTF-8",
            "UTF-8",    "UTF-7",    "CP1256",   "CP1257",   "CP1250",   "CP936",     "CP950",    "CP1251", "CP1253",
            "CP1255",   "EUC-JP-MS", "ISO-2022-JP", "CP932", "CP949",   "CP874",     "CP1254",   "CP1258", "CP1252",
        };
        const std::string encoded = folder + "/vesk-large-encoded.txt";
        std::printf("%-16s %8s | %-19s | %-19s | %-11s | %s\n", "encoding", "file MB", "open wall / cpu s",
                    "iconv wall / cpu s", "ratio w/cpu", "peak memory of the open");
        for (int e = 0; e < FileEncodingCount; ++e) {
            const auto encoding = static_cast<TFileEncoding>(e);
            const TFileEncoding saveAs = encoding == feNone ? feShiftJIS : encoding;
            if (!SaveTextFile(Utf8ToString(encoded), text, saveAs)) {
                std::printf("  (cannot save as encoding %d)\n", e);
                continue;
            }
            Run("cat '" + encoded + "' > /dev/null");
            Samples samples;
            double units = 0, lines = 0, peak = 1e18;
            for (int i = 0; i < Rounds; ++i) {
                const auto v = InChild([&] {
                    const long long before = StatusBytes("VmRSS:");
                    const auto t = Clock::now();
                    const double cpu = CpuNow();
                    TFileEncoding chosen = encoding;
                    bool failed = false, nulFound = false;
                    TTextBlock loaded =
                        LoadTextFileBlock(Utf8ToString(encoded), chosen, true, failed, nulFound, feUTF8NoBOM);
                    auto store = std::make_unique<TNotePadStrings>(&measurer);
                    store->LoadText(std::move(loaded));
                    const double seconds = Seconds(t);
                    return std::vector<double>{seconds, CpuNow() - cpu, double(StatusBytes("VmHWM:") - before),
                                               double(store->GetTextLength()), double(store->GetCount())};
                });
                if (v.size() == 5) {
                    samples.Add(v[0], v[1]);
                    peak = std::min(peak, v[2]);
                    units = v[3];
                    lines = v[4];
                }
            }
            const Timing open = samples.Get();
            const Timing iconv =
                BestRun(std::string("iconv -c -f ") + iconvNames[e] + " -t UTF-16LE '" + encoded + "' > /dev/null");
            std::ifstream size(encoded, std::ios::binary | std::ios::ate);
            const double fileBytes = static_cast<double>(size.tellg());
            const double lineIndex = lines * static_cast<double>(sizeof(TLine) + sizeof(PLine));
            const std::string name = std::to_string(e) + " " + iconvNames[e];
            std::printf("%-16s %8.1f | %7.3f / %7.3f   | %7.3f / %7.3f   | %5.2f %5.2f | %6.1f MB = %.2fx the UTF-16 "
                        "text (+ line index); load %s\n",
                        name.c_str(), fileBytes / 1e6, open.Wall, open.Cpu, iconv.Wall, iconv.Cpu,
                        open.Wall / iconv.Wall, open.Cpu / iconv.Cpu, peak / 1e6,
                        (peak - lineIndex) / std::max(units * 2, 1.0), LoadAverage().c_str());
            std::fflush(stdout);
        }
        std::remove(encoded.c_str());
    }

    if (runs("keep")) // the files stay for a profiler
        return 0;
    std::remove(path.c_str());
    std::remove(small.c_str());
    std::remove(utf16.c_str());
    std::remove(out.c_str());
    std::remove(hitsFile.c_str());
    return 0;
}
