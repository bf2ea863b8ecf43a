// The status texts read from a text store: a table of carets and selections over real rows.
#include "app/document/DocumentStatus.h"

#include "engine/text/tests/StoreTestSupport.h"

namespace {

struct DocumentStatusTest : testing::Test, EditFixture {};

TEST_F(DocumentStatusTest, CaretsAndSelections)
{
    // Line 0: "ab", line 1: "あ😀", line 2: "tail" (an emoji is a surrogate pair).
    Load(u"ab\nあ😀\ntail");
    struct Case {
        const char* Name;
        int32_t Anchor, Caret;
        TFileEncoding Encoding;
        uint8_t LineEnding;
        const char16_t *Position, *Selection, *Count;
    } cases[] = {
        {"start", 0, 0, feUTF8, 0, u"1 行, 1 列", u"U+0061", u"9"},
        {"before a line break, CR+LF", 2, 2, feUTF8, 0, u"1 行, 3 列", u"CR + LF", u"9"},
        {"before a line break, LF", 2, 2, feShiftJIS, 2, u"1 行, 3 列", u"LF", u"9"},
        {"あ in Shift_JIS", 3, 3, feShiftJIS, 0, u"2 行, 1 列", u"0x3042", u"9"},
        {"a supplementary character", 4, 4, feUTF8NoBOM, 0, u"2 行, 2 列", u"U+1F600", u"9"},
        {"end of the text", 11, 11, feUTF8, 0, u"3 行, 5 列", u"EOF", u"9"},
        {"inside one line", 0, 2, feUTF8, 0, u"1 行, 3 列", u"2 文字 (1 行) 選択", u"2 / 9"},
        {"start of line 1 to start of line 3", 0, 7, feUTF8, 0, u"3 行, 1 列", u"7 文字 (2 行) 選択", u"5 / 9"},
        {"to column 1 of line 3", 0, 8, feUTF8, 0, u"3 行, 2 列", u"8 文字 (3 行) 選択", u"6 / 9"},
        {"backwards", 8, 0, feUTF8, 0, u"1 行, 1 列", u"8 文字 (3 行) 選択", u"6 / 9"},
    };
    for (const Case& c : cases) {
        Select(c.Anchor, c.Caret);
        const TDocumentStatus status = GetDocumentStatus(Store, false, c.Encoding, c.LineEnding);
        EXPECT_EQ(status.Position, c.Position) << c.Name;
        EXPECT_EQ(status.Selection, c.Selection) << c.Name;
        EXPECT_TRUE(status.HasCount) << c.Name;
        EXPECT_EQ(status.Count, c.Count) << c.Name;
    }

    // A box 2 columns wide over 3 rows.
    SelectBox({0, 0}, {2, 2});
    const TDocumentStatus box = GetDocumentStatus(Store, false, feUTF8, 0);
    EXPECT_EQ(box.Selection, u"2 列 (3 行) 選択");
    EXPECT_EQ(box.Count, u"2 / 9");
}

// The status follows every key: its character count reads the last line's number without paying the
// offsets that a key far above still owes to every row down to it.
TEST_F(DocumentStatusTest, TheCountLeavesTheRowsBelowAnEditOwingItsShift)
{
    String text;
    for (int i = 0; i < 5000; ++i)
        text += u"line\n";
    Load(text); // 25,000 units in 5,000 lines and an empty last one
    const TLine* last = Store.GetItem(Store.GetCount() - 1);
    const int32_t offset = last->Offset;
    Replace(7, 7, u"x"); // in line 1
    Select(8, 8);
    EXPECT_EQ(GetDocumentStatus(Store, false, feUTF8, 0).Count, u"20001");
    EXPECT_EQ(last->Offset, offset) << "the last row's record was walked to";
}

TEST_F(DocumentStatusTest, WrappedRowsByLogicalLineAndByRow)
{
    Store.SetWrapColumn(10); // 10 columns of 8 pixels a row
    Load(u"abcdefghijklmno\nxy");
    ASSERT_EQ(Store.GetCount(), 3) << "two rows for the first line";
    Select(12, 12); // "m", on the second row of line 1
    EXPECT_EQ(GetDocumentStatus(Store, false, feUTF8, 0).Position, u"1 行, 13 列");
    EXPECT_EQ(GetDocumentStatus(Store, true, feUTF8, 0).Position, u"2 行, 3 列");
    // To the start of the wrapped row: still one line, two rows.
    Select(0, 10);
    EXPECT_EQ(GetDocumentStatus(Store, false, feUTF8, 0).Selection, u"10 文字 (1 行) 選択");
    EXPECT_EQ(GetDocumentStatus(Store, true, feUTF8, 0).Selection, u"10 文字 (1 行) 選択");
    // The character count leaves line breaks out.
    EXPECT_EQ(GetDocumentStatus(Store, false, feUTF8, 0).Count, u"10 / 17");
}

} // namespace
