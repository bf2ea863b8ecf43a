// TOwnedHandle: each handle freed exactly once, whichever way its owner goes (scope end, move, reset,
// an out parameter), never when given away, and never for the value that means "no handle".
#include "base/OwnedHandle.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<int> Freed; // the handles freed, in order

struct TFakeTraits {
    using Handle = int;
    static void Free(int handle) noexcept { Freed.push_back(handle); }
};
using TFake = TOwnedHandle<TFakeTraits>;

// Like a find handle: -1 (and 0) mean none.
struct TFakeFindTraits {
    using Handle = int;
    static bool Owns(int handle) noexcept { return handle != 0 && handle != -1; }
    static void Free(int handle) noexcept { Freed.push_back(handle); }
};
using TFakeFind = TOwnedHandle<TFakeFindTraits>;

class OwnedHandleTest : public testing::Test {
protected:
    void SetUp() override { Freed.clear(); }
};

TEST_F(OwnedHandleTest, EachHandleIsFreedOnceWhicheverWayTheOwnerGoes)
{
    {
        TFake a(1);
        TFake b(std::move(a)); // a gives up 1
        TFake c(2);
        c = std::move(b); // 2 goes now, c takes 1
        EXPECT_EQ(Freed, std::vector<int>{2}) << "move assignment kept the old handle";
        TFake& same = c;
        c = std::move(same);
        EXPECT_EQ(c.Get(), 1) << "self move lost the handle";
        c.Reset(3); // 1 goes
        EXPECT_EQ(Freed, (std::vector<int>{2, 1}));
        TFake d;
        EXPECT_FALSE(d) << "an empty owner counts as a handle";
    }
    EXPECT_EQ(Freed, (std::vector<int>{2, 1, 3})) << "a handle was freed twice or not at all";
}

TEST_F(OwnedHandleTest, AHandleGivenAwayIsNotFreed)
{
    {
        TFake a(7);
        EXPECT_EQ(a.Release(), 7);
        EXPECT_FALSE(a);
    }
    EXPECT_TRUE(Freed.empty()) << "a released handle was freed by its old owner";
}

TEST_F(OwnedHandleTest, AnOutParameterSlotFreesTheOldHandleAndAdoptsTheNew)
{
    {
        TFake a(4);
        int* slot = a.Put();
        EXPECT_EQ(Freed, std::vector<int>{4}) << "the old handle leaked through Put";
        *slot = 5; // what a system call returns there
        EXPECT_EQ(a.Get(), 5);
    }
    EXPECT_EQ(Freed, (std::vector<int>{4, 5}));
}

TEST_F(OwnedHandleTest, TheNoHandleValueOfAKindIsNeverFreed)
{
    {
        TFakeFind none(-1);
        EXPECT_FALSE(none) << "the invalid value counts as a handle";
        TFakeFind some(9);
        EXPECT_TRUE(some);
        some.Reset(-1);
    }
    EXPECT_EQ(Freed, std::vector<int>{9}) << "the invalid value was freed";
}

} // namespace
