// Search benchmark: the exact search (both cases) and the fuzzy search through 100 MB of text, and
// find in files over 5,000 files (500 MB), each beside grep on the same data in the same run.
//   usage: SearchBench [scratch-folder]     (default: the system's temporary folder)
#include "engine/language/GrepOwner.h"
#include "engine/language/GrepThread.h"
#include "engine/language/Search.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Each tree file is a slice of the one big text, and main takes its offset modulo TextBytes minus
// FileBytes, so FileBytes must stay the smaller of the two.
constexpr size_t TextBytes = 100u * 1024 * 1024;
constexpr int TreeFiles = 5000;
constexpr size_t FileBytes = 100u * 1024;
const char* const Pattern = "zqxjvkwpfbgh";     // 12 characters that the text never holds
const char* const PatternMixed = "ZqXjVkWpFbGh"; // the same for the case-insensitive runs

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
double MBps(size_t bytes, double seconds) { return static_cast<double>(bytes) / (1024.0 * 1024.0) / seconds; }

// Lines of English words (from the en_US spelling dictionary when present) with some Japanese,
// as text files usually are.
std::string MakeText(size_t bytes, std::mt19937& random)
{
    std::vector<std::string> words;
    std::ifstream dic("/usr/share/hunspell/en_US.dic");
    for (std::string line; std::getline(dic, line);) {
        // A dictionary line may carry affix flags after a slash, which are cut off; without a
        // slash, find gives npos and the whole line stays. The digit test below also drops the
        // entry count that opens such a file.
        const auto word = line.substr(0, line.find('/'));
        if (!word.empty() && word.find_first_of("0123456789") == std::string::npos)
            words.push_back(word);
    }
    // A missing or nearly empty dictionary leaves under 100 words, and the short built-in list
    // takes over.
    if (words.size() < 100)
        words = {"search", "text", "editor", "window", "line", "file", "find", "replace", "word", "match"};
    const char* japanese[] = {"日本語の文章", "検索", "置換", "ファイル", "テキストエディタ", "漢字", "かな"};
    std::string text;
    text.reserve(bytes + 200);
    while (text.size() < bytes) {
        std::string line;
        // The limit is drawn anew at each test, so a line ends once its size in bytes reaches a
        // fresh value from 60 to 89; its last word may run past that.
        while (line.size() < 60 + random() % 30) {
            if (random() % 12 == 0)
                line += japanese[random() % std::size(japanese)];
            else
                line += words[random() % words.size()];
            line += ' ';
        }
        // The trailing space becomes the line end. A line is never empty here, since the lowest
        // limit is 60.
        line.back() = '\n';
        text += line;
    }
    // The last line usually overshoots, so the text is cut to the exact size and its last byte
    // made a line end.
    text.resize(bytes);
    text.back() = '\n';
    return text;
}

void WriteFile(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs a shell command and returns (seconds, its output).
std::pair<double, std::string> Run(const std::string& command)
{
    // The time covers the shell's start, the command and its exit, because pclose waits for it.
    // The exit status is dropped: grep reports 1 when nothing matches, which is the expected case
    // for the big text.
    const auto t0 = Clock::now();
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0)
            output.append(buf, n);
        pclose(p);
    }
    return {Seconds(t0, Clock::now()), output};
}

template <typename F>
double Best(int runs, F&& f)
{
    // The fastest run counts, as the one least disturbed by other load. The start value only has
    // to exceed a real run.
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best;
}

