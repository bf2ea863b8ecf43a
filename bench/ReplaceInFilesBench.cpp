// Replace in files of a frequent word in one large file, in both modes (strict: each match sees the
// replacements before it; single pass), through the worker as the document form runs it, up to the new
// text handed over for saving; beside sed -i s///g on a copy of the same file in the same run.
//   usage: ReplaceInFilesBench [folder=/tmp] [lines=200000]
#include "engine/language/GrepOwner.h"
#include "engine/language/GrepResults.h"
#include "engine/language/GrepThread.h"
#include "engine/language/FuzzyOptions.h"
#include "engine/text/SaveTextFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// The worker runs on this thread (Execute): its calls to the form run in place.
class InPlaceOwner : public TGrepOwner {
public:
    void Synchronize(const std::function<void()>& call) override { call(); }
};

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path folder = argc > 1 ? argv[1] : "/tmp";
    const int lines = argc > 2 ? std::atoi(argv[2]) : 200000;
    const fs::path file = folder / "ReplaceInFilesBench.txt", copy = folder / "ReplaceInFilesBench.sed.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < lines; ++i)
            out << "fox jumps \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E " << i << "\r\n";
    }
    const auto bytes = fs::file_size(file);
    std::printf("load %s; %d lines, %llu bytes, %d matches of \"fox\" replaced with \"wolf\"\n", LoadAverage().c_str(),
                lines, static_cast<unsigned long long>(bytes), lines);
    TFuzzyOptions fuzzy;
    fuzzy.SetDefault();
    for (const bool strict : {true, false}) {
        InPlaceOwner owner;
        TGrepResults results;
        TGrepThread worker(owner, u"fox", u"*.*", folder.u16string(), true, false, false, false, false, false, fuzzy,
                           feNone, true, u"wolf", strict, results);
        size_t replacedUnits = 0;
        worker.OnReplaced = [&](TGrepThread&, const String&, const String& text, TFileEncoding) {
            replacedUnits = text.size();
        };
        worker.FileList = {file.u16string()};
        const auto t0 = Clock::now();
        worker.Execute();
        std::printf("  %-12s %8.3f s (%zu units out)\n", strict ? "strict" : "single pass", Since(t0), replacedUnits);
    }
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
    const std::string command = "sed -i 's/fox/wolf/g' '" + copy.string() + "'";
    const auto t0 = Clock::now();
    const int status = std::system(command.c_str());
    std::printf("  %-12s %8.3f s (exit %d)\n", "sed -i", Since(t0), status);
    fs::remove(file);
    fs::remove(copy);
    return 0;
}
