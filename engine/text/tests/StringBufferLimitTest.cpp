// The buffer at its limit: a text of exactly 1,073,741,814 characters fits, with the capacity limited to
// that length; one more character raises EOutOfMemory and changes nothing. Needs about 2 GiB.
#include "engine/text/OutOfMemory.h"
#include "engine/text/StringBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StringBufferLimitTest, ExactlyTheLimitFitsAndOneMoreRaises)
{
    TStringBuffer b(2);
    std::vector<char16_t> block(1 << 24, u'x'); // 16 Mi characters
    const int32_t blockLength = static_cast<int32_t>(block.size());
    while (b.Length() + blockLength <= MaxBufferLength)
        b.Insert(b.Length(), block.data(), blockLength); // at the end: only the NUL moves
    b.Insert(b.Length(), block.data(), MaxBufferLength - b.Length());
    EXPECT_EQ(b.Length(), MaxBufferLength);
    EXPECT_EQ(b.GetCapacity(), MaxBufferLength) << "doubling stops at the limit";
    EXPECT_EQ(b.Get(b.Length()), u'\0');
    EXPECT_THROW(b.Insert(0, u"y", 1), EOutOfMemory);
    EXPECT_EQ(b.Length(), MaxBufferLength);
    EXPECT_EQ(b.Get(0), u'x') << "nothing moved";
}

} // namespace
