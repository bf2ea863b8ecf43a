// Loading and saving a 100 MB Japanese-and-ASCII text in UTF-8 and Shift_JIS, against iconv converting
// the same bytes (best of three runs each), and the peak memory of a load.
// Usage: EncodingBench [folder] [megabytes]
#include "engine/text/LoadTextFile.h"
#include "engine/text/SaveTextFile.h"

#include "base/CodePage.h"

#include <iconv.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Generates one mixed text and saves it in both encodings with SaveTextFile; those two files then
// feed the timed loads, the iconv reference and the memory measurement. Timings come from a steady
// clock, so only differences between two readings mean anything. Peak memory is taken by starting
// the program again with --load-peak, because this process already holds the text and has loaded
// it several times. The sample files must therefore stay until the end.
double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Peak and current resident memory of this process, in bytes.
long long StatusBytes(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    // A matching line looks like "VmRSS:   2048 kB": atoll skips the blanks after the key and
    // stops at the unit, and 2048 * 1024 gives 2097152 bytes.
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(key)) * 1024;
    return 0;
}

// Repeats the six lines in turn until their UTF-8 size reaches the target, so the text ends on a
// whole line and overshoots by less than one. The Shift_JIS file comes out smaller, as a kanji
// takes two bytes there instead of three.
String MakeText(size_t targetBytesUtf8)
{
    const String lines[] = {
        U("吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。\r\n"),
        U("    if (value > 0) { total += value; } // 合計に加える\r\n"),
        U("何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。\r\n"),
        U("2024-05-01 12:34:56 INFO  server started on port 8080, ｶﾀｶﾅ ok\r\n"),
        U("吾輩はここで始めて人間というものを見た。しかもあとで聞くとそれは書生という人間中で一番獰悪な種族であったそうだ。\r\n"),
        U("The quick brown fox jumps over the lazy dog. 0123456789\r\n"),
    };
    String text;
    size_t bytes = 0, i = 0;
    while (bytes < targetBytesUtf8) {
        const String& line = lines[i++ % std::size(lines)];
        text += line;
        bytes += StringToUtf8(line).size();
    }
    return text;
}

