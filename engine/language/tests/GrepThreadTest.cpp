// The find-and-replace-in-files worker: the files read ahead of it, result lines in their exact form,
// the open-failure line, both replace modes (line endings kept per line), termination without partial
// results, and events that run on the UI thread while workers share the form's counters.
#include "TestFolder.h"

#include "base/Exception.h"
#include "engine/language/GrepOwner.h"
#include "engine/language/GrepThread.h"
#include "engine/language/Search.h"

#include "engine/text/SaveTextFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#endif

#include "base/ThreadPriority.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace {

// A document form stand-in: Synchronize hands the call to the test's thread and waits for it.
class TestOwner : public TGrepOwner {
public:
    void Synchronize(const std::function<void()>& call) override
    {
        if (std::this_thread::get_id() == FUiThread) {
            call();
            return;
        }
        if (!CurrentThreadBelowNormal())
            NormalPriorityCalls = true;
        std::promise<void> done;
        auto ran = done.get_future();
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FQueue.push_back({call, &done});
        }
        FWake.notify_all();
        ran.wait();
    }
    // With Queued set, queued calls wait in line with the synchronised ones without holding the worker.
    void Queue(std::function<void()> call) override
    {
        if (!Queued) {
            Synchronize(call);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FQueue.push_back({std::move(call), nullptr});
        }
        FWake.notify_all();
    }
    bool Queued = false;

    // Runs queued calls on this (the UI) thread until every worker has ended.
    void Pump(const std::vector<TGrepThread*>& workers)
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(FMutex);
            FWake.wait_for(lock, std::chrono::milliseconds(5), [&] { return !FQueue.empty(); });
            if (!FQueue.empty()) {
                auto item = FQueue.front();
                FQueue.pop_front();
                lock.unlock();
                EXPECT_EQ(std::this_thread::get_id(), FUiThread);
                item.first();
                if (item.second)
                    item.second->set_value();
                continue;
            }
            bool all = true;
            for (auto* w : workers)
                all = all && w->Finished();
            if (all)
                break;
        }
        for (auto* w : workers)
            w->WaitFor();
    }

    // A worker asked for a call while running at normal priority.
    std::atomic<bool> NormalPriorityCalls{false};

private:
    std::thread::id FUiThread = std::this_thread::get_id();
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<std::pair<std::function<void()>, std::promise<void>*>> FQueue;
};

struct Options {
    bool regEx = false, matchCase = true, wholeWord = false, fileNamesOnly = false, fuzzy = false;
    TFileEncoding encoding = feNone;
};

// A worker's result text as its lines; every line must end with its LF.
std::vector<String> Lines(const TGrepResults& results)
{
    const String text = results.Text();
    std::vector<String> lines;
    size_t start = 0;
    for (size_t lf; (lf = text.find(u'\n', start)) != String::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf - start));
    EXPECT_EQ(start, text.size()) << "the last result line has no line feed";
    return lines;
}

std::unique_ptr<TGrepThread> MakeWorker(TestOwner& owner, TGrepResults& results, const String& search,
                                        const Options& o, bool replace = false, const String& replaceText = String(),
                                        bool replaceStrict = false)
{
    TFuzzyOptions fuzzy;
    fuzzy.SetDefault();
    return std::make_unique<TGrepThread>(owner, search, u"*.*", u"C:\\x", o.matchCase, false, o.regEx, o.wholeWord,
                                         o.fileNamesOnly, o.fuzzy, fuzzy, o.encoding, replace, replaceText, replaceStrict,
                                         results);
}

struct FindCase {
    const char* name;
    const char* content;
    const char* search;
    Options options;
    std::vector<std::string> expected; // after the file name
};

const FindCase findCases[] = {
    {"one line for three matches", "a\nb\nc\nd\nfoo foo foo\nf", "foo", {}, {"(5): foo foo foo"}},
    {"file names only", "a\nb\nc\nd\nfoo foo foo\n", "foo", {false, true, false, true}, {"(5): "}},
    {"CR+LF and CR lines", "x\r\nfoo\rbar foo\r\n", "foo", {}, {"(2): foo", "(3): bar foo"}},
    {"regex start of every line, the first included", "l1\nl2\nl3\n", "^", {true}, {"(1): l1", "(2): l2", "(3): l3"}},
    {"regex empty match at the text start", "abc\ndef", "x*", {true}, {"(1): abc", "(2): def"}},
    {"match beginning on a line break belongs to the next line", "ab\ncd", "\\nc", {true}, {"(2): cd"}},
    {"match on the final line break stays on the last line", "ab\n", "\\n", {true}, {"(1): ab"}},
    {"regex that does not compile finds nothing", "(((", "(", {true}, {}},
    {"ignore case", "ABC\nabc", "abc", {false, false}, {"(1): ABC", "(2): abc"}},
    {"whole word", "foobar\nfoo bar", "foo", {false, true, true}, {"(2): foo bar"}},
    {"fuzzy", "ｶﾞｷﾞ\nがぎ", "カキ", {false, true, false, false, true}, {"(1): ｶﾞｷﾞ", "(2): がぎ"}},
    {"empty lines", "\n\nfoo\n", "foo", {}, {"(3): foo"}},
    {"line numbers of several digits", "\n\n\n\n\n\n\n\n\nfoo\n\nfoo", "foo", {}, {"(10): foo", "(12): foo"}},
    {"a chosen encoding reads a file that looks binary", "foo\x01", "foo", {.encoding = feUTF8}, {"(1): foo\x01"}},
    {"a file that looks binary is skipped when detecting", "foo\x01", "foo", {}, {}},
};

