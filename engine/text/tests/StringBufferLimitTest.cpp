// The buffer at its limit: a text of exactly 1,073,741,814 characters fits, with the capacity limited to
// that length; one more character raises EOutOfMemory and changes nothing, in the buffer and in a
// document. Needs about 2 GiB, so ctest runs it alone.
#include "engine/text/OutOfMemory.h"
#include "engine/text/StringBuffer.h"
#include "engine/text/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(StringBufferLimitTest, ExactlyTheLimitFitsAndOneMoreRaises)
{
    // Past half the limit from the start: the one doubling left must stop at the limit, and the smaller
    // doublings before it would only add gigabytes of copying.
    TStringBuffer b(MaxBufferLength / 2 + 1);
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

// SetText once emptied the document before the insertion that failed, and left it updating for good.
TEST(StringBufferLimitTest, ASetTextPastTheLimitLeavesTheDocumentAsItWas)
{
    StoreFixture f;
    f.Store.SetText(u"keep\nme");
    f.Store.SetBookmark(1);
    f.RecordEvents();
    String tooLong(static_cast<size_t>(MaxBufferLength) + 1, u'x');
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
    const String tooLong(static_cast<size_t>(MaxBufferLength - 5 + 1), u'x');
    EXPECT_THROW(f.Store.SetSelText(tooLong), EOutOfMemory);
    EXPECT_EQ(f.Store.GetBufferText(), u"keep\nme");
    EXPECT_EQ(f.UndoCount(), steps);
    EXPECT_EQ(f.Store.GetAnchorOffset(), 5);
    EXPECT_EQ(f.Store.GetCaretOffset(), 7);
    EXPECT_FALSE(f.Store.IsUpdating());
    ExpectConsistentLines(f.Store, "after the refused replacement");
}

} // namespace