// The document form's part: a queue that the workers' synchronised calls wait in.
class BenchOwner : public TGrepOwner {
public:
    // Called on a worker's thread. It queues the call and blocks until Pump has run it on the main
    // thread. The queue holds only a pointer to the promise on this stack frame, so the wait must
    // not be removed or given a time limit.
    void Synchronize(const std::function<void()>& call) override
    {
        std::promise<void> done;
        auto ran = done.get_future();
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FQueue.push_back({call, &done});
        }
        FWake.notify_all();
        ran.wait();
    }
    void Pump(const std::vector<std::unique_ptr<TGrepThread>>& workers)
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(FMutex);
            // A worker that ends does not signal FWake, so the wait gives up after 1 ms and
            // Finished is polled below.
            FWake.wait_for(lock, std::chrono::milliseconds(1), [&] { return !FQueue.empty(); });
            if (!FQueue.empty()) {
                // A copy, not a reference, because pop_front destroys the queue's entry. The lock
                // is released before the call runs, so other workers can queue theirs meanwhile.
                auto item = FQueue.front();
                FQueue.pop_front();
                lock.unlock();
                item.first();
                item.second->set_value();
                continue;
            }
            // Reached only with an empty queue and the lock still held. A worker with a call
            // waiting is blocked in Synchronize and so not finished, which means leaving here
            // strands no call.
            if (std::all_of(workers.begin(), workers.end(), [](const auto& w) { return w->Finished(); }))
                break;
        }
        for (auto& w : workers)
            w->WaitFor();
    }

private:
    // Guards FQueue, which the workers fill and Pump empties in order of arrival.
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::pair<std::function<void()>, std::promise<void>*>> FQueue;
};

} // namespace

