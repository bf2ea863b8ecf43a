// TStringBuffer: capacity growth, the NUL behind the text, and the out-of-memory limit of Insert.
#include "engine/text/OutOfMemory.h"
#include "engine/text/StringBuffer.h"

#include <gtest/gtest.h>

namespace {

void ExpectNulBehindText(const TStringBuffer& b, const char* name)
{
    EXPECT_EQ(b.Get(b.Length()), u'\0') << name;
}

TEST(StringBufferTest, CapacityIsNeverBelowTwo)
{
    const struct { const char* name; int32_t requested, expected; } cases[] = {
        {"zero", 0, 2}, {"one", 1, 2}, {"two", 2, 2}, {"ten", 10, 10},
    };
    for (const auto& c : cases) {
        TStringBuffer b(c.requested);
        EXPECT_EQ(b.GetCapacity(), c.expected) << c.name;
        EXPECT_EQ(b.Length(), 0) << c.name;
        ExpectNulBehindText(b, c.name);
    }
}

TEST(StringBufferTest, AppendDoublesUntilTextAndNulFit)
{
    TStringBuffer b(2);
    const char16_t* p = b.Append(u"abcde");
    EXPECT_EQ(b.GetCapacity(), 8) << "2, 4, 8: the first that holds 5 + 1";
    EXPECT_EQ(p, b.GetPtr(0));
    EXPECT_EQ(b.GetText(), u"abcde");
    ExpectNulBehindText(b, "after append");
    b.AppendChars(u"xyz", 2);
    EXPECT_EQ(b.GetText(), u"abcdexy");
    EXPECT_EQ(b.GetCapacity(), 8);
}

TEST(StringBufferTest, InsertAndDeleteKeepTheNul)
{
    const struct { const char* name; int32_t index; const char16_t* text; const char16_t* expected; } inserts[] = {
        {"at the end appends", 3, u"XY", u"abcXY"},
        {"at 0 moves everything", 0, u"XY", u"XYabc"},
        {"in the middle", 1, u"XY", u"aXYbc"},
    };
    for (const auto& c : inserts) {
        TStringBuffer b(2);
        b.Insert(0, u"abc");
        b.Insert(c.index, c.text);
        EXPECT_EQ(b.GetText(), c.expected) << c.name;
        ExpectNulBehindText(b, c.name);
    }
    TStringBuffer b(2);
    b.Insert(0, u"abcdef");
    b.Delete(1, 2);
    EXPECT_EQ(b.GetText(), u"adef");
    ExpectNulBehindText(b, "after delete");
    const int32_t capacity = b.GetCapacity();
    b.Delete(0, 4);
    EXPECT_EQ(b.GetCapacity(), capacity) << "capacity only grows";
    EXPECT_EQ(b.Copy(0, 0), u"");
    b.Clear();
    ExpectNulBehindText(b, "after clear");
}

TEST(StringBufferTest, InsertPastTheLimitRaisesBeforeAnythingChanges)
{
    TStringBuffer b(2);
    b.Insert(0, u"abc");
    const char16_t dummy[4] = u"xyz";
    // The count is checked before s is read, so a short source with a huge count is safe here.
    EXPECT_THROW(b.Insert(1, dummy, MaxBufferLength - 2), EOutOfMemory);
    EXPECT_EQ(b.GetText(), u"abc");
    EXPECT_EQ(b.GetCapacity(), 4);
    EXPECT_THROW(b.Insert(0, dummy, INT32_MAX), EOutOfMemory) << "no 32-bit overflow in the check";
    EXPECT_EQ(b.GetText(), u"abc");
}

TEST(StringBufferTest, CopyGetAndGetPtr)
{
    TStringBuffer b(4);
    b.Insert(0, u"hello world");
    EXPECT_EQ(b.Copy(6, 5), u"world");
    EXPECT_EQ(b.Get(4), u'o');
    EXPECT_EQ(*b.GetPtr(6), u'w');
}

} // namespace
