// Replace all of a frequent word in a large text as the document form runs it (the document's search
// on an open document: every match found, the new text built, one change of the store), beside
// vim -u NONE -es running :%s and sed s///g on the same file in the same run. Each strategy is timed:
// by line (the default for a word), from the original (replace-strict off) and in a copy (a regular
// expression); then the step's undo and redo, and the first key typed after it. Medians of the rounds,
// with the load average at the start of each set.
//   usage: ReplaceAllBench [folder=/tmp] [megabytes=100] [rounds=5] [parts=locvs]
// parts picks what runs: l by line, o from the original, c in a copy, v vim, s sed (one part alone is
// what a profiler wants to see); k keeps the generated file. The Windows build runs under Wine without
// vim or sed: bench/windows/replace-bench.sh runs it and then both on the same file.
#include "app/document/tests/SearchTestHost.h"
#include "app/document/tests/StoreFindPane.h"
#include "base/String.h"
#include "bench/Median.h"
#include "bench/TableMeasurer.h"
#include "engine/text/LoadTextFile.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

#ifdef _WIN32
// Processor seconds (user and kernel) of this process.
double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return double((uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}
#else
// Processor seconds (user and system) of this process or of its finished children.
double CpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
#endif

// Wall and processor times of the rounds; their medians are reported, the machine being shared.
struct Timing {
    std::vector<double> Walls, Cpus;
    void Keep(double wall, double cpu)
    {
        Walls.push_back(wall);
        Cpus.push_back(cpu);
    }
    double Wall() const { return Median(Walls); }
    double Cpu() const { return Median(Cpus); }
};

// The one-minute load average, as the set starts.
std::string LoadAverage()
{
    std::string load = "?";
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        char buf[64] = {};
        if (std::fgets(buf, sizeof buf, f))
            load.assign(buf, std::strcspn(buf, " "));
        std::fclose(f);
    }
    return load;
}

// Lines of 40 to 200 bytes from a word pool with Japanese words; "buffer" is the frequent word.
void WriteText(const std::string& path, size_t bytes)
{
    static const char* const words[] = {"the",  "store", "text",   "日本語", "buffer", "line", "テキスト",
                                        "undo", "edit",  "caret",  "検索",   "window", "value", "memory",
                                        "and",  "of",    "置換",   "string", "total",  "file"};
    std::string text;
    text.reserve(bytes + 256);
    uint32_t seed = 2026;
    const auto next = [&] { return (seed = seed * 1664525 + 1013904223) >> 8; };
    while (text.size() < bytes) {
        const size_t end = text.size() + 40 + next() % 160;
        while (text.size() < end) {
            text += words[next() % std::size(words)];
            text += ' ';
        }
        text += '\n';
    }
    std::ofstream(path, std::ios::binary) << text;
}

#ifndef _WIN32
Timing Command(const std::string& command, int rounds)
{
    Timing times;
    for (int i = 0; i < rounds; ++i) {
        const double cpu = CpuSeconds(RUSAGE_CHILDREN);
        const auto t = Clock::now();
        if (std::system(command.c_str()) != 0)
            std::printf("  (command failed: %s)\n", command.c_str());
        times.Keep(Seconds(t), CpuSeconds(RUSAGE_CHILDREN) - cpu);
    }
    return times;
}
#endif

void Print(const char* what, const Timing& t)
{
    std::printf("  %-44s %7.3f s wall %7.3f s cpu\n", what, t.Wall(), t.Cpu());
}

void PrintMs(const char* what, const Timing& t)
{
    std::vector<double> walls = t.Walls;
    std::sort(walls.begin(), walls.end());
    std::printf("  %-44s %7.2f ms wall, slowest %7.2f ms\n", what, t.Wall() * 1000, walls.empty() ? 0 : walls.back() * 1000);
}

} // namespace

