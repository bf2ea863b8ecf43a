// A worker's result text kept in blocks: what goes in comes back whole and in order, also where
// appends straddle blocks or outgrow a whole block at once; the shared block of a run's workers.
#include "engine/language/GrepResults.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

namespace {

TEST(GrepResultsTest, TextAndTailsMatchAPlainStringAcrossBlocks)
{
    TGrepResults results;
    String expected;
    EXPECT_TRUE(results.Empty());
    EXPECT_TRUE(results.Pieces().empty());
    std::vector<size_t> lineStarts;
    // Lengths that end a block exactly, cross one boundary, and exceed the next two blocks at once.
    const size_t lengths[] = {1, 8190, 1, 7, 3, 40000, 0, 5, 9000, 100000, 2};
    char16_t c = u'a';
    for (const size_t n : lengths) {
        lineStarts.push_back(expected.size());
        const String piece(n, c);
        c = c == u'z' ? u'a' : static_cast<char16_t>(c + 1);
        results.Append(piece);
        results.Append(u'\n');
        expected += piece;
        expected += u'\n';
        ASSERT_EQ(results.Size(), expected.size());
    }
    EXPECT_EQ(results.Text(), expected);
    String joined;
    for (const StringView piece : results.Pieces()) {
        EXPECT_FALSE(piece.empty());
        joined += piece;
    }
    EXPECT_EQ(joined, expected);
    String tail;
    for (const size_t start : lineStarts) {
        results.CopyTail(start, tail);
        EXPECT_EQ(tail, expected.substr(start)) << "from " << start;
    }
    results.Clear();
    EXPECT_EQ(results.Size(), 0u);
    EXPECT_EQ(results.Text(), u"");
    results.Append(u"again", 5);
    EXPECT_EQ(results.Text(), u"again");
}

// Empty appends before any block exists: an empty view may carry no address at all, and the results
// have no room yet to copy into (the sanitizer build stops at a copy from or to no address).
TEST(GrepResultsTest, EmptyAppendsToFreshResultsAddNothing)
{
    TGrepResults results;
    results.Append(nullptr, 0);
    results.Append(StringView());
    EXPECT_TRUE(results.Empty());
    EXPECT_TRUE(results.Pieces().empty());
    results.Append(u"x", 1);
    results.Append(StringView());
    EXPECT_EQ(results.Text(), u"x");
}

} // namespace

// Workers that report after their first files and write on in their rooms: whatever the estimates
// were worth, the join gives every worker's text whole and in worker order after the head.
// A line's width is the sum of its units' widths, or none (-1) as soon as one unit is not printable
// ASCII or has no width: with a fixed-pitch font's widths, a proportional font's and a table that
// lacks one; a unit outside at every place of the blocks the units are checked in.
TEST(GrepResultsTest, WidthCountsPrintableAsciiWithWidthsOnly)
{
    std::array<int16_t, 95> fixed, proportional, lacking;
    fixed.fill(7);
    for (size_t u = 0; u < proportional.size(); ++u)
        proportional[u] = static_cast<int16_t>(3 + u % 7);
    lacking = proportional;
    lacking[u'~' - 0x20] = -1;
    const String printable = u" Az09~!(): the quick brown fox jumps";
    for (const auto* widths : {&fixed, &proportional, &lacking}) {
        TGrepResults results;
        results.SetAsciiWidths(*widths);
        for (size_t n = 0; n <= printable.size(); ++n) {
            int64_t expected = 0;
            for (size_t i = 0; i < n; ++i)
                expected = expected < 0 || (*widths)[printable[i] - 0x20] < 0 ? -1
                                                                                : expected + (*widths)[printable[i] - 0x20];
            EXPECT_EQ(results.Width(printable.data(), n), expected) << n << " units";
        }
        for (const char16_t outside : {u'\t', u'\n', u'\r', u'\x1F', u'\x7F', u'\xE9', u'あ', u'\x8020', u'\xFFFF'}) {
            for (size_t at = 0; at < 19; ++at) {
                String text(19, u'x');
                text[at] = outside;
                EXPECT_EQ(results.Width(text.data(), text.size()), -1) << int(outside) << " at " << at;
            }
        }
    }
    TGrepResults noWidths;
    EXPECT_EQ(noWidths.Width(u"abc", 3), -1) << "until widths are set, none has one";
    EXPECT_EQ(noWidths.Width(u"", 0), 0);
}