TEST(GrepThread, FindTable)
{
    for (const auto& c : findCases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const String file = folder.Write("a.txt", c.content).u16string();
        TestOwner owner;
        TGrepResults results;
        auto worker = MakeWorker(owner, results, U(c.search), c.options);
        worker->FileList = {file};
        worker->Execute();
        std::vector<std::string> got;
        for (const auto& line : Lines(results)) {
            ASSERT_EQ(line.compare(0, file.size(), file), 0) << StringToUtf8(line);
            got.push_back(StringToUtf8(line.substr(file.size())));
        }
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(owner.FoundCount(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(owner.FileCount(), 1);
    }
}

TEST(GrepThread, OpenFailureAndSkippedFiles)
{
    TestFolder folder;
    const String missing = (folder.Path() / "none.txt").u16string();
    const String binary = folder.Write("b.bin", std::string("foo\x01\x02\x03", 6)).u16string();
    const String utf16 = folder.Write("w.txt", std::string("\xFF\xFE" "f\0o\0o\0", 8)).u16string();
    TestOwner owner;
    TGrepResults results;
    auto worker = MakeWorker(owner, results, u"foo", {});
    worker->FileList = {missing, binary, utf16};
    worker->Execute();
    const std::vector<String> lines = Lines(results);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], missing + u": " + U("*** オープンに失敗しました。 ***"));
    EXPECT_EQ(lines[1], utf16 + u"(1): foo");
    EXPECT_EQ(owner.FileCount(), 3);
}

// The reader ahead of a worker hands out every file of a list longer than it reads ahead, in list
// order with its outcome and text, also when the files come faster than they are taken or have nothing
// to search; a reader left with files unread ends when dropped.
TEST(GrepReadAhead, FilesComeInListOrder)
{
    TestFolder folder;
    std::vector<String> files;
    std::vector<TGrepFileRead::TOutcome> outcomes;
    for (int i = 0; i < 30; ++i) {
        const std::string name = std::string("f").append(std::to_string(i));
        switch (i % 3) {
        case 0:
            files.push_back(folder.Write(name + ".txt", "line " + std::to_string(i) + "\r\n").u16string());
            outcomes.push_back(TGrepFileRead::roText);
            break;
        case 1:
            files.push_back(folder.Write(name + ".bin", std::string("x\x01\x02", 3)).u16string());
            outcomes.push_back(TGrepFileRead::roNotText);
            break;
        default:
            files.push_back((folder.Path() / (name + ".none")).u16string());
            outcomes.push_back(TGrepFileRead::roFailed);
        }
    }
    for (bool slowTaker : {false, true}) {
        SCOPED_TRACE(slowTaker ? "taken slowly" : "taken at once");
        TGrepReadAhead ahead(files, feNone);
        for (size_t i = 0; i < files.size(); ++i) {
            if (slowTaker)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const TGrepFileRead file = ahead.Next();
            EXPECT_EQ(file.Outcome, outcomes[i]) << i;
            EXPECT_EQ(file.Text, i % 3 == 0 ? U("line " + std::to_string(i) + "\r\n") : String()) << i;
        }
    }
    // Files with nothing to search (here binary ones) wake the worker a few at a time: the last ones
    // of a list still come when they are fewer than that.
    for (size_t count = 1; count <= 9; ++count) {
        SCOPED_TRACE(std::to_string(count) + " binary files");
        const std::vector<String> binaries(count, files[1]);
        TGrepReadAhead ahead(binaries, feNone);
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(ahead.Next().Outcome, TGrepFileRead::roNotText) << i;
    }
    const std::string big(3 << 20, 'a');
    std::vector<String> bigFiles(20, folder.Write("big.txt", big).u16string());
    {
        TGrepReadAhead ahead(bigFiles, feUTF8);
        EXPECT_EQ(ahead.Next().Text.size(), big.size());
    } // dropped with 19 files unread and the reader waiting for room
}