int Run(const std::vector<std::string>& args)
{
    const std::string folder = args.size() > 1 ? args[1] : "/tmp";
    const size_t megabytes = args.size() > 2 ? std::strtoul(args[2].c_str(), nullptr, 10) : 100;
    const int rounds = args.size() > 3 ? std::atoi(args[3].c_str()) : 5;
    const std::string parts = args.size() > 4 ? args[4] : "locvs";
    const std::string path = folder + "/vesk-replace-bench.txt";
    WriteText(path, megabytes << 20);

    // Each round opens the file as the program does (the loaded text keeps its spare room in the store).
    const auto load = [&](bool& failed) {
        TFileEncoding encoding = feUTF8;
        bool nul = false;
        return LoadTextFile(Utf8ToString(path), encoding, false, failed, nul, feNone);
    };
    bool failed = false;
    const size_t units = load(failed).size();
    if (failed) {
        std::printf("cannot read %s\n", path.c_str());
        return 1;
    }
    TableMeasurer measurer;
    TNotePadStrings store(&measurer);
    TStorePane pane(store);
    TRecordingHost host(pane);
    TDocumentSearch search(host);
    std::printf("replace all of \"buffer\" in %zu MB (%zu UTF-16 units), medians of %d:\n", megabytes, units, rounds);

    struct Strategy {
        char Part;
        const char* Name;
        bool Strict, RegEx;
    } strategies[] = {
        {'l', "by line (strict, the default for a word)", true, false},
        {'o', "from the original (replace-strict off)", false, false},
        {'c', "in a copy (regular expression)", true, true},
    };
    for (const Strategy& strategy : strategies) {
        if (parts.find(strategy.Part) == std::string::npos)
            continue;
        Timing ours, inStore, undo, redo, key;
        int32_t count = 0;
        const std::string loadAverage = LoadAverage();
        for (int i = 0; i < rounds; ++i) {
            store.SetText(load(failed));
            store.ClearUndo();
            TSearchSettings& o = host.Options;
            o.FindText = strategy.RegEx ? u"buf+er" : u"buffer";
            o.ReplaceText = u"memory";
            o.FindMatchCase = true;
            o.FindRegEx = strategy.RegEx;
            o.ReplaceStrict = strategy.Strict;
            pane.ReplaceSeconds = 0;
            const double cpu = CpuSeconds();
            const auto t = Clock::now();
            count = search.ReplaceAll();
            ours.Keep(Seconds(t), CpuSeconds() - cpu);
            inStore.Keep(pane.ReplaceSeconds, pane.ReplaceSeconds);
            // The first key at the caret the replace left, as the editor types it; then the key and the
            // replace-all are undone one step each, and the replace-all redone.
            const auto k = Clock::now();
            store.BeginUpdate();
            store.ReplaceSelection(u"x", false);
            store.WrapDirty();
            store.EndUpdate();
            key.Keep(Seconds(k), 0);
            store.Undo();
            const double undoCpu = CpuSeconds();
            const auto u = Clock::now();
            store.Undo();
            undo.Keep(Seconds(u), CpuSeconds() - undoCpu);
            const double redoCpu = CpuSeconds();
            const auto r = Clock::now();
            store.Redo();
            redo.Keep(Seconds(r), CpuSeconds() - redoCpu);
        }
        std::printf("  %d replacements (load average %s)\n", count, loadAverage.c_str());
        Print(strategy.Name, ours);
        Print("  of it the store's replace (one change)", inStore);
        Print("  its undo (one step)", undo);
        Print("  its redo", redo);
        PrintMs("  the first key after it", key);
    }

    const bool keep = parts.find('k') != std::string::npos;
#ifndef _WIN32
    if (parts.find('s') != std::string::npos) {
        std::printf("  (load average %s)\n", LoadAverage().c_str());
        Print("sed s///g, its output to /dev/null", Command("sed 's/buffer/memory/g' '" + path + "' > /dev/null", rounds));
    }
    if (parts.find('v') != std::string::npos) {
        const std::string vim = "vim -u NONE -i NONE -es ";
        const Timing open = Command(vim + "-c 'q!' '" + path + "'", rounds);
        const Timing replace = Command(vim + "-c '%s/buffer/memory/g' -c 'q!' '" + path + "'", rounds);
        Print("vim: open and :%s", replace);
        Print("vim: open alone", open);
        Print("vim: :%s (the difference)",
              Timing{{std::max(replace.Wall() - open.Wall(), 0.0)}, {std::max(replace.Cpu() - open.Cpu(), 0.0)}});
    }
#endif
    if (!keep)
        std::remove(path.c_str());
    FreeSearchEngines();
    return 0;
}

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i)
        args.push_back(StringToUtf8(reinterpret_cast<const char16_t*>(argv[i])));
    return Run(args);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv, argv + argc)); }
#endif
