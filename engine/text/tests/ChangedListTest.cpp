// Change counters and bookmarks per logical line.
#include "engine/text/ChangedList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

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

// A first mark far down a large text and then the line below it (a key typed in the middle, then
// Enter): the second growth finds room, instead of copying every entry above into a new block.
TEST(ChangedListTest, GrowingByALineAfterAFarMarkKeepsTheBlock)
{
    TZeroedItems<uint16_t> items;
    items.Resize(700001);
    items[700000] = 2;
    const uint16_t* const block = items.Data();
    for (size_t size : {700002u, 700100u, 1000000u}) {
        items.Resize(size);
        EXPECT_EQ(items.Data(), block) << size;
        EXPECT_EQ(items[700000], 2) << size;
        EXPECT_EQ(items[size - 1], 0) << size;
    }
    items.Resize(3000000);
    EXPECT_EQ(items[700000], 2) << "a move keeps the entries";
    EXPECT_EQ(items[2999999], 0);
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

// The moves of every line below an edit, as one block, against the same moves made one line at a time
// on a plain array; mixed with single puts, moves, trims and reads, so that the moves meet the spare
// room the lists keep from earlier ones before, after and across them, and lines past the last line
// moved (left by earlier edits) stay.
TEST(ChangedListTest, BlockMovesMatchMovingLineByLine)
{
    struct Model {
        std::vector<uint16_t> Items;
        uint16_t Get(int32_t i) const { return i >= 0 && i < static_cast<int32_t>(Items.size()) ? Items[i] : 0; }
        void Put(int32_t i, uint16_t v)
        {
            if (i < 0)
                return;
            if (i >= static_cast<int32_t>(Items.size()))
                Items.resize(static_cast<size_t>(i) + 1, 0);
            Items[i] = v;
        }
        void Move(int32_t from, int32_t to)
        {
            if (from == to || from < 0 || from >= static_cast<int32_t>(Items.size()))
                return;
            const uint16_t v = Items[from];
            Items[from] = 0;
            Put(to, v);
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
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
        TChangedList list;
        TMarkList marks;
        Model model, markModel;
        for (int step = 0; step < 300; ++step) {
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            const auto count = [](const Model& m) { return static_cast<int32_t>(m.Items.size()); };
            const int32_t size = std::max(count(model), 1);
            // The last line of the text: mostly the list's end or past it, sometimes short of it.
            const int32_t last = pick(0, 3) == 0 ? pick(0, size) : size - 1 + pick(0, 3);
            const int32_t after = pick(-1, size), n = pick(1, 4);
            switch (pick(0, 6)) {
            case 0:
            case 1: {
                const int32_t i = pick(0, size + 3);
                const auto v = static_cast<uint16_t>(pick(0, 3));
                list.Put(i, v);
                model.Put(i, v);
                marks.Put(i, v != 0);
                markModel.Put(i, v != 0);
                break;
            }
            case 2:
                list.MoveDown(after, last, n);
                marks.MoveDown(after, last, n);
                for (int32_t line = std::min(last, count(model) - 1); line > after; --line)
                    if (model.Get(line) != 0)
                        model.Move(line, line + n);
                for (int32_t line = std::min(last, count(markModel) - 1); line > after; --line)
                    if (markModel.Get(line) != 0)
                        markModel.Move(line, line + n);
                break;
            case 3: {
                const int32_t first = std::max(after, n - 1); // lines joined: the one after `after` moves up n
                list.MoveUp(first, last, n);
                marks.MoveUp(first, last, n);
                for (int32_t line = first + 1; line <= std::min(last, count(model) - 1); ++line)
                    model.Move(line, line - n);
                for (int32_t line = first + 1; line <= std::min(last, count(markModel) - 1); ++line)
                    markModel.Move(line, line - n);
                break;
            }
            case 4: {
                const int32_t from = pick(0, size), to = pick(0, size + 2);
                list.Move(from, to);
                model.Move(from, to);
                marks.Move(from, to);
                markModel.Move(from, to);
                break;
            }
            default:
                list.Trim();
                model.Trim();
                marks.Trim();
                markModel.Trim();
                break;
            }
            ASSERT_EQ(list.GetCount(), static_cast<int32_t>(model.Items.size())) << where;
            ASSERT_EQ(marks.GetCount(), static_cast<int32_t>(markModel.Items.size())) << where;
            for (int32_t i = 0; i < list.GetCount(); ++i) {
                ASSERT_EQ(list.Get(i), model.Get(i)) << where << " line " << i;
                ASSERT_EQ(marks.Get(i), markModel.Get(i) != 0) << where << " mark " << i;
            }
        }
        list.SetSaved();
        for (int32_t i = 0; i < list.GetCount(); ++i)
            ASSERT_EQ(list.Get(i), std::min<uint16_t>(model.Get(i), 1)) << "seed " << seed << " saved " << i;
    }
}

// The list as one array of every line up to the last written.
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

// Lines far apart, written, moved (zeros onto values too), trimmed and saved in a seeded mix: every
// line and the length read as one plain array would have them (a value kept at the wrong line, or a
// length cut short, loses or invents change marks).
TEST(ChangedListTest, FarLinesReadAsOneArray)
{
    const int32_t page = 4096;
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
        for (const int32_t spot : spots)
            for (int32_t at = std::max(0, spot - 3); at <= spot + 3; ++at)
                ASSERT_EQ(list.Get(at), model.Get(at)) << "step " << step << ", line " << at;
    }
}

// The array under both lists grows without writing zeros, counting on every slot past its size being
// zero: values cut off, erased or moved out at the end must not come back when it grows again.
TEST(ChangedListTest, ZeroedItemsGrowWithZerosAfterCutsAndErases)
{
    TZeroedItems<uint16_t> items;
    std::vector<uint16_t> model;
    const auto fill = [&](uint16_t from) {
        for (size_t i = 0; i < items.Count(); ++i)
            items[i] = model[i] = static_cast<uint16_t>(from + i);
    };
    const auto expectSame = [&](const char* step) {
        ASSERT_EQ(items.Count(), model.size()) << step;
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(items[i], model[i]) << step << ", slot " << i;
    };
    items.Resize(100), model.resize(100);
    fill(1);
    items.Resize(40), model.resize(40);
    items.Resize(90), model.resize(90); // within the block: the cut values must read zero
    expectSame("grown after a cut");
    fill(7);
    items.Erase(10, 30), model.erase(model.begin() + 10, model.begin() + 40);
    items.Resize(90), model.resize(90);
    expectSame("grown after an erase");
    fill(3);
    items.InsertZeros(5, 20), model.insert(model.begin() + 5, 20, 0);
    expectSame("zeros put in");
    items.Resize(1000), model.resize(1000); // a new block, the old values copied
    expectSame("a larger block");
    items.Clear(), model.clear();
    items.Resize(50), model.resize(50);
    expectSame("grown after a clear");
}

TEST(MarkListTest, MarkedLinesFarApart)
{
    const int32_t page = 4096;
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
