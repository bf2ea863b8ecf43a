// The work arrays: initial length 8,080 and growth by doubling, all three in step.
#include "engine/text/WorkArrays.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkArraysTest, InitialLengthAndDoubling)
{
    InitWorkArrays();
    EXPECT_EQ(TokenBuffer.size(), 8080u);
    EXPECT_EQ(GrowWorkArrays(100), 8080) << "a short line changes nothing";
    EXPECT_EQ(MarkBuffer.size(), 8080u);
    EXPECT_EQ(GrowWorkArrays(9000), 16160);
    EXPECT_EQ(TokenBuffer.size(), 16160u);
    EXPECT_EQ(MarkBuffer.size(), 16160u);
    EXPECT_EQ(AdvanceBuffer.size(), 16160u);
    InitWorkArrays();
    EXPECT_EQ(AdvanceBuffer.size(), 8080u);
}

} // namespace