TEST(GrepPlacementTest, JoinGivesTheTextsInOrderWhateverTheEstimates)
{
    struct Worker {
        size_t before;     // units appended before the report
        int done, total;   // files at the report
        size_t after;      // units appended after it
        bool withdraws;    // ends without a report
    };
    struct Case {
        const char* name;
        std::vector<Worker> workers;
        bool allPlaced;
    } cases[] = {
        {"estimates right: every text stays in its room", {{1000, 1, 4, 3000, false}, {500, 1, 2, 500, false}, {20, 1, 1, 0, false}}, true},
        {"the first outgrows its room: the rest move up", {{100, 1, 10, 50000, false}, {700, 1, 2, 600, false}, {300, 1, 3, 500, false}}, false},
        {"the first writes far less: the rest move down", {{9000, 1, 2, 0, false}, {800, 1, 4, 2400, false}, {10, 1, 2, 10, false}}, true},
        {"up, then down", {{100, 1, 10, 6000, false}, {9000, 1, 2, 0, false}, {400, 2, 4, 400, false}, {50, 1, 2, 50, false}}, false},
        {"up and overflowing further on", {{100, 1, 10, 40000, false}, {9000, 1, 2, 0, false}, {400, 2, 4, 30000, false}, {50, 1, 2, 50, false}}, false},
        {"a worker that withdraws is copied", {{1000, 1, 2, 1000, false}, {2000, 0, 0, 0, true}, {300, 1, 2, 300, false}}, false},
        {"empty workers", {{0, 1, 1, 0, false}, {0, 0, 0, 0, true}, {40, 1, 2, 40, false}}, true},
        {"first files that promise far too much", {{10000, 1, 300, 0, false}, {100, 1, 2, 100, false}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String head = u"gone: x\n";
        TGrepPlacement placement(static_cast<int>(c.workers.size()), head);
        std::vector<TGrepResults> results(c.workers.size());
        std::vector<String> expected(c.workers.size());
        const auto append = [&](size_t k, size_t n) {
            for (size_t i = 0; i < n; ++i) {
                // Every unit tells its worker and its place, so that a misplaced unit shows.
                const auto unit = static_cast<char16_t>(u'A' + (k * 13 + expected[k].size()) % 57);
                results[k].Append(unit);
                expected[k] += unit;
            }
        };
        std::vector<std::thread> threads;
        for (size_t k = 0; k < c.workers.size(); ++k)
            threads.emplace_back([&, k] {
                const Worker& w = c.workers[k];
                append(k, w.before);
                if (w.withdraws) {
                    placement.Withdraw(static_cast<int>(k));
                    return;
                }
                placement.Report(static_cast<int>(k), results[k], w.done, w.total, nullptr);
                append(k, w.after);
                placement.Withdraw(static_cast<int>(k)); // as every worker does at its end: no effect now
            });
        for (std::thread& t : threads)
            t.join();
        bool allPlaced = true;
        for (const TGrepResults& r : results)
            allPlaced = allPlaced && (r.Empty() || r.PlacedSize() == r.Size());
        EXPECT_EQ(allPlaced, c.allPlaced);
        std::vector<const TGrepResults*> pointers;
        String all = head;
        for (size_t k = 0; k < results.size(); ++k) {
            pointers.push_back(&results[k]);
            all += expected[k];
        }
        const TTextBlock block = placement.Join(pointers, 4);
        ASSERT_TRUE(block.Text);
        EXPECT_GE(block.Capacity, block.Length);
        EXPECT_LE(block.Capacity, 2 * block.Length + 2 * 4096 + (1 << 20)) << "a block far larger than its text";
        EXPECT_TRUE(String(block.Text, static_cast<size_t>(block.Length)) == all);
    }
}

// A room of millions of units moves whole, every unit in its place, a distance of over a million but
// less than its length (the move goes in overlapping waves on several threads): down behind a gap the
// first worker left, and up behind a first worker that outgrew its room.
TEST(GrepPlacementTest, ALargeTextMovesWhole)
{
    String text(3'000'000, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(0x100 + (i * 7919) % 40009); // no period a move could hide in
    const struct {
        const char* name;
        int firstTotal;       // the first worker's files at its report after one file
        size_t firstAfter;    // what it writes after its report
        int secondTotal;      // the second's files at its report after one file (its room at 1,000 a file)
    } cases[] = {
        {"down: the first promises far more than it writes", 1100, 0, 3000},
        {"up: the first writes far more than its room, the second less than its", 1, 1'234'567, 4500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TGrepPlacement placement(2, u"head\n");
        TGrepResults first, second;
        std::thread firstWorker([&] {
            first.Append(String(1000, u'a'));
            placement.Report(0, first, 1, c.firstTotal, nullptr);
            first.Append(String(c.firstAfter, u'b'));
        });
        std::thread secondWorker([&] {
            second.Append(text.data(), 1000);
            placement.Report(1, second, 1, c.secondTotal, nullptr);
            second.Append(text.data() + 1000, text.size() - 1000);
        });
        firstWorker.join();
        secondWorker.join();
        ASSERT_EQ(second.PlacedSize(), second.Size()) << "the second text must stand in its room to be moved";
        const TTextBlock block = placement.Join({&first, &second}, 4);
        EXPECT_EQ(block.Text + 5, first.PlacedAt()) << "the block was not kept: nothing moved";
        const String expected = u"head\n" + String(1000, u'a') + String(c.firstAfter, u'b') + text;
        EXPECT_TRUE(String(block.Text, static_cast<size_t>(block.Length)) == expected);
    }
}

// The worker that feeds the preview is not waited for: the others place at their reports, its room is
// sized at their rate, and it moves in when it reports later.
TEST(GrepPlacementTest, TheWorkerSizedFromTheOthersIsNotWaitedFor)
{
    TGrepPlacement placement(3, String());
    placement.SizeFromOthers(0, 10);
    TGrepResults results[3];
    std::atomic<int> placedOthers{0};
    std::vector<std::thread> others;
    for (int k = 1; k <= 2; ++k)
        others.emplace_back([&, k] {
            results[k].Append(String(100, static_cast<char16_t>(u'a' + k))); // 100 units a file
            placement.Report(k, results[k], 1, 2, nullptr);
            results[k].Append(String(100, static_cast<char16_t>(u'a' + k)));
            placedOthers += results[k].PlacedSize() == results[k].Size();
        });
    for (int waited = 0; placedOthers < 2 && waited < 1000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(placedOthers, 2) << "the others waited for the preview's worker";
    results[0].Append(String(500, u'a'));
    placement.Report(0, results[0], 5, 10, nullptr); // returns at once when the others did not wait
    results[0].Append(String(500, u'a'));
    for (std::thread& other : others)
        other.join();
    EXPECT_EQ(results[0].PlacedSize(), results[0].Size()) << "1,000 units fit a room sized for 10 files of 100";
    const TTextBlock block = placement.Join({&results[0], &results[1], &results[2]}, 2);
    EXPECT_EQ(String(block.Text, static_cast<size_t>(block.Length)),
              String(1000, u'a') + String(200, u'b') + String(200, u'c'));
}

// A worker stopped while it waits for the others returns without a room; nothing is lost.
TEST(GrepPlacementTest, AStoppedWorkerStopsWaiting)
{
    TGrepPlacement placement(2, String());
    TGrepResults first, second;
    first.Append(u"a(1): x\n");
    std::atomic<bool> stop{false};
    std::thread waiting([&] { placement.Report(0, first, 1, 5, [&] { return stop.load(); }); });
    stop = true;
    waiting.join(); // hangs when the stop is not seen
    EXPECT_EQ(first.PlacedAt(), nullptr);
    second.Append(u"b(2): y\n");
    placement.Withdraw(1);
    const TTextBlock block = placement.Join({&first, &second}, 1);
    EXPECT_EQ(String(block.Text, static_cast<size_t>(block.Length)), u"a(1): x\nb(2): y\n");
}

// A join copies only what did not stand in its room: texts that all stand in place (moved or not)
// start no copying thread, and a small overflow none either, however long the text around it.
TEST(GrepPlacementTest, AJoinCopiesOnlyWhatWasNotInPlace)
{
    struct Case {
        const char* name;
        size_t firstBefore, firstAfter; // the first worker's units before and after its report, at 1 of 2 files
    } cases[] = {
        {"every text in its room, the second moved down", 1000, 1000},
        {"the first outgrows its room by a few thousand units", 1000, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGrepPlacement placement(2, u"h\n");
        TGrepResults first, second;
        String expected = u"h\n";
        std::thread firstWorker([&] {
            first.Append(String(c.firstBefore, u'a'));
            placement.Report(0, first, 1, 2, nullptr);
            first.Append(String(c.firstAfter, u'b'));
        });
        // Millions of units, reported after the first of 3,000 files: placed, behind the first's room.
        String text(3'000'000, u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char16_t>(0x100 + (i * 7919) % 40009);
        std::thread secondWorker([&] {
            second.Append(text.data(), 1000);
            placement.Report(1, second, 1, 3000, nullptr);
            second.Append(text.data() + 1000, text.size() - 1000);
        });
        firstWorker.join();
        secondWorker.join();
        ASSERT_EQ(second.PlacedSize(), second.Size());
        const int threadsBefore = GrepJoinCopyThreadsStarted();
        const TTextBlock block = placement.Join({&first, &second}, 4);
        EXPECT_EQ(GrepJoinCopyThreadsStarted(), threadsBefore) << "threads started to copy what stood in place";
        expected += String(c.firstBefore, u'a') + String(c.firstAfter, u'b') + text;
        EXPECT_TRUE(String(block.Text, static_cast<size_t>(block.Length)) == expected);
    }
}