int main(int argc, char** argv)
{
    const fs::path root = (argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path()) / "vesk-search-bench";
    fs::create_directories(root);
    // The fixed seed gives the same text on each run with the same word list, so results can be
    // compared.
    std::mt19937 random(2024);

    // --- One 100 MB text ---
    const std::string bytes = MakeText(TextBytes, random);
    const fs::path big = root / "big.txt";
    WriteFile(big, bytes);
    const String text = Utf8ToString(bytes);
    // UTF-16 never needs more units than UTF-8 has bytes, so 100 MB of text fits an int.
    const int n = static_cast<int>(text.size());
    std::printf("text: %.0f MB (%d UTF-16 units), pattern \"%s\" (absent)\n", static_cast<double>(bytes.size()) / 1048576.0, n, Pattern);

    TSearch search;
    TFuzzyOptions options;
    options.SetDefault();
    search.SetFuzzyOptions(options);
    search.SetWholeWord(false);
    // Sums what the searches return. The pattern is absent, so it should stay 0; anything else
    // makes the exit code 1.
    int found = 0;
    for (bool matchCase : {true, false}) {
        search.SetMatchCase(matchCase);
        search.SetPattern(Utf8ToString(matchCase ? Pattern : PatternMixed));
        const double ours = Best(3, [&] { found += search.Find(text.c_str(), n, 0, n, true); });
        const std::string grep = std::string("grep ") + (matchCase ? "" : "-i ") + "-F -c " +
                                 (matchCase ? Pattern : PatternMixed) + " '" + big.string() + "'";
        Run(grep); // warm the cache
        double grepTime = 1e9;
        for (int i = 0; i < 3; ++i)
            grepTime = std::min(grepTime, Run(grep).first);
        // Both speeds are per UTF-8 byte of the file, though the search reads UTF-16. The ratio is
        // grep's time over ours: above 1, ours is faster.
        std::printf("exact, %s: %8.0f MB/s   (%s: %8.0f MB/s; ratio %.2f)\n",
                    matchCase ? "match case " : "ignore case", MBps(bytes.size(), ours), grep.substr(0, 16).c_str(),
                    MBps(bytes.size(), grepTime), grepTime / ours);
    }

    search.SetMatchCase(false);
    search.SetPattern(Utf8ToString(Pattern));
    int length = 0;
    const double fuzzy = Best(2, [&] { found += search.FindFuzzy(text.c_str(), n, 0, n, true, length); });
    std::printf("fuzzy, default options (folded length %d, %d edits allowed): %8.0f MB/s\n", search.FoldedLength(),
                search.AllowedErrors(), MBps(bytes.size(), fuzzy));

    // --- A tree of 5,000 files of 100 KB ---
    const fs::path tree = root / "tree";
    std::vector<String> files;
    size_t treeBytes = 0;
    int planted = 0;
    for (int i = 0; i < TreeFiles; ++i) {
        const fs::path dir = tree / std::string("d").append(std::to_string(i / 100));
        fs::create_directories(dir);
        const fs::path file = dir / std::string("f").append(std::to_string(i)).append(".txt");
        // The factor spreads the slices over the text: file 1 starts at 506,816, and file 207
        // wraps round to 155,712. The modulus leaves room for a full slice, and the cast comes
        // first because the product outgrows a 32-bit int for the later files.
        const size_t at = (static_cast<size_t>(i) * 7919 * 64) % (bytes.size() - FileBytes);
        std::string slice = bytes.substr(at, FileBytes);
        if (i % 10 == 0) { // one hit in every tenth file
            // Overwrites as many bytes as it inserts, so the slice keeps its size. 500 of the
            // 5,000 files get a hit.
            slice.replace(FileBytes / 2, std::strlen(Pattern), Pattern);
            ++planted;
        }
        // Files left by an earlier run are kept when their size matches; the contents are not
        // compared.
        if (!fs::exists(file) || fs::file_size(file) != slice.size())
            WriteFile(file, slice);
        treeBytes += slice.size();
        files.push_back(file.u16string());
    }
    const std::string grepTree = std::string("grep -r -F -c ") + Pattern + " '" + tree.string() + "'";
    // An untimed pass that brings the tree into the file cache, so that grep and the workers both
    // read it warm.
    Run(grepTree);
    double grepTreeTime = 1e9;
    for (int i = 0; i < 3; ++i)
        grepTreeTime = std::min(grepTreeTime, Run(grepTree).first);

    // hardware_concurrency may return 0 when the number is unknown.
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    constexpr int maxThreads = 4; // the "MaxThreads" setting's start value
    const int workers = std::max(1, std::min({processors, maxThreads, static_cast<int>(files.size())}));
    int results = 0;
    const double grepInFiles = Best(3, [&] {
        // Owner and lists are declared before the threads and so destroyed after them. Each run
        // builds all three anew, which keeps counts from adding up.
        BenchOwner owner;
        owner.TotalCount = static_cast<int32_t>(files.size());
        // Sized once, so the element handed to each worker keeps its address; no two workers share
        // a list.
        std::vector<TGrepResults> lists(static_cast<size_t>(workers));
        std::vector<std::unique_ptr<TGrepThread>> threads;
        // Rounded up so that no file is left over. With 3 workers the chunk is 1,667 and the last
        // range, 3,334 to 5,001, is clamped to 5,000.
        const size_t chunk = (files.size() + workers - 1) / workers;
        for (int w = 0; w < workers; ++w) {
            auto t = std::make_unique<TGrepThread>(owner, Utf8ToString(Pattern), u"*.txt", tree.u16string(), true,
                                                   true, false, false, false, false, options, feNone, false,
                                                   String(), false, lists[w]);
            const size_t from = std::min(files.size(), chunk * w), to = std::min(files.size(), chunk * (w + 1));
            t->FileList.assign(files.begin() + from, files.begin() + to);
            threads.push_back(std::move(t));
        }
        for (auto& t : threads)
            t->Start();
        // Has to follow the starts on this thread: a worker's synchronised call waits until Pump
        // runs it. The count is read after all workers are joined.
        owner.Pump(threads);
        results = owner.FoundCount();
    });
    // Here the ratio is our time over grep's, the other way round from the exact search: below 1,
    // ours is faster.
    std::printf("find in files, %d files (%.0f MB), %d workers: %.2f s, %d result lines (%d planted)   "
                "(grep -r -F -c: %.2f s; ratio %.2f)\n",
                TreeFiles, static_cast<double>(treeBytes) / 1048576.0, workers, grepInFiles, results, planted, grepTreeTime,
                grepInFiles / grepTreeTime);
    return found == 0 ? 0 : 1;
}