// A file that opens but whose read fails: a locked byte range on Windows, a device attribute that
// refuses reads on Linux. Empty when the system offers none.
class UnreadableFile {
public:
    explicit UnreadableFile(const TestFolder& folder)
    {
#ifdef _WIN32
        const auto path = folder.Write("locked.txt", "foo\n");
        FHandle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
        OVERLAPPED at{};
        if (FHandle != INVALID_HANDLE_VALUE && LockFileEx(FHandle, LOCKFILE_EXCLUSIVE_LOCK, 0, 4, 0, &at) &&
            ReadFails(path.c_str())) {
            FName = path.u16string();
            return;
        }
        // Wine lets other handles read a locked range; its drive of the Linux root has a device
        // attribute that refuses reads.
        const wchar_t* device = L"Z:\\sys\\class\\net\\lo\\speed";
        if (ReadFails(device))
            FName = u"Z:\\sys\\class\\net\\lo\\speed";
#else
        (void)folder;
        if (std::filesystem::exists("/sys/class/net/lo/speed"))
            FName = u"/sys/class/net/lo/speed";
#endif
    }
    ~UnreadableFile()
    {
#ifdef _WIN32
        if (FHandle != INVALID_HANDLE_VALUE)
            CloseHandle(FHandle);
#endif
    }
    const String& Name() const noexcept { return FName; }

private:
    String FName;
#ifdef _WIN32
    HANDLE FHandle = INVALID_HANDLE_VALUE;

    // Whether a file opens for reading and its first read fails.
    static bool ReadFails(const wchar_t* name)
    {
        HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        char bytes[4];
        DWORD read = 0;
        const bool failed = !ReadFile(file, bytes, sizeof bytes, &read, nullptr);
        CloseHandle(file);
        return failed;
    }
#endif
};

// A read that fails after the open once ended the program from the worker thread; the file is now
// reported as one that failed to open, and the search goes on with the next file.
TEST(GrepThread, UnreadableFileIsAnOpenFailure)
{
    TestFolder folder;
    const UnreadableFile unreadable(folder);
    if (unreadable.Name().empty())
        GTEST_SKIP() << "no unreadable file on this system";
    const String good = folder.Write("good.txt", "foo\n").u16string();
    for (TFileEncoding encoding : {feNone, feUTF8}) {
        SCOPED_TRACE(encoding == feNone ? "detecting" : "chosen encoding");
        TestOwner owner;
        TGrepResults results;
        auto worker = MakeWorker(owner, results, u"foo", {.encoding = encoding});
        worker->FileList = {unreadable.Name(), good};
        bool ended = false;
        worker->OnTerminate = [&](TGrepThread&) { ended = true; };
        worker->Start();
        owner.Pump({worker.get()});
        EXPECT_TRUE(ended);
        const std::vector<String> lines = Lines(results);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], unreadable.Name() + u": " + U("*** オープンに失敗しました。 ***"));
        EXPECT_EQ(lines[1], good + u"(1): foo");
    }
}

// A failure of the worker outside a file's search (here the way onto the UI thread breaks once, at
// the first progress report) ends the run with a line that names it, instead of results that just stop.
class FailingOnceOwner : public TestOwner {
public:
    void Synchronize(const std::function<void()>& call) override
    {
        if (!FFailed.exchange(true))
            throw Exception(u"disk gone");
        TestOwner::Synchronize(call);
    }

private:
    std::atomic<bool> FFailed{false};
};

TEST(GrepThread, AWorkerErrorEndsTheResultsWithItsCause)
{
    TestFolder folder;
    const String first = folder.Write("a.txt", "foo\n").u16string();
    const String second = folder.Write("b.txt", "foo\n").u16string();
    FailingOnceOwner owner;
    owner.SetLastTick(GetTickCount32() - 100000); // the first file reports progress
    TGrepResults results;
    auto worker = MakeWorker(owner, results, u"foo", {});
    worker->FileList = {first, second};
    std::vector<String> shown;
    worker->OnResult = [&](TGrepThread&, const String& line) { shown.push_back(line); };
    worker->OnProgress = [](TGrepThread&, const String&, int32_t, int32_t, int32_t) {};
    bool ended = false;
    worker->OnTerminate = [&](TGrepThread&) { ended = true; };
    worker->Start();
    owner.Pump({worker.get()});
    EXPECT_TRUE(ended);
    EXPECT_EQ(worker->Error(), u"disk gone");
    const String errorLine = String(GrepWorkerFailedText) + u"disk gone ***";
    EXPECT_EQ(Lines(results), (std::vector<String>{errorLine}));
    EXPECT_EQ(shown, (std::vector<String>{errorLine})) << "the error line reaches the form like any result";
}

