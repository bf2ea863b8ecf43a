// The buffer at its limit: a text of exactly 1,073,741,814 characters fits, with the capacity limited to
// that length; one more character raises EOutOfMemory and changes nothing, in the buffer and in a
// document. Needs about 2 GiB, so ctest runs it alone.
//
// The texts of the limit's size are taken from blocks that are never written: fresh pages cost nothing
// until something writes them, so only what the code under test copies is paid for, and a refusal
// that comes before the copy costs next to nothing. What such a block holds is never asserted on.
#include "engine/text/OutOfMemory.h"
#include "engine/text/StringBuffer.h"
#include "engine/text/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A block of `units` characters (and one more for a closing NUL) left unwritten.
std::unique_ptr<char16_t[]> UnwrittenUnits(int64_t units)
{
    return std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(units) + 1);
}

TEST(StringBufferLimitTest, ExactlyTheLimitFitsAndOneMoreRaises)
{
    TTextBlock full; // room for the limit, one character short of it
    full.Block = UnwrittenUnits(MaxBufferLength);
    full.Text = full.Block.get();
    full.Length = MaxBufferLength - 1;
    full.Capacity = MaxBufferLength;
    full.Text[0] = u'x';
    TStringBuffer b;
    b.Adopt(std::move(full));
    b.Insert(b.Length(), u"z", 1);
    EXPECT_EQ(b.Length(), MaxBufferLength);
    EXPECT_EQ(b.Get(b.Length() - 1), u'z');
    EXPECT_EQ(b.Get(b.Length()), u'\0');
    EXPECT_THROW(b.Insert(0, u"y", 1), EOutOfMemory);
    EXPECT_EQ(b.Length(), MaxBufferLength);
    EXPECT_EQ(b.Get(0), u'x') << "nothing moved";
}

// Past half the limit, the one doubling left must stop at the limit (the smaller doublings before it
// would only add gigabytes of copying).
TEST(StringBufferLimitTest, GrowthPastHalfTheLimitStopsAtTheLimit)
{
    const int32_t half = MaxBufferLength / 2 + 1;
    TTextBlock start;
    start.Block = UnwrittenUnits(half);
    start.Text = start.Block.get();
    start.Length = half;
    start.Capacity = half;
    start.Text[0] = u'x';
    TStringBuffer b;
    b.Adopt(std::move(start));
    ASSERT_EQ(b.GetCapacity(), half);
    b.Insert(b.Length(), u"z", 1); // the growth copies the half
    EXPECT_EQ(b.GetCapacity(), MaxBufferLength) << "doubling stops at the limit";
    EXPECT_EQ(b.Length(), half + 1);
    EXPECT_EQ(b.Get(0), u'x');
    EXPECT_EQ(b.Get(half), u'z');
    EXPECT_EQ(b.Get(b.Length()), u'\0');
}

// SetText once emptied the document before the insertion that failed, and left it updating for good.
TEST(StringBufferLimitTest, ASetTextPastTheLimitLeavesTheDocumentAsItWas)
{
    StoreFixture f;
    f.Store.SetText(u"keep\nme");
    f.Store.SetBookmark(1);
    f.RecordEvents();
    TTextBlock tooLong;
    tooLong.Block = UnwrittenUnits(int64_t{MaxBufferLength} + 1);
    tooLong.Text = tooLong.Block.get();
    tooLong.Length = MaxBufferLength + 1;
    tooLong.Capacity = MaxBufferLength + 1;
    tooLong.Text[MaxBufferLength] = u'\n'; // the scan for the last line break stops here
    EXPECT_THROW(f.Store.SetText(std::move(tooLong)), EOutOfMemory);
    EXPECT_EQ(f.Store.GetBufferText(), u"keep\nme");
    EXPECT_TRUE(f.Store.IsBookmarked(1));
    EXPECT_EQ(f.Store.UndoList().UndoRecords().size(), 1u);
    EXPECT_FALSE(f.Store.IsUpdating());
    EXPECT_TRUE(f.Events.empty()) << "nothing began";
    ExpectConsistentLines(f.Store, "after the refused text");
}

// A text typed or pasted over a selection that would take the document past the limit: the selection
// was deleted first and the insertion refused after it, so the selected text was gone with no undo
// step to bring it back.
TEST(StringBufferLimitTest, AReplacementPastTheLimitLeavesTheSelectionAsItWas)
{
    EditFixture f;
    f.Load(u"keep\nme");
    f.Select(5, 7); // "me"
    const size_t steps = f.UndoCount();
    const int32_t length = MaxBufferLength - 5 + 1;
    const auto tooLong = UnwrittenUnits(length);
    tooLong[length - 1] = u'\n'; // the scan for the last line break stops here
    EXPECT_THROW(f.Store.SetSelText(StringView(tooLong.get(), static_cast<size_t>(length))), EOutOfMemory);
    EXPECT_EQ(f.Store.GetBufferText(), u"keep\nme");
    EXPECT_EQ(f.UndoCount(), steps);
    EXPECT_EQ(f.Store.GetAnchorOffset(), 5);
    EXPECT_EQ(f.Store.GetCaretOffset(), 7);
    EXPECT_FALSE(f.Store.IsUpdating());
    ExpectConsistentLines(f.Store, "after the refused replacement");
}

} // namespace
