// The regular-expression wrapper: group spans, groups that took no part, subjects with lone
// surrogates, and patterns that do not compile.
#include "plugins/preview/PreviewRegex.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vistel;

TEST(PreviewRegex, GroupsAreSpansInCodeUnits)
{
    const TRegex regex(u"(a+)(x)?(b)");
    const auto groups = regex.Match(u"あ𝄞aab");
    ASSERT_TRUE(groups.has_value());
    ASSERT_EQ(groups->size(), 4u);
    EXPECT_EQ((*groups)[0].Offset, 3); // one unit for あ, two for the pair
    EXPECT_EQ((*groups)[0].Length, 3);
    EXPECT_EQ((*groups)[1].Offset, 3);
    EXPECT_EQ((*groups)[1].Length, 2);
    EXPECT_EQ((*groups)[2].Offset, -1); // the optional group took no part
    EXPECT_EQ((*groups)[3].Offset, 5);
    EXPECT_EQ(regex.Match(u"ab aab").value()[0].Offset, 0); // the first match, not the longest
    EXPECT_FALSE(regex.Match(u"bbb").has_value());
}

TEST(PreviewRegex, LoneSurrogatesDoNotStopAMatch)
{
    const TRegex regex(u"^(\\s*)-(.*)$");
    const char16_t subject[] = {u' ', u'-', 0xD800, u'z', 0};
    const auto groups = regex.Match(subject);
    ASSERT_TRUE(groups.has_value());
    EXPECT_EQ((*groups)[2].Length, 2);
}

TEST(PreviewRegex, BadPatternsThrow)
{
    EXPECT_THROW(TRegex(u"(unclosed"), std::invalid_argument);
    EXPECT_THROW(TRegex(u"[z-a]"), std::invalid_argument);
}