// The preview and the progress are queued: a worker whose window does not answer (busy showing the
// progress window, painting) searches all its files meanwhile; the calls run later, in order, the
// preview only for the lines allowed, and each before the worker counts as finished.
TEST(GrepThread, PreviewAndProgressNeverHoldTheWorker)
{
    TestFolder folder;
    std::vector<String> files;
    for (int i = 0; i < 30; ++i)
        files.push_back(folder.Write("f" + std::to_string(i) + ".txt", "hit 1\nhit 2\n").u16string());
    TestOwner owner;
    owner.Queued = true;
    owner.TotalCount = static_cast<int32_t>(files.size());
    TGrepResults results;
    auto worker = MakeWorker(owner, results, u"hit", {});
    worker->FileList = files;
    worker->SetPreviewLines(3);
    std::vector<String> shown;
    int progress = 0;
    worker->OnResult = [&](TGrepThread&, const String& line) { shown.push_back(line); };
    worker->OnProgress = [&](TGrepThread&, const String&, int32_t, int32_t, int32_t) { ++progress; };
    owner.SetLastTick(GetTickCount32() - 100000); // the first file reports progress
    worker->Start();
    // Nothing is served on this thread until the worker has been through every file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (owner.FoundCount() < 60 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(owner.FoundCount(), 60) << "the worker waited for the window";
    EXPECT_TRUE(shown.empty());
    owner.Pump({worker.get()});
    EXPECT_TRUE(worker->Finished());
    const std::vector<String> lines = Lines(results);
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(shown, (std::vector<String>{lines[0], lines[1], lines[2]}));
    EXPECT_GE(progress, 1);
}

struct ReplaceCase {
    const char* name;
    const char* content;
    const char* search;
    const char* replacement;
    bool regEx;
    const char* single; // expected file after a single-pass replace; nullptr: left alone
    const char* strict; // the same after a strict replace
    bool fuzzy = false;
};

const ReplaceCase replaceCases[] = {
    {"search goes on after the inserted text", "aaa", "a", "aa", false, "aaaaaa", "aaaaaa"},
    {"start of every line", "l1\r\nl2\r\nl3\r\n", "^", "#", true, "#l1\r\n#l2\r\n#l3\r\n", "#l1\r\n#l2\r\n#l3\r\n"},
    {"mixed line endings stay mixed", "a1\r\nb1\nc1\rd1", "1", "2", false, "a2\r\nb2\nc2\rd2", "a2\r\nb2\nc2\rd2"},
    {"LF file stays LF", "x\ny\n", "x", "z", false, "z\ny\n", "z\ny\n"},
    {"a new break takes the last break's style", "a;b\r\nc\r\n", ";", "\\n", true, "a\r\nb\r\nc\r\n",
     "a\r\nb\r\nc\r\n"},
    {"a replaced break goes with its match", "1\r\n2\n3\r\n", "1\\n2", "X", true, "X\n3\r\n", "X\n3\r\n"},
    {"strict sees earlier replacements", "aab", "^a", "", true, "ab", "b"},
    {"a look-behind sees the replacement before it", "a;b", "(?<=X);|a", "X", true, "X;b", "XXb"},
    {"a replacement longer than the text it follows", "ab", "a|(?<=YYYY)b", "YYYY", true, "YYYYb", "YYYYYYYY"},
    {"groups expand", "k=v\n", "(\\w)=(\\w)", "\\2=\\1", true, "v=k\n", "v=k\n"},
    {"no match leaves the file alone", "abc", "x", "y", false, nullptr, nullptr},
    {"a fuzzy match is replaced for its own length", "xｶﾞｷﾞy\r\n", "カキ", "Z", false, "xZy\r\n", "xZy\r\n", true},
};

TEST(GrepThread, ReplaceTable)
{
    for (bool strict : {false, true}) {
        for (const auto& c : replaceCases) {
            SCOPED_TRACE(std::string(c.name) + (strict ? " (strict)" : " (single pass)"));
            TestFolder folder;
            const auto path = folder.Write("a.txt", c.content);
            TestOwner owner;
            TGrepResults results;
            int reported = 0;
            auto worker = MakeWorker(owner, results, U(c.search), {.regEx = c.regEx, .fuzzy = c.fuzzy}, true,
                                     U(c.replacement), strict);
            worker->OnReplaced = [&](TGrepThread&, const String& name, const String& text, TFileEncoding encoding) {
                ++reported;
                EXPECT_EQ(name, path.u16string());
                EXPECT_TRUE(SaveTextFile(name, text, encoding));
            };
            worker->FileList = {path.u16string()};
            worker->Execute();
            const char* expected = strict ? c.strict : c.single;
            EXPECT_EQ(reported, expected ? 1 : 0);
            EXPECT_EQ(owner.FoundCount(), expected ? 1 : 0);
            EXPECT_EQ(ReadAll(path), expected ? expected : c.content);
            EXPECT_TRUE(results.Empty());
        }
    }
}

