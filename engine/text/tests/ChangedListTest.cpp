// Change counters and bookmarks per logical line.
#include "engine/text/ChangedList.h"

#include <gtest/gtest.h>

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

} // namespace
