// Change counters and bookmarks per logical line.
#include "engine/text/ChangedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

TEST(ChangedListTest, PutGrowsTrimKeepsUpToLastNonZero)
{
    TChangedList list;
    list.Put(10, 2);
    EXPECT_EQ(list.GetCount(), 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.Get(i), 0) << i;
    list.Trim();
    EXPECT_EQ(list.GetCount(), 11);
    list.Put(10, 0);
    list.Trim();
    EXPECT_EQ(list.GetCount(), 11) << "an array of only zeros keeps its length";
    list.Put(-1, 5);
    EXPECT_EQ(list.GetCount(), 11) << "negative index ignored";
    list.Put(3, 1);
    list.Trim();
    EXPECT_EQ(list.GetCount(), 4);
}

TEST(ChangedListTest, OutOfRangeReadsAreZero)
{
    TChangedList list;
    list.Put(2, 3);
    const struct { const char* name; int32_t index; uint16_t value; bool changed, unsaved, saved; } cases[] = {
        {"negative", -1, 0, false, false, false},
        {"beyond", 3, 0, false, false, false},
        {"inside zero", 1, 0, false, false, false},
        {"inside value", 2, 3, true, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.Get(c.index), c.value) << c.name;
        EXPECT_EQ(list.IsChanged(c.index), c.changed) << c.name;
        EXPECT_EQ(list.IsUnsaved(c.index), c.unsaved) << c.name;
        EXPECT_EQ(list.IsSaved(c.index), c.saved) << c.name;
    }
}

TEST(ChangedListTest, MoveAndSetSaved)
{
    TChangedList list;
    list.Put(3, 2);
    list.Move(3, 3);
    EXPECT_EQ(list.Get(3), 2) << "moving onto itself changes nothing";
    list.Move(3, 5);
    EXPECT_EQ(list.Get(5), 2);
    EXPECT_EQ(list.Get(3), 0);
    EXPECT_EQ(list.GetCount(), 6);
    list.Move(9, 1);
    EXPECT_EQ(list.GetCount(), 6) << "moving from beyond the list does nothing";

    TChangedList saved;
    saved.Put(0, 0);
    saved.Put(1, 1);
    saved.Put(2, 2);
    saved.Put(3, 7);
    saved.SetSaved();
    EXPECT_EQ(saved.Get(0), 0);
    EXPECT_EQ(saved.Get(1), 1);
    EXPECT_EQ(saved.Get(2), 1);
    EXPECT_EQ(saved.Get(3), 1);
    EXPECT_TRUE(saved.IsSaved(3));
}

TEST(MarkListTest, MarkedLinesAndNoGrowthOnRead)
{
    TMarkList marks;
    marks.Put(0, true);
    marks.Put(5, true);
    marks.Put(250, true);
    EXPECT_EQ(marks.GetMarkedLines(), (std::vector<int32_t>{0, 5, 250}));
    EXPECT_FALSE(marks.Get(1000));
    EXPECT_EQ(marks.GetCount(), 251);
    marks.Move(250, 7);
    EXPECT_EQ(marks.GetMarkedLines(), (std::vector<int32_t>{0, 5, 7}));
    marks.Trim();
    EXPECT_EQ(marks.GetCount(), 8);
}

// The list as one array of every line up to the last written, as it was kept before its pages.
struct TDenseModel {
    std::vector<uint16_t> Items;
    void Put(int32_t index, uint16_t item)
    {
        if (index < 0)
            return;
        if (static_cast<size_t>(index) >= Items.size())
            Items.resize(static_cast<size_t>(index) + 1, 0);
        Items[index] = item;
    }
    uint16_t Get(int32_t index) const
    {
        return index >= 0 && static_cast<size_t>(index) < Items.size() ? Items[index] : 0;
    }
    void Move(int32_t from, int32_t to)
    {
        if (from == to || from < 0 || static_cast<size_t>(from) >= Items.size())
            return;
        const uint16_t value = Items[from];
        Items[from] = 0;
        Put(to, value);
    }
    void Trim()
    {
        for (size_t i = Items.size(); i > 0; --i)
            if (Items[i - 1] != 0) {
                Items.resize(i);
                return;
            }
    }
};

// Lines far apart and across page edges, written, moved (zeros onto values too), trimmed and saved in
// a seeded mix: every line and the length read as the one array would have them (a page made or
// dropped at the wrong line, or a length cut into a page, loses or invents change marks).
TEST(ChangedListTest, PagesReadAsOneArray)
{
    const int32_t page = TLinePages<uint16_t>::PageLines;
    const int32_t spots[] = {0, 1, page - 1, page, page + 1, 3 * page - 1, 3 * page, 1333333, 1333334, 700000};
    std::mt19937 random(7);
    const auto line = [&] {
        const int32_t spot = spots[random() % std::size(spots)];
        return std::max(0, spot + static_cast<int32_t>(random() % 5) - 2);
    };
    TChangedList list;
    TDenseModel model;
    for (int step = 0; step < 4000; ++step) {
        switch (random() % 8) {
        case 0:
        case 1:
        case 2: {
            const int32_t at = line();
            const auto value = static_cast<uint16_t>(random() % 4);
            list.Put(at, value), model.Put(at, value);
            break;
        }
        case 3:
        case 4: {
            const int32_t from = line(), to = random() % 2 ? from + 1 + static_cast<int32_t>(random() % 3) : line();
            list.Move(from, to), model.Move(from, to);
            break;
        }
        case 5: list.Trim(), model.Trim(); break;
        case 6:
            if (random() % 8 == 0) {
                list.SetSaved();
                for (uint16_t& v : model.Items)
                    v = std::min<uint16_t>(v, 1);
            }
            break;
        default:
            if (random() % 50 == 0)
                list.Clear(), model.Items.clear();
        }
        ASSERT_EQ(list.GetCount(), static_cast<int32_t>(model.Items.size())) << "step " << step;
        if (step % 400 == 0)
            for (const int32_t spot : spots) {
                // The lines a reader skips up to the next stored one are zeros in the array.
                const int32_t next = list.NextStored(spot);
                ASSERT_GE(next, spot);
                const auto size = static_cast<int32_t>(model.Items.size());
                if (spot < size) {
                    ASSERT_TRUE(std::all_of(model.Items.begin() + spot, model.Items.begin() + std::min(next, size),
                                            [](uint16_t v) { return v == 0; }))
                        << "step " << step << ", lines from " << spot << " to " << next;
                }
            }
        for (const int32_t spot : spots)
            for (int32_t at = std::max(0, spot - 3); at <= spot + 3; ++at)
                ASSERT_EQ(list.Get(at), model.Get(at)) << "step " << step << ", line " << at;
    }
}

TEST(MarkListTest, MarkedLinesAcrossPages)
{
    const int32_t page = TLinePages<uint8_t>::PageLines;
    TMarkList marks;
    for (const int32_t line : {5 * page + 3, page - 1, 1333333, page})
        marks.Put(line, true);
    EXPECT_EQ(marks.GetMarkedLines(), (std::vector<int32_t>{page - 1, page, 5 * page + 3, 1333333}));
    marks.Put(1333333, false);
    marks.Trim();
    EXPECT_EQ(marks.GetCount(), 5 * page + 4);
    marks.Move(5 * page + 3, 2);
    marks.Trim();
    EXPECT_EQ(marks.GetMarkedLines(), (std::vector<int32_t>{2, page - 1, page}));
    EXPECT_EQ(marks.GetCount(), page + 1);
}

} // namespace