// A strict replace of many matches: each match still sees the replacements before it, over a file
// whose replaced text grows far past the file's own, and it is written once with every line's ending.
TEST(GrepThread, StrictReplaceOfManyMatchesSeesEveryEarlierReplacement)
{
    const struct {
        const char* name;
        const char* search;
        std::string replacement;
        std::string unit, strictUnit; // the file is 3,000 lines of unit; each becomes strictUnit
    } cases[] = {
        {"a look-behind at each line", "(?<=Z);|a", "Z", "a;\r\n", "ZZ\r\n"},
        {"a look-behind beyond a replacement longer than the window", "(?<=Z{4});|a", std::string(300, 'Z'),
         "a;\n", std::string(600, 'Z') + "\n"},
        {"removed line starts bring the next unit to the start", "^b", "", "bbc\r", "c\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content, expected;
        for (int i = 0; i < 3000; ++i) {
            content += c.unit;
            expected += c.strictUnit;
        }
        TestFolder folder;
        const auto path = folder.Write("a.txt", content);
        TestOwner owner;
        TGrepResults results;
        auto worker = MakeWorker(owner, results, U(c.search), {.regEx = true}, true, U(c.replacement), true);
        worker->OnReplaced = [&](TGrepThread&, const String& name, const String& text, TFileEncoding encoding) {
            EXPECT_TRUE(SaveTextFile(name, text, encoding));
        };
        worker->FileList = {path.u16string()};
        worker->Execute();
        EXPECT_EQ(owner.FoundCount(), 1);
        EXPECT_EQ(ReadAll(path), expected);
    }
}

// A file whose bytes did not decode cleanly is never rewritten: the replaced text would carry the
// characters shown for those bytes, far from the match. Its match is reported instead, nothing is
// counted, and a clean file of the same run is replaced as usual.
TEST(GrepThread, AFileWithBytesThatDoNotDecodeIsLeftAloneAndReported)
{
    const struct {
        const char* name;
        std::string bytes;
        TFileEncoding encoding;
    } cases[] = {
        {"invalid UTF-8, detected", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E cat \xE6\x97\xA5\xE6\x9C\xAC \xFF end\n", feNone},
        {"invalid UTF-8, asked for", "cat \xE6\x97\n", feUTF8NoBOM},
        {"UTF-16 with an odd last byte", std::string("\xFF\xFE" "c\0a\0t\0\n\0!", 11), feNone},
        {"Shift_JIS bytes the code page cannot map", "cat \x85\x40\n", feShiftJIS},
    };
    for (const bool strict : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (strict ? " (strict)" : " (single pass)"));
            TestFolder folder;
            const auto bad = folder.Write("bad.txt", c.bytes);
            const auto good = folder.Write("good.txt", "a cat\n");
            TestOwner owner;
            TGrepResults results;
            auto worker = MakeWorker(owner, results, u"cat", {.encoding = c.encoding}, true, u"dog", strict);
            std::vector<String> replaced, kept;
            worker->OnReplaced = [&](TGrepThread&, const String& name, const String& text, TFileEncoding encoding) {
                replaced.push_back(name);
                EXPECT_TRUE(SaveTextFile(name, text, encoding));
            };
            worker->OnUndecodable = [&](TGrepThread&, const String& name) { kept.push_back(name); };
            worker->FileList = {bad.u16string(), good.u16string()};
            worker->Execute();
            EXPECT_EQ(ReadAll(bad), c.bytes) << "not a byte changed";
            EXPECT_EQ(kept, std::vector<String>{bad.u16string()});
            EXPECT_EQ(replaced, std::vector<String>{good.u16string()});
            EXPECT_EQ(owner.FoundCount(), 1) << "only the changed file counts";
        }
    }
    // A find reads the same files without the check and finds in both.
    TestFolder folder;
    const auto bad = folder.Write("bad.txt", cases[0].bytes);
    TestOwner owner;
    TGrepResults results;
    auto worker = MakeWorker(owner, results, u"cat", {});
    worker->FileList = {bad.u16string()};
    worker->Execute();
    EXPECT_EQ(Lines(results).size(), 1u);
}

