// TLineList: offsets shifted lazily read the same as offsets shifted at once, whatever the order of
// shifts, reads and structural changes.
#include "engine/text/LineList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The list under test beside a plain vector of the offsets it must report, shifted at once.
struct ModelledList {
    TLineList List{2};
    std::vector<int32_t> Model;

    void Add(int32_t offset)
    {
        PLine line = List.TakeRecord();
        *line = TLine();
        line->Offset = offset;
        List.Add(line);
        Model.push_back(offset);
    }
    void Shift(int32_t from, int32_t delta)
    {
        List.ShiftOffsets(from, delta);
        for (size_t i = static_cast<size_t>(from); i < Model.size(); ++i)
            Model[i] += delta;
    }
    void Insert(int32_t index, int32_t offset)
    {
        PLine line = List.TakeRecord();
        *line = TLine();
        line->Offset = offset;
        List.Insert(index, line);
        Model.insert(Model.begin() + index, offset);
    }
    void InsertGap(int32_t index, int32_t n, int32_t offset)
    {
        List.InsertGap(index, n);
        for (int32_t i = 0; i < n; ++i) {
            PLine line = List.TakeRecord();
            *line = TLine();
            line->Offset = offset + i;
            List.Set(index + i, line);
        }
        for (int32_t i = 0; i < n; ++i)
            Model.insert(Model.begin() + index + i, offset + i);
    }
    void Release(int32_t index, int32_t n)
    {
        List.ReleaseLines(index, n);
        Model.erase(Model.begin() + index, Model.begin() + index + n);
    }
    void ExpectAll(const std::string& where) const
    {
        ASSERT_EQ(List.Count(), static_cast<int32_t>(Model.size())) << where;
        for (int32_t i = 0; i < List.Count(); ++i)
            ASSERT_EQ(List.Get(i)->Offset, Model[static_cast<size_t>(i)]) << where << " line " << i;
    }
};

TEST(LineListTest, TypingInOnePlaceLeavesTheLinesBehindItUntouchedUntilRead)
{
    ModelledList m;
    for (int32_t i = 0; i < 1000; ++i)
        m.Add(i * 10);
    for (int key = 0; key < 50; ++key) {
        m.Shift(501, 1);
        // What a paint reads after each key: the rows around the caret.
        for (int32_t i = 480; i < 530; ++i)
            ASSERT_EQ(m.List.Get(i)->Offset, m.Model[static_cast<size_t>(i)]) << "key " << key << " line " << i;
    }
    EXPECT_EQ(m.List.Record(999).Offset, 9990) << "a line nobody read still owes the shift";
    m.ExpectAll("after the keys");
    EXPECT_EQ(m.List.Record(999).Offset, 9990 + 50) << "a read pays it";
}

TEST(LineListTest, ShiftsBeforeAndAfterThePaidLinesAddUp)
{
    // Each row: shifts applied in turn, then every offset checked. Reads between the shifts move the
    // step, so the later shifts meet paid lines before them, after them and across them.
    struct Case {
        const char* Name;
        std::vector<std::pair<int32_t, int32_t>> Shifts; // (from, delta); from < 0 reads line -from first
    };
    const Case cases[] = {
        {"one shift", {{3, 5}}},
        {"a shift that cancels out", {{3, 5}, {3, -5}}},
        {"later line", {{3, 5}, {7, 2}}},
        {"earlier line", {{7, 2}, {3, 5}}},
        {"earlier line after a read past the step (takes the payment back)", {{7, 2}, {-9, 0}, {3, 5}}},
        {"earlier line far from the step (pays everything)", {{15, 2}, {-16, 0}, {1, 5}}},
        {"between the step and the read", {{3, 2}, {-12, 0}, {8, -1}}},
        {"at the last line", {{19, 4}, {19, 4}}},
        {"past the end does nothing", {{20, 4}}},
    };
    for (const Case& c : cases) {
        ModelledList m;
        for (int32_t i = 0; i < 20; ++i)
            m.Add(i * 100);
        for (auto [from, delta] : c.Shifts) {
            if (from < 0)
                m.List.Get(-from);
            else
                m.Shift(from, delta);
        }
        m.ExpectAll(c.Name);
    }
}

