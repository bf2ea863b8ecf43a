// TLineList: offsets shifted lazily read the same as offsets shifted at once, whatever the order of
// shifts, reads and structural changes.
#include "engine/text/LineList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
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

} // namespace