// Stopped while it works through a long file, a replace hands nothing to the UI thread.
TEST(GrepThread, TerminationLeavesNoPartialFile)
{
    TestFolder folder;
    const auto path = folder.Write("big.txt", std::string(8 * 1024 * 1024, 'a'));
    for (bool strict : {false, true}) {
        TestOwner owner;
        TGrepResults results;
        auto worker = MakeWorker(owner, results, u"a", {}, true, u"b", strict);
        int reported = 0;
        worker->OnReplaced = [&](TGrepThread&, const String&, const String&, TFileEncoding) { ++reported; };
        worker->FileList = {path.u16string(), path.u16string()};
        worker->Start();
        worker->Terminate();
        owner.Pump({worker.get()});
        EXPECT_EQ(reported, 0);
        EXPECT_EQ(owner.FoundCount(), 0);
        EXPECT_LE(owner.FileCount(), 1);
    }
}

// A line of many words makes "(\\w+\\s?)+;" backtrack past the engine's step limit at every place
// in it. The search of that file then stops at the line: a find says so in its results instead of
// ending the file as if nothing followed, a replace leaves the file whole (the matches after the line
// would stay as they were), and the next file of the list is searched as usual. With a short line
// nothing stops and every match is found and replaced.
TEST(GrepThread, ARegExThatGivesUpStopsItsFileAndSaysWhere)
{
    const auto fixture = [](int words) {
        std::string text = "int a = 1;\r\nint b = 2;\r\nint c = 3;\r\n";
        for (int i = 0; i < words; ++i)
            text += "ab ";
        return text + "\r\nint d = 4;\r\nint e = 5;\r\nint f = 6;\r\n";
    };
    const String pattern = u"(\\w+\\s?)+;";
    for (const int words : {5000, 10}) {
        const bool stops = words > 10;
        SCOPED_TRACE(std::to_string(words) + " words");
        {
            SCOPED_TRACE("find");
            TestFolder folder;
            const String long_ = folder.Write("long.txt", fixture(words)).u16string();
            const String next = folder.Write("next.txt", "x = 1;\n").u16string();
            TestOwner owner;
            TGrepResults results;
            auto worker = MakeWorker(owner, results, pattern, {.regEx = true});
            worker->FileList = {long_, next};
            worker->Execute();
            std::vector<String> expected{long_ + u"(1): int a = 1;", long_ + u"(2): int b = 2;",
                                         long_ + u"(3): int c = 3;"};
            const String stoppedLine = long_ + u"(4): " + String(GrepFindStoppedText);
            if (stops) {
                expected.push_back(stoppedLine);
            } else {
                expected.push_back(long_ + u"(5): int d = 4;");
                expected.push_back(long_ + u"(6): int e = 5;");
                expected.push_back(long_ + u"(7): int f = 6;");
            }
            expected.push_back(next + u"(1): x = 1;");
            EXPECT_EQ(Lines(results), expected);
            EXPECT_EQ(worker->StoppedLines(), stops ? std::vector<String>{stoppedLine} : std::vector<String>{});
            EXPECT_EQ(owner.FoundCount(), stops ? 4 : 7) << "the stopped line is no match";
        }
        for (const bool strict : {false, true}) {
            SCOPED_TRACE(strict ? "replace, strict" : "replace, single pass");
            TestFolder folder;
            const auto long_ = folder.Write("long.txt", fixture(words));
            const auto next = folder.Write("next.txt", "x = 1;\n");
            TestOwner owner;
            TGrepResults results;
            auto worker = MakeWorker(owner, results, pattern, {.regEx = true}, true, u"X", strict);
            std::vector<String> replaced;
            worker->OnReplaced = [&](TGrepThread&, const String& name, const String& text, TFileEncoding encoding) {
                replaced.push_back(name);
                EXPECT_TRUE(SaveTextFile(name, text, encoding));
            };
            worker->FileList = {long_.u16string(), next.u16string()};
            worker->Execute();
            EXPECT_EQ(ReadAll(next), "x = X\n");
            const String stoppedLine = long_.u16string() + u"(4): " + String(GrepReplaceStoppedText);
            if (stops) {
                EXPECT_TRUE(ReadAll(long_) == fixture(words)) << "not a byte changed";
                EXPECT_EQ(replaced, std::vector<String>{next.u16string()});
                EXPECT_EQ(worker->StoppedLines(), std::vector<String>{stoppedLine});
                EXPECT_EQ(Lines(results), std::vector<String>{stoppedLine});
            } else {
                std::string expected = fixture(words);
                for (size_t at; (at = expected.find(";")) != std::string::npos;)
                    expected.replace(at - 1, 2, "X");
                EXPECT_TRUE(ReadAll(long_) == expected) << "every match replaced";
                EXPECT_TRUE(worker->StoppedLines().empty());
                EXPECT_TRUE(results.Empty());
            }
            EXPECT_EQ(owner.FoundCount(), stops ? 1 : 2) << "only changed files count";
        }
    }
}

