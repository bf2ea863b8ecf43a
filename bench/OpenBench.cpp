// The engine's open of a given file: the loader alone, and the loader with the text store taking the
// text over; medians of wall and processor time. Built natively and for Windows, so that
// bench/windows/document-bench.sh runs both on the file DocumentBench wrote, under Wine and natively.
//   usage: OpenBench file [rounds=5] [encoding=0: detected; else a TFileEncoding value]
#include "bench/Median.h"
#include "bench/TableMeasurer.h"
#include "engine/text/LoadTextFile.h"
#include "engine/text/NotePadStrings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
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

} // namespace

namespace {

int Run(const String& name, int rounds, TFileEncoding chosen)
{
    const auto measurer = std::make_unique<TableMeasurer>();
    std::vector<double> loadWall, loadCpu, openWall, openCpu;
    int64_t textUnits = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const bool store : {false, true}) {
            const double wall = Now(), cpu = CpuNow();
            TFileEncoding encoding = chosen;
            bool failed = false, nulls = false;
            TTextBlock text = LoadTextFileBlock(name, encoding, true, failed, nulls, feUTF8NoBOM);
            if (failed) {
                std::fprintf(stderr, "cannot open %s\n", StringToUtf8(name).c_str());
                return 1;
            }
            textUnits = text.Size();
            if (store) {
                TNotePadStrings strings(measurer.get());
                strings.LoadText(std::move(text)); // as a document opens a file
                openWall.push_back(Now() - wall);
                openCpu.push_back(CpuNow() - cpu);
            } else {
                loadWall.push_back(Now() - wall);
                loadCpu.push_back(CpuNow() - cpu);
            }
        }
    }
    // The least an open of this text costs in fresh memory: a block the size of its UTF-16 text
    // written once a page at a time (natively the loader asks for large pages; Wine offers none).
    std::vector<double> touchWall, touchCpu;
    for (int round = 0; round < rounds; ++round) {
        const size_t bytes = static_cast<size_t>(textUnits) * 2;
        const double wall = Now(), cpu = CpuNow();
        const auto block = std::make_unique_for_overwrite<char[]>(bytes);
        for (size_t at = 0; at < bytes; at += 4096)
            block[at] = 1;
        touchWall.push_back(Now() - wall);
        touchCpu.push_back(CpuNow() - cpu);
        if (bytes > 0 && block[0] != 1)
            std::printf("(the block was not written)\n");
    }
#ifdef _WIN32
    const char* build = "Windows build";
#else
    const char* build = "native";
#endif
    std::printf("%s engine, loader alone:          wall %.3f s  cpu %.3f s (median of %d)\n", build,
                Median(loadWall), Median(loadCpu), rounds);
    std::printf("%s engine, open to a ready store: wall %.3f s  cpu %.3f s (median of %d)\n", build,
                Median(openWall), Median(openCpu), rounds);
    std::printf("%s, fresh memory of the text's size written a page at a time: wall %.3f s  cpu %.3f s\n", build,
                Median(touchWall), Median(touchCpu));
    return 0;
}

} // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: OpenBench file [rounds=5] [encoding=0]\n");
        return 2;
    }
    String name;
    for (const wchar_t* c = argv[1]; *c; ++c)
        name += static_cast<char16_t>(*c);
    return Run(name, argc > 2 ? std::max(1, static_cast<int>(std::wcstol(argv[2], nullptr, 10))) : 5,
               static_cast<TFileEncoding>(argc > 3 ? std::wcstol(argv[3], nullptr, 10) : 0));
}
#else
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: OpenBench file [rounds=5] [encoding=0]\n");
        return 2;
    }
    return Run(Utf8ToString(argv[1]), argc > 2 ? std::max(1, std::atoi(argv[2])) : 5,
               static_cast<TFileEncoding>(argc > 3 ? std::atoi(argv[3]) : 0));
}
#endif