TEST(LineListTest, RandomShiftsReadsAndStructuralChangesMatchAnEagerList)
{
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
        ModelledList m;
        for (int32_t i = 0; i < 60; ++i)
            m.Add(i * 7);
        for (int step = 0; step < 400; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const int32_t count = m.List.Count();
            switch (pick(0, 7)) {
            case 0:
            case 1:
                m.Shift(pick(0, count), pick(-3, 3));
                break;
            case 2: {
                const int32_t i = pick(0, count - 1);
                ASSERT_EQ(m.List.Get(i)->Offset, m.Model[static_cast<size_t>(i)]) << where << " read " << i;
                break;
            }
            case 3:
                m.Insert(pick(0, count), pick(0, 1000));
                break;
            case 4:
                m.InsertGap(pick(0, count), pick(1, 3), pick(0, 1000));
                break;
            case 5:
                if (count > 4)
                    m.Release(pick(0, count - 4), pick(1, 3));
                break;
            case 6:
                m.Add(pick(0, 1000));
                break;
            default: {
                // A record read stays right while nothing is edited, whatever is read after it.
                const int32_t i = pick(0, count - 1);
                const PLine line = m.List.Get(i);
                m.List.Get(pick(0, count - 1));
                ASSERT_EQ(line->Offset, m.Model[static_cast<size_t>(i)]) << where << " kept " << i;
                break;
            }
            }
        }
        m.ExpectAll("seed " + std::to_string(seed));
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// A whole text's lines come from one reserved block, after the pool and beside the blocks made one
// record at a time: no record is handed out twice, and the list keeps growing past the block.
TEST(LineListTest, RecordsOfAReservedBlockAreDistinct)
{
    TLineList list(2);
    std::vector<PLine> taken;
    for (int i = 0; i < 100; ++i) // into the small blocks, which the reservation then leaves behind
        taken.push_back(list.TakeRecord());
    for (PLine record : taken)
        list.ReleaseRecord(record);
    taken.clear();
    constexpr int32_t Reserved = 150000;
    list.ReserveRecords(Reserved);
    const int32_t more = Reserved + 70000;
    for (int32_t i = 0; i < more; ++i) {
        PLine record = list.TakeRecord();
        record->Offset = i;
        record->Length = -i;
        list.Add(record);
        taken.push_back(record);
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end()) << "a record handed out twice";
    ASSERT_EQ(list.Count(), more);
    for (int32_t i = 0; i < more; i += 997) {
        EXPECT_EQ(list.Get(i)->Offset, i);
        EXPECT_EQ(list.Get(i)->Length, -i);
    }
}

// Rows adopted from their line starts (one row a line, as a large text's open lays them out) beside the
// records an eager layout makes for them: a text of `lines` lines of varying length, its starts cut
// into `parts` parts as the measuring threads cut them, and the final line without a line feed.
struct AdoptedList {
    TLineList List{2};
    std::vector<TLine> Model;

    AdoptedList(int32_t lines, int32_t parts)
    {
        TLineStarts starts;
        int32_t offset = 0;
        for (int32_t k = 0; k < parts; ++k) {
            starts.FirstLine.push_back(k * lines / parts);
            starts.Starts.emplace_back();
            for (int32_t i = k * lines / parts; i < (k + 1) * lines / parts; ++i) {
                starts.Starts.back().push_back(offset);
                TLine line;
                line.LogicalLine = i;
                line.Offset = offset;
                line.Length = (i * 7) % 13; // empty lines too
                line.LineEnd = i + 1 < lines ? leHardBreak : leNoBreak;
                Model.push_back(line);
                offset += line.Length + 1;
            }
        }
        starts.FirstLine.push_back(lines);
        starts.TextLength = offset - 1;
        // A layout replaces the one line a reset leaves, released first.
        PLine first = List.TakeRecord();
        *first = TLine();
        List.Add(first);
        List.ReleaseRecord(List.Get(0));
        List.AdoptStarts(std::move(starts));
    }
    // Breaks row `row` after `at` units into pieces + 1 rows by that many pasted line feeds (an empty
    // piece between each two), as the editor lays out an insertion: new records before the row, which
    // keeps the rest, then the rows below shifted by units and lines.
    void Break(int32_t row, int32_t at, int32_t pieces)
    {
        PLine current = List.Get(row);
        const TLine old = Model[static_cast<size_t>(row)];
        ASSERT_LE(at, old.Length);
        List.InsertGap(row, pieces);
        std::vector<TLine> made;
        for (int32_t i = 0; i < pieces; ++i) {
            PLine line = List.TakeRecord();
            *line = TLine();
            line->LogicalLine = old.LogicalLine + i;
            line->Offset = i == 0 ? old.Offset : old.Offset + at + i;
            line->Length = i == 0 ? at : 0;
            line->LineEnd = leHardBreak;
            List.Set(row + i, line);
            made.push_back(*line);
        }
        current->LogicalLine += pieces;
        current->Offset = old.Offset + at + pieces;
        current->Length = old.Length - at;
        made.push_back(*current);
        List.ShiftRows(row + pieces + 1, pieces, pieces);
        Model.erase(Model.begin() + row);
        Model.insert(Model.begin() + row, made.begin(), made.end());
        for (size_t i = static_cast<size_t>(row + pieces + 1); i < Model.size(); ++i) {
            Model[i].Offset += pieces;
            Model[i].LogicalLine += pieces;
        }
    }
    // Joins rows row to row + n - 1 into one, deleting the line feeds between them as the editor does:
    // the lower rows released, the first takes the rest, the rows below shifted back.
    void Join(int32_t row, int32_t n)
    {
        TLine merged = Model[static_cast<size_t>(row)];
        for (int32_t i = 1; i < n; ++i) {
            const TLine& next = Model[static_cast<size_t>(row + i)];
            merged.Length += next.Length;
            merged.LineEnd = next.LineEnd;
            List.Get(row + i); // paid, as the editor reads the rows it joins
        }
        List.ReleaseLines(row + 1, n - 1);
        *List.Get(row) = merged;
        List.ShiftRows(row + 1, -(n - 1), -(n - 1));
        Model.erase(Model.begin() + row + 1, Model.begin() + row + n);
        Model[static_cast<size_t>(row)] = merged;
        for (size_t i = static_cast<size_t>(row + 1); i < Model.size(); ++i) {
            Model[i].Offset -= n - 1;
            Model[i].LogicalLine -= n - 1;
        }
    }

    void ExpectAll(const std::string& where)
    {
        ASSERT_EQ(List.Count(), static_cast<int32_t>(Model.size())) << where;
        for (int32_t i = 0; i < List.Count(); ++i) {
            const TLine& got = *List.Get(i);
            const TLine& want = Model[static_cast<size_t>(i)];
            ASSERT_EQ(got.LogicalLine, want.LogicalLine) << where << " line " << i;
            ASSERT_EQ(got.Offset, want.Offset) << where << " line " << i;
            ASSERT_EQ(got.Length, want.Length) << where << " line " << i;
            ASSERT_EQ(got.LineEnd, want.LineEnd) << where << " line " << i;
            ASSERT_EQ(got.Indent, want.Indent) << where << " line " << i;
            ASSERT_EQ(got.Flags, want.Flags) << where << " line " << i;
        }
    }
};

TEST(LineListTest, AdoptedRowsAreMadeAsReadAndKeptThroughEveryChange)
{
    // Each change comes after a few rows were read and one of them given parser states: the list then
    // holds every row as an eager layout made it, with the change applied and the states kept.
    struct Case {
        const char* Name;
        void (*Change)(AdoptedList& a);
    };
    const Case cases[] = {
        {"reads only", [](AdoptedList&) {}},
        {"offsets shifted",
         [](AdoptedList& a) {
             a.List.ShiftOffsets(40, 3);
             for (size_t i = 40; i < a.Model.size(); ++i)
                 a.Model[i].Offset += 3;
         }},
        {"rows added after the change that made the rest",
         [](AdoptedList& a) {
             a.List.ShiftOffsets(999, 1);
             a.Model[999].Offset += 1;
             for (int32_t i = 0; i < 300; ++i) { // new records: none of them a live one
                 PLine line = a.List.TakeRecord();
                 *line = TLine();
                 line->Length = 1000 + i;
                 a.List.Add(line);
                 a.Model.push_back(*line);
             }
         }},
        {"a row inserted",
         [](AdoptedList& a) {
             PLine line = a.List.TakeRecord();
             *line = TLine();
             line->Offset = 5;
             a.List.Insert(30, line);
             a.Model.insert(a.Model.begin() + 30, *line);
         }},
        {"a gap filled",
         [](AdoptedList& a) {
             a.List.InsertGap(70, 2);
             for (int32_t i = 0; i < 2; ++i) {
                 PLine line = a.List.TakeRecord();
                 *line = TLine();
                 line->Length = 9 + i;
                 a.List.Set(70 + i, line);
                 a.Model.insert(a.Model.begin() + 70 + i, *line);
             }
         }},
        {"rows released",
         [](AdoptedList& a) {
             a.List.ReleaseLines(10, 25);
             a.Model.erase(a.Model.begin() + 10, a.Model.begin() + 35);
         }},
        {"a row replaced",
         [](AdoptedList& a) {
             PLine line = a.List.TakeRecord();
             *line = TLine();
             line->Length = 77;
             a.List.Set(99, line);
             a.Model[99] = *line;
         }},
        {"a new list swapped in after the rows went to the pool",
         [](AdoptedList& a) {
             TPointerList<TLine> rows(4);
             for (int32_t i = 0; i < a.List.Count(); ++i)
                 a.List.ReleaseRecord(a.List.Get(i));
             for (int32_t i = 0; i < 3; ++i) {
                 PLine line = a.List.TakeRecord();
                 *line = TLine();
                 line->LogicalLine = i;
                 rows.Add(line);
             }
             a.List.SwapLines(rows);
             a.Model.assign(3, TLine());
             for (int32_t i = 0; i < 3; ++i)
                 a.Model[static_cast<size_t>(i)].LogicalLine = i;
         }},
        {"the rest made in slices while idle",
         [](AdoptedList& a) {
             int slices = 0;
             while (a.List.MakeWaiting(64))
                 ++slices;
             EXPECT_EQ(slices, 1000 / 64) << "64 rows a slice";
             EXPECT_FALSE(a.List.Lazy()) << "nothing waits once the slices are done";
             EXPECT_FALSE(a.List.MakeWaiting(64));
             a.List.ShiftOffsets(500, -2);
             for (size_t i = 500; i < a.Model.size(); ++i)
                 a.Model[i].Offset -= 2;
         }},
        {"rows released after some slices, the rest made in slices",
         [](AdoptedList& a) {
             EXPECT_TRUE(a.List.MakeWaiting(100));
             EXPECT_TRUE(a.List.MakeWaiting(100));
             EXPECT_TRUE(a.List.Lazy());
             a.List.ReleaseLines(150, 60); // across the rows the slices made and those they did not
             a.Model.erase(a.Model.begin() + 150, a.Model.begin() + 210);
             EXPECT_TRUE(a.List.Lazy());
             while (a.List.MakeWaiting(100)) {
             }
             EXPECT_FALSE(a.List.Lazy());
         }},
        {"offsets shifted at three places keep the rest waiting",
         [](AdoptedList& a) {
             const auto shift = [&a](int32_t from, int32_t delta) {
                 a.List.ShiftOffsets(from, delta);
                 for (size_t i = static_cast<size_t>(from); i < a.Model.size(); ++i)
                     a.Model[i].Offset += delta;
             };
             shift(400, 3);
             EXPECT_EQ(a.List.Get(420)->Offset, a.Model[420].Offset) << "read between the shifts";
             shift(300, -1); // above the pending shift: the rows between give their payment back
             shift(900, 2);  // below it: the rows between are paid
             EXPECT_TRUE(a.List.Lazy()) << "no row came or went: the rows not read still wait";
         }},
        {"a shift undone by its opposite",
         [](AdoptedList& a) {
             a.List.ShiftOffsets(500, 1);
             EXPECT_EQ(a.List.Get(510)->Offset, a.Model[510].Offset + 1);
             a.List.ShiftOffsets(500, -1);
             EXPECT_TRUE(a.List.Lazy());
         }},
        {"the rest made in slices after a shift",
         [](AdoptedList& a) {
             a.List.ShiftOffsets(500, 4);
             for (size_t i = 500; i < a.Model.size(); ++i)
                 a.Model[i].Offset += 4;
             while (a.List.MakeWaiting(64)) {
             }
         }},
        {"a row inserted after a shift",
         [](AdoptedList& a) {
             a.List.ShiftOffsets(50, 2);
             for (size_t i = 50; i < a.Model.size(); ++i)
                 a.Model[i].Offset += 2;
             PLine line = a.List.TakeRecord();
             *line = TLine();
             line->Offset = 7;
             a.List.Insert(600, line);
             EXPECT_TRUE(a.List.Lazy()) << "the rows after it move as they wait";
             a.Model.insert(a.Model.begin() + 600, *line);
         }},
        {"a line broken in two", [](AdoptedList& a) { a.Break(500, 3, 1); }},
        {"two lines joined", [](AdoptedList& a) { a.Join(500, 2); }},
        {"three lines pasted into one", [](AdoptedList& a) { a.Break(300, 5, 3); }},
        {"a break undone by joining",
         [](AdoptedList& a) {
             const std::vector<TLine> before = a.Model;
             a.Break(700, 2, 1);
             a.Join(700, 2);
             EXPECT_EQ(a.Model.size(), before.size());
         }},
        {"a join undone by breaking", [](AdoptedList& a) {
             a.Join(420, 3);
             a.Break(420, 4, 2);
         }},
        {"breaks and joins above and below each other, then the rest in slices",
         [](AdoptedList& a) {
             a.Break(500, 1, 1);
             a.Join(200, 4);
             a.Break(900, 0, 2); // below the pending shift: the rows between are paid
             a.Join(30, 2);      // far above it
             EXPECT_EQ(a.List.Get(a.List.Count() - 3)->Offset, a.Model[a.Model.size() - 3].Offset);
             a.Break(a.List.Count() - 1, 1, 1);
             EXPECT_TRUE(a.List.Lazy());
             while (a.List.MakeWaiting(64)) {
             }
         }},
        {"breaks at the top and bottom by turns, joins between, then the rest in slices",
         [](AdoptedList& a) {
             a.Break(3, 1, 1); // the rows above move, those below stay
             a.Break(990, 2, 1);
             a.Join(1, 3);
             a.Break(0, 0, 2);
             a.Break(a.List.Count() - 1, 1, 2);
             a.Join(500, 2);
             EXPECT_TRUE(a.List.Lazy());
             while (a.List.MakeWaiting(64)) {
             }
         }},
        {"a paste near the top longer than the room left by a break there",
         [](AdoptedList& a) {
             a.Break(20, 1, 1);
             a.Break(10, 2, 300);
             a.Break(5, 0, 1);
             a.Join(700, 4);
         }},
        {"the list handed back by a swap after breaks",
         [](AdoptedList& a) {
             a.Break(900, 1, 1); // the slots before the first stay spare
             a.Break(2, 1, 1);
             for (int32_t i = 0; i < a.List.Count(); ++i)
                 a.List.Get(i);
             std::vector<PLine> live;
             for (int32_t i = 0; i < a.List.Count(); ++i)
                 live.push_back(a.List.Get(i));
             TPointerList<TLine> rows(4);
             PLine line = a.List.TakeRecord();
             *line = TLine();
             rows.Add(line);
             a.List.SwapLines(rows);
             ASSERT_EQ(rows.Count(), static_cast<int32_t>(live.size()));
             for (int32_t i = 0; i < rows.Count(); ++i)
                 ASSERT_EQ(rows[i], live[static_cast<size_t>(i)]) << "row " << i;
             a.Model.assign(1, TLine());
         }},
        {"a row put into the room a join left, as a re-wrap puts a new row",
         [](AdoptedList& a) {
             a.Join(300, 3);
             PLine line = a.List.TakeRecord();
             *line = TLine();
             line->Length = 4;
             a.List.Insert(301, line);
             a.Model.insert(a.Model.begin() + 301, *line);
         }},
        {"rows put into the room a join left once every row is made",
         [](AdoptedList& a) {
             while (a.List.MakeWaiting(64)) {
             }
             a.Join(20, 4); // the spare slots before the first row stay
             for (int32_t i = 0; i < 2; ++i) {
                 PLine line = a.List.TakeRecord();
                 *line = TLine();
                 line->Length = 30 + i;
                 a.List.Insert(21 + i, line);
                 a.Model.insert(a.Model.begin() + 21 + i, *line);
             }
         }},
        {"the lines read released whole after a break",
         [](AdoptedList& a) {
             a.Break(85, 1, 2); // two new records in the list
             const int32_t pooled = a.List.PoolCount();
             a.List.ReleaseLines(60, 40); // made rows of the open, two new records, rows that wait
             a.Model.erase(a.Model.begin() + 60, a.Model.begin() + 100);
             EXPECT_EQ(a.List.PoolCount(), pooled + 2) << "only the new records go to the pool";
             a.List.ShiftRows(60, -200, -40);
             for (size_t i = 60; i < a.Model.size(); ++i) {
                 a.Model[i].Offset -= 200;
                 a.Model[i].LogicalLine -= 40;
             }
         }},
        {"every row released after a break",
         [](AdoptedList& a) {
             a.Break(10, 1, 1);
             const int32_t pooled = a.List.PoolCount();
             a.List.ReleaseAll();
             EXPECT_EQ(a.List.PoolCount(), pooled + 1)
                 << "the new record goes to the pool, the opened ones with their block";
             EXPECT_FALSE(a.List.Lazy());
             a.Model.clear();
         }},
        {"every row released, one added",
         [](AdoptedList& a) {
             a.List.ReleaseAll();
             PLine line = a.List.TakeRecord();
             *line = TLine();
             a.List.Add(line);
             a.Model.assign(1, TLine());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AdoptedList a(1000, 3);
        ASSERT_TRUE(a.List.Lazy());
        // What a first paint reads: a screen of rows and the last one; one row takes parser states.
        for (int32_t i = 60; i < 90; ++i)
            a.List.Get(i);
        EXPECT_EQ(a.List.Record(999).LineEnd, leNoBreak);
        a.List.Record(80).Flags = 5;
        a.Model[80].Flags = 5;
        const PLine kept = a.List.Get(80);
        EXPECT_EQ(a.List.Get(80), kept) << "a row read again is the same record";
        c.Change(a);
        a.ExpectAll(c.Name);
    }
}

TEST(LineListTest, AdoptedRowsReadOnSeveralThreadsAreMadeOnce)
{
    // The parser's threads read their parts' rows and the row before each part at once: every thread
    // must see one record a row, whole.
    AdoptedList a(200000, 8);
    constexpr int Threads = 8;
    std::vector<std::vector<PLine>> seen(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t)
        threads.emplace_back([&, t] {
            auto& mine = seen[static_cast<size_t>(t)];
            mine.resize(a.Model.size());
            // Every thread reads every row, each from its own place on, so that they meet everywhere.
            const auto n = static_cast<int32_t>(a.Model.size());
            for (int32_t k = 0; k < n; ++k) {
                const int32_t i = (k + t * n / Threads) % n;
                mine[static_cast<size_t>(i)] = a.List.Get(i);
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 1; t < Threads; ++t)
        ASSERT_EQ(seen[static_cast<size_t>(t)], seen[0]) << "thread " << t << " got other records";
    a.ExpectAll("after the threads");
}

} // namespace