// Two workers over slices of one list: results and counters add up, every event runs on the UI
// thread, progress carries the form's counts, and each worker reports its end. They share a placement:
// each writes on in its room after its first file, and the join holds both texts in order.
TEST(GrepThread, WorkersShareTheFormsCounters)
{
    TestFolder folder;
    std::vector<String> files;
    for (int i = 0; i < 40; ++i) {
        const std::string name = std::string("f").append(std::to_string(i)).append(".txt");
        files.push_back(folder.Write(name, i % 2 ? "hit\nmiss\nhit\n" : "miss\n").u16string());
    }
    TestOwner owner;
    owner.TotalCount = static_cast<int32_t>(files.size());
    TGrepResults results1, results2;
    auto w1 = MakeWorker(owner, results1, u"hit", {});
    auto w2 = MakeWorker(owner, results2, u"hit", {});
    w1->FileList.assign(files.begin(), files.begin() + 20);
    w2->FileList.assign(files.begin() + 20, files.end());
    TGrepPlacement placement(2, String());
    w1->Placement = w2->Placement = &placement;
    w2->PlacementIndex = 1;
    int progressEvents = 0, ended = 0;
    std::vector<String> previewed;
    w1->OnResult = [&](TGrepThread&, const String& line) { previewed.push_back(line); };
    for (auto* w : {w1.get(), w2.get()}) {
        w->OnProgress = [&](TGrepThread&, const String&, int32_t found, int32_t count, int32_t total) {
            ++progressEvents;
            EXPECT_LE(found, 40);
            EXPECT_GE(count, 1);
            EXPECT_EQ(total, 40);
        };
        w->OnTerminate = [&](TGrepThread&) { ++ended; };
    }
    w1->Start();
    w2->Start();
    owner.Pump({w1.get(), w2.get()});
    const std::vector<String> lines1 = Lines(results1);
    EXPECT_EQ(lines1.size(), 20u);
    EXPECT_EQ(Lines(results2).size(), 20u);
    // The first worker only: the preview gets each of its lines exactly as the result text holds it.
    EXPECT_EQ(previewed, lines1);
    ASSERT_FALSE(lines1.empty());
    EXPECT_EQ(lines1[0], files[1] + u"(1): hit");
    EXPECT_EQ(lines1[1], files[1] + u"(3): hit");
    EXPECT_GE(progressEvents, 1);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(owner.FoundCount(), 40);
    EXPECT_EQ(owner.FileCount(), 40);
    EXPECT_FALSE(owner.NormalPriorityCalls) << "workers run below normal priority";
    EXPECT_NE(results1.PlacedAt(), nullptr);
    EXPECT_EQ(results2.PlacedSize(), results2.Size());
    const String expected = results1.Text() + results2.Text();
    const TTextBlock joined = placement.Join({&results1, &results2}, 2);
    EXPECT_EQ(joined.Text, results1.PlacedAt()) << "the first worker's text did not stay where it was written";
    EXPECT_EQ(String(joined.Text, static_cast<size_t>(joined.Length)), expected);
}

