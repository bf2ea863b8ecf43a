// TPointerList: growth that keeps one cleared slot behind the last item.
#include "engine/text/PointerList.h"

#include <gtest/gtest.h>

namespace {

TEST(PointerListTest, NewListIsEmptyWithClearedFirstSlot)
{
    TPointerList<int> list(2);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Items()[0], nullptr);
    // A requested capacity of 0 is raised to 2, so even the smallest list has room for one item
    // and the cleared slot behind it.
    TPointerList<int> tiny(0);
    EXPECT_EQ(tiny.Capacity(), 2);
}

TEST(PointerListTest, AddingTwoItemsGrowsToFourSoTheSlotBehindStaysFree)
{
    int a = 1, b = 2;
    TPointerList<int> list(2);
    list.Add(&a);
    EXPECT_EQ(list.Capacity(), 2);
    // A second item would fill both slots and leave none to clear, so the capacity doubles before
    // the list is full.
    list.Add(&b);
    EXPECT_EQ(list.Capacity(), 4);
    EXPECT_EQ(list.Items()[2], nullptr);
}

TEST(PointerListTest, InsertAndDeleteMoveTheSlotsAndTheNil)
{
    int v[5] = {0, 1, 2, 3, 4};
    TPointerList<int> list(2);
    list.Add(&v[0]);
    list.Add(&v[2]);
    list.Insert(1, &v[1]);
    // Index 3 equals the count here, so this insert appends.
    list.Insert(3, &v[3]);
    ASSERT_EQ(list.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[i], &v[i]);
    EXPECT_EQ(list.Items()[4], nullptr);
    // Takes out two items from index 1, so v[3] slides down from slot 3 to slot 1.
    list.Delete(1, 2);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], &v[0]);
    EXPECT_EQ(list[1], &v[3]);
    EXPECT_EQ(list.Items()[2], nullptr);
    list.DeleteLast();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items()[1], nullptr);
}

} // namespace
