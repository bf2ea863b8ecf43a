// The engine's open of a given file natively, as the Windows DocumentBench measures it under Wine: the
// loader alone, and the loader with the text store taking the text over; medians of wall and processor
// time. bench/windows/document-bench.sh runs it on the file DocumentBench wrote.
//   usage: OpenBench file [rounds=5]
#include "bench/TableMeasurer.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/NotePadStrings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: OpenBench file [rounds=5]\n");
        return 2;
    }
    const String name = Utf8ToString(argv[1]);
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto measurer = std::make_unique<TableMeasurer>();
    std::vector<double> loadWall, loadCpu, openWall, openCpu;
    for (int round = 0; round < rounds; ++round) {
        for (const bool store : {false, true}) {
            const double wall = Now(), cpu = CpuNow();
            TFileEncoding encoding = feNone;
            bool failed = false, nulls = false;
            TTextBlock text = LoadTextFileBlock(name, encoding, true, failed, nulls, feUTF8NoBOM);
            if (failed) {
                std::fprintf(stderr, "cannot open %s\n", argv[1]);
                return 1;
            }
            if (store) {
                TNotePadStrings strings(measurer.get());
                strings.SetText(std::move(text));
                strings.ClearUndo();
                openWall.push_back(Now() - wall);
                openCpu.push_back(CpuNow() - cpu);
            } else {
                loadWall.push_back(Now() - wall);
                loadCpu.push_back(CpuNow() - cpu);
            }
        }
    }
    std::printf("native engine, loader alone:          wall %.3f s  cpu %.3f s (median of %d)\n", Median(loadWall),
                Median(loadCpu), rounds);
    std::printf("native engine, open to a ready store: wall %.3f s  cpu %.3f s (median of %d)\n", Median(openWall),
                Median(openCpu), rounds);
    return 0;
}