std::string ReadAll(const std::string& path)
{
    // Opened at its end, so that tellg gives the size; the position must go back to 0 before the
    // read.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// iconv converting a whole buffer in one call, as a program that converts files would.
size_t IconvConvert(const char* to, const char* from, const std::string& in, std::string& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return 0;
    // The worst growth is ASCII to UTF-16, where 1 byte becomes 2; UTF-16 to UTF-8 turns 2 bytes
    // into at most 3.
    out.resize(in.size() * 2 + 16); // enough for every direction measured here
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv has lowered dstLeft by what it wrote, so this cuts off the unused tail.
    out.resize(out.size() - dstLeft);
    return out.size();
}

// Runs in the child process and prints two numbers that main reads back with fscanf, so the two
// formats must stay alike. VmHWM is the highest resident size the process has reached; subtracting
// what was resident before the load leaves the load's own share.
int LoadPeakChild(const std::string& path)
{
    const long long before = StatusBytes("VmRSS:");
    TFileEncoding encoding = feNone;
    bool failed = false, nulFound = false;
    const String text = LoadTextFile(Utf8ToString(path), encoding, true, failed, nulFound, feUTF8NoBOM);
    const long long peak = StatusBytes("VmHWM:") - before;
    std::printf("%lld %zu\n", peak, text.size());
    return failed ? 1 : 0;
}

// The reference is iconv doing the same job: reading the file and converting it (load), or converting
// the text and writing the file (save).
constexpr int Rounds = 3; // each figure is the best of three runs, for ours and for iconv alike

// A ratio below 1 means ours is faster: 0.050 s against 0.100 s prints 0.50.
void Report(const char* what, double ours, double reference)
{
    std::printf("%-34s %7.3f s   iconv %7.3f s   ratio %.2f\n", what, ours, reference, ours / reference);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the folder is read from argv[1], or the child would take "--load-peak" for
    // a folder and run the whole benchmark.
    if (argc == 3 && std::strcmp(argv[1], "--load-peak") == 0)
        return LoadPeakChild(argv[2]);
    const std::string folder = argc > 1 ? argv[1] : "/tmp";
    const double megabytes = argc > 2 ? std::atof(argv[2]) : 100;
    const std::string utf8Path = folder + "/vesk-bench-utf8.txt", sjisPath = folder + "/vesk-bench-sjis.txt";

    const String text = MakeText(static_cast<size_t>(megabytes * 1e6));
    if (!SaveTextFile(Utf8ToString(utf8Path), text, feUTF8NoBOM) || !SaveTextFile(Utf8ToString(sjisPath), text, feShiftJIS)) {
        std::fprintf(stderr, "cannot write the sample files in %s\n", folder.c_str());
        return 1;
    }
    const std::string utf8 = ReadAll(utf8Path), sjis = ReadAll(sjisPath);
    std::printf("text: %zu UTF-16 units; UTF-8 file %.1f MB, Shift_JIS file %.1f MB\n", text.size(), static_cast<double>(utf8.size()) / 1e6,
                static_cast<double>(sjis.size()) / 1e6);

    for (const auto& [name, path, iconvName, encodingWanted] :
         {std::tuple{"load UTF-8 with detection", utf8Path, "UTF-8", feUTF8NoBOM},
          std::tuple{"load Shift_JIS with detection", sjisPath, "CP932", feShiftJIS}}) {
        double ours = 1e9, reference = 1e9, read = 1e9;
        for (int round = 0; round < Rounds; ++round) {
            double t = Now();
            TFileEncoding encoding = feNone;
            bool failed = false, nulFound = false;
            const String loaded = LoadTextFile(Utf8ToString(path), encoding, true, failed, nulFound, feUTF8NoBOM);
            // The time is taken before the comparison below, which would otherwise count as
            // loading.
            ours = std::min(ours, Now() - t);
            if (loaded != text || encoding != encodingWanted)
                std::printf("  (%s: the loaded text differs!)\n", name);
            t = Now();
            const std::string raw = ReadAll(path);
            const double readTime = Now() - t;
            std::string converted;
            IconvConvert("UTF-16LE", iconvName, raw, converted);
            const double total = Now() - t;
            // The read time is kept from the same round as the best total, so that reference -
            // read is the conversion time of one real round; separate minimums could mix two
            // rounds.
            if (total < reference)
                reference = total, read = readTime;
        }
        Report(name, ours, reference);
        std::printf("  (iconv: %.3f s reading the file, %.3f s converting)\n", read, reference - read);
    }

    for (const auto& [name, encoding, iconvName] :
         {std::tuple{"save UTF-8", feUTF8NoBOM, "UTF-8"}, std::tuple{"save Shift_JIS", feShiftJIS, "CP932"}}) {
        const std::string out = folder + "/vesk-bench-save.txt";
        // The UTF-16 bytes for iconv are laid out before the timing starts, two per unit.
        const std::string utf16(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        double ours = 1e9, reference = 1e9;
        bool ok = true;
        for (int round = 0; round < Rounds; ++round) {
            double t = Now();
            // The call stands before "&& ok" so that it runs in every round; the other way round,
            // one failure would skip the later saves and time nothing.
            ok = SaveTextFile(Utf8ToString(out), text, encoding) && ok;
            ours = std::min(ours, Now() - t);
            t = Now();
            std::string converted;
            IconvConvert(iconvName, "UTF-16LE", utf16, converted);
            // The temporary stream closes at the end of this statement, so flushing it falls
            // within the measured time.
            std::ofstream(out, std::ios::binary).write(converted.data(), static_cast<std::streamsize>(converted.size()));
            reference = std::min(reference, Now() - t);
        }
        Report(name, ours, reference);
        if (!ok)
            std::printf("  (%s failed)\n", name);
        std::remove(out.c_str());
    }

    // Peak memory of a load in a fresh process: file size plus twice the decoded size at most.
    for (const auto& [name, path] : {std::pair{"UTF-8", utf8Path}, std::pair{"Shift_JIS", sjisPath}}) {
        // The quotes keep a program path or folder with blanks in one piece for the shell.
        const std::string command = std::string("'") + argv[0] + "' --load-peak '" + path + "'";
        FILE* child = popen(command.c_str(), "r");
        long long peak = 0;
        size_t units = 0;
        if (!child || std::fscanf(child, "%lld %zu", &peak, &units) != 2) {
            std::printf("peak memory of the %s load: not measured\n", name);
            continue;
        }
        pclose(child);
        const double fileSize = static_cast<double>(path == utf8Path ? utf8.size() : sjis.size());
        // Two bytes per unit, twice: a 100 MB file decoding to 40 million units gives 100 + 160 =
        // 260 MB. The limit is only printed beside the peak; exceeding it does not change the exit
        // code.
        const double limit = fileSize + 2.0 * 2.0 * static_cast<double>(units);
        std::printf("peak memory of the %-9s load: %7.1f MB   limit %7.1f MB (file + 2 x decoded)\n", name, static_cast<double>(peak) / 1e6,
                    limit / 1e6);
    }
    std::remove(utf8Path.c_str());
    std::remove(sjisPath.c_str());
    return 0;
}