// The lines the workers note as they write their results are those of the joined text, whatever the
// files held: encodings, CR, LF and CR+LF breaks, an empty file, no final break, a line of 100,000
// units, a tab, an open failure; and the text is the head and each worker's text in order. A store
// lays the joined text out from these notes without reading it, so one wrong start or length would
// show a wrong line.
TEST(GrepThread, NotedLinesAreTheJoinedTextsLines)
{
    TestFolder folder;
    const std::vector<std::pair<std::string, std::string>> asciiFiles = {
        {"crlf.txt", "the fox\r\nno\r\nthe end"},
        {"lf.txt", "a the\nthe\n\n"},
        {"cr.txt", "the\rx\rthe"},
        {"empty.txt", ""},
        {"long.txt", std::string(100000, 'a') + " the\nthe"},
    };
    const std::vector<std::pair<std::string, std::string>> otherFiles = {
        {"utf16.txt", std::string("\xFF\xFE" "t\0h\0e\0 \0\x68\x51\x12\x89\n\0", 16)},
        {"utf8.txt", "\xE5\x85\xA8 the\n"},
        {"sjis.txt", "the \x82\xA0\x82\xA2\r\n"},
        {"tab.txt", "\tthe\n"},
    };
    struct Case {
        const char* name;
        bool ascii;   // only the ASCII files
        bool failure; // a wide head and a file that fails to open
        bool fileNamesOnly;
        bool plain;   // what the notes must say
    };
    const Case cases[] = {
        {"ASCII lines", true, false, false, true},
        {"ASCII lines, file names only", true, false, true, true},
        {"wide units and a tab in lines", false, false, false, false},
        {"file names only of files with wide units", false, false, true, true},
        {"a wide head and an open failure", true, true, true, false},
        {"everything", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<String> files;
        for (const auto& [name, bytes] : asciiFiles)
            files.push_back(folder.Write(name, bytes).u16string());
        if (!c.ascii)
            for (const auto& [name, bytes] : otherFiles)
                files.push_back(folder.Write(name, bytes).u16string());
        if (c.failure)
            files.push_back((folder.Path() / "missing.txt").u16string());
        const String head = c.failure ? U("C:\\無い\\: failed\n") : String(u"C:\\gone\\: failed\n");
        TestOwner owner;
        std::vector<TGrepResults> results(3);
        std::vector<const TGrepResults*> pointers;
        // Widths of a proportional font: each unit its own.
        std::array<int16_t, 95> widths;
        for (size_t u = 0; u < widths.size(); ++u)
            widths[u] = static_cast<int16_t>(3 + u % 7);
        String expected = head;
        for (size_t k = 0; k < results.size(); ++k) {
            results[k].SetAsciiWidths(widths);
            Options options;
            options.fileNamesOnly = c.fileNamesOnly;
            auto worker = MakeWorker(owner, results[k], u"the", options);
            for (size_t i = k; i < files.size(); i += results.size())
                worker->FileList.push_back(files[i]);
            worker->Execute();
            pointers.push_back(&results[k]);
            expected += results[k].Text();
        }
        TKnownLines known;
        const TTextBlock joined = TGrepPlacement(0, head).Join(pointers, 2, &known);
        const String text(joined.Text, static_cast<size_t>(joined.Length));
        ASSERT_EQ(text, expected);
        std::vector<int32_t> starts{0};
        int64_t widest = 0, width = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == u'\n') {
                widest = std::max(widest, width);
                width = 0;
                starts.push_back(static_cast<int32_t>(i + 1));
            } else if (text[i] >= 0x20 && text[i] <= 0x7E) {
                width += widths[text[i] - 0x20];
            }
        std::vector<int32_t> noted;
        for (const std::vector<int32_t>& part : known.Starts.Starts) {
            EXPECT_FALSE(part.empty());
            noted.insert(noted.end(), part.begin(), part.end());
        }
        EXPECT_EQ(noted, starts);
        ASSERT_EQ(known.Starts.FirstLine.size(), known.Starts.Starts.size() + 1);
        for (size_t k = 0; k < known.Starts.Starts.size(); ++k)
            EXPECT_EQ(known.Starts.FirstLine[k + 1] - known.Starts.FirstLine[k],
                      static_cast<int32_t>(known.Starts.Starts[k].size()));
        EXPECT_EQ(known.Starts.TextLength, static_cast<int32_t>(text.size()));
        EXPECT_EQ(known.PlainAscii, c.plain);
        if (c.plain) {
            EXPECT_EQ(known.Widest, widest);
            EXPECT_EQ(known.AsciiWidths, widths);
            EXPECT_TRUE(std::ranges::all_of(text, [](char16_t u) { return u == u'\n' || (u >= 0x20 && u <= 0x7E); }));
        }
    }
}

// Results with text that no noted line ended (a worker stopped by a failure inside a line) tell
// nothing of their lines: the store then reads the text.
TEST(GrepThread, UnendedTextLeavesTheLinesUnknown)
{
    TGrepResults ended, unended, trailing, otherWidths;
    std::array<int16_t, 95> widths;
    widths.fill(2);
    for (TGrepResults* results : {&ended, &unended, &trailing})
        results->SetAsciiWidths(widths);
    ended.Append(u"a(1): x", 7);
    ended.EndLine(0, 14);
    unended.Append(u"half", 4);
    unended.Append(u"b(1): x", 7);
    unended.EndLine(4, 14);
    trailing.Append(u"c(1): x", 7);
    trailing.EndLine(0, 14);
    trailing.Append(u"par", 3);
    otherWidths.Append(u"d(1): x", 7); // measured with no widths
    otherWidths.EndLine(0, otherWidths.Width(u"d(1): x", 7));
    for (const TGrepResults* bad : {&unended, &trailing, &otherWidths}) {
        TKnownLines known;
        const std::vector<const TGrepResults*> pointers = {&ended, bad};
        const TTextBlock joined = TGrepPlacement(0, String()).Join(pointers, 1, &known);
        EXPECT_GT(joined.Length, 0);
        EXPECT_TRUE(known.Starts.Starts.empty());
        EXPECT_FALSE(known.PlainAscii);
    }
    TKnownLines known;
    const std::vector<const TGrepResults*> pointers = {&ended, &ended};
    (void)TGrepPlacement(0, String()).Join(pointers, 1, &known);
    EXPECT_EQ(known.Starts.FirstLine.back(), 3);
    EXPECT_TRUE(known.PlainAscii);
    EXPECT_EQ(known.Widest, 14);
}

} // namespace
