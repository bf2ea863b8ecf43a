// Text access with chosen line endings, selected text and logical-line text.
#include "engine/text/tests/StoreTestSupport.h"

namespace {

// Checks that text leaves the store with the requested line endings while the buffer keeps plain
// LF, for the whole document, for stream and box selections, and for logical lines split by
// wrapping. Each test loads a text, sets wrap column, ending, selection or gap, then compares what
// the getters return. GoogleTest builds a fresh fixture per test, but within one test these
// settings carry over from step to step.
class TextAccessTest : public testing::Test, protected StoreFixture {};

TEST_F(TextAccessTest, WholeTextWithTheDocumentsLineEnding)
{
    const struct { const char* name; TLineEnding ending; String text; } cases[] = {
        {"CR", leCR, u"a\rb"}, {"CR+LF", leCRLF, u"a\r\nb"}, {"LF", leLF, u"a\nb"},
    };
    Store.SetText(u"a\nb");
    for (const auto& c : cases) {
        Store.SetLineEnding(c.ending);
        EXPECT_EQ(Store.GetText(), c.text) << c.name;
        EXPECT_EQ(Store.GetBufferText(), u"a\nb") << c.name;
    }
    EXPECT_EQ(Store.GetTextLength(), 3);
}

TEST_F(TextAccessTest, TextFromDisplayLinesWritesNothingForSoftWraps)
{
    Store.SetWrapColumn(10);
    Store.SetText(String(10, u'a') + u"bc\nd");
    // The 12 units before the LF wrap into rows of 10 and 2. Only the real LF may turn into a line
    // ending; the 10/2 boundary must add nothing.
    ASSERT_EQ(Lengths(Store), (std::vector<int32_t>{10, 2, 1}));
    EXPECT_EQ(Store.GetTextCRLF(), String(10, u'a') + u"bc\r\nd");
    EXPECT_EQ(Store.GetTextCR(), String(10, u'a') + u"bc\rd");
    EXPECT_EQ(Store.GetTextLF(), String(10, u'a') + u"bc\nd");
}

TEST_F(TextAccessTest, SelectedText)
{
    Store.SetText(u"abc\ndef\nghi");
    // Offsets count the stored LFs: a is 0, the first LF 3, d 4, g 8. Box 1 to 6 spans columns 1
    // to 2 on two lines, giving b and e, each followed by a break; a box within one line gets
    // none.
    const struct { const char* name; bool box; int32_t anchor, caret; String text, crlf; } cases[] = {
        {"empty", false, 2, 2, u"", u""},
        {"stream ending after an LF", false, 1, 4, u"bc\n", u"bc\r\n"},
        {"stream backwards", false, 9, 5, u"ef\ng", u"ef\r\ng"},
        {"box over two lines", true, 1, 6, u"b\ne\n", u"b\r\ne\r\n"},
        {"box within one line", true, 0, 2, u"ab", u"ab"},
    };
    for (const auto& c : cases) {
        Store.FBoxMode = c.box;
        Store.SetAnchorOffset(c.anchor);
        Store.SetCaretOffset(c.caret);
        EXPECT_EQ(Store.GetSelText(), c.text) << c.name;
        EXPECT_EQ(Store.GetSelTextCRLF(), c.crlf) << c.name;
    }
    // The last case left box mode on; as a stream, 1 to 5 takes b, c, the LF and d.
    Store.FBoxMode = false;
    Store.SetLineEnding(leCR);
    Store.SetAnchorOffset(1);
    Store.SetCaretOffset(5);
    EXPECT_EQ(Store.GetSelTextWithLineEnding(), u"bc\rd");
}

// A selection that crosses the store's gap is copied from both sides of it, and the copy leaves the
// gap where it stood: a whole document copied after an edit in its middle moved the text across it.
TEST_F(TextAccessTest, SelectedTextAcrossTheGapIsReadWhereItLies)
{
    Store.SetText(u"abc\ndef\nghi\n");
    Store.SetLineEnding(leCRLF);
    const struct { const char* name; int32_t gap, anchor, caret; String crlf; } cases[] = {
        {"the whole text, the gap in a line", 5, 0, 12, u"abc\r\ndef\r\nghi\r\n"},
        {"the gap right after a line feed", 4, 2, 9, u"c\r\ndef\r\ng"},
        {"the gap right before a line feed", 7, 9, 2, u"c\r\ndef\r\ng"},
        {"the gap at the selection's start", 2, 2, 6, u"c\r\nde"},
        {"the gap at the selection's end", 6, 2, 6, u"c\r\nde"},
    };
    for (const auto& c : cases) {
        Store.SetAnchorOffset(c.anchor);
        Store.SetCaretOffset(c.caret);
        // The gap is placed after the selection is set, right before the reads under test. 1000
        // units exceed the 12 in the text, so one call reaches the index.
        Store.TextBuffer().MoveGapTowards(c.gap, 1000);
        ASSERT_EQ(Store.TextBuffer().GapStart(), c.gap) << c.name;
        EXPECT_EQ(Store.GetSelTextWithLineEnding(), c.crlf) << c.name;
        EXPECT_EQ(Store.GetSelTextCRLF(), c.crlf) << c.name;
        EXPECT_EQ(Store.TextBuffer().GapStart(), c.gap) << c.name << ": the copy moved the gap";
    }
    Store.TextBuffer().MoveGapTowards(6, 1000);
    EXPECT_EQ(Store.GetText(), u"abc\r\ndef\r\nghi\r\n");
    EXPECT_EQ(Store.TextBuffer().GapStart(), 6) << "reading the whole text moved the gap";
}

TEST_F(TextAccessTest, LinesAndLeadingSpaces)
{
    Store.SetText(u"\t\tx\nab\n");
    EXPECT_EQ(Store.GetLineFullLength(0), 4);
    EXPECT_EQ(Store.GetLineFullLength(2), 0);
    // The column caps the result: column 1 yields one tab, while column 5 lies past the x and
    // yields both.
    EXPECT_EQ(Store.GetLeadingSpaces(1, 0), u"\t");
    EXPECT_EQ(Store.GetLeadingSpaces(5, 0), u"\t\t");
    Store.SetWrapColumn(10);
    Store.SetText(String(12, u' ') + u"\nx");
    ASSERT_EQ(Lengths(Store), (std::vector<int32_t>{10, 2, 1}));
    EXPECT_EQ(Store.GetLeadingSpaces(1, 1), u"") << "a wrapped line of only spaces";
    Store.SetText(u"\u3000 abcdefghijklmno");
    // Row 1 holds only letters, so the spaces can only come from the start of the logical line;
    // U+3000 counts as a space.
    EXPECT_EQ(Store.GetLeadingSpaces(3, 1), u"\u3000 ") << "column converted into the logical line";
    int32_t logicalCol = 0;
    EXPECT_EQ(Store.GetLogicalLineText(2, 1, logicalCol), u"\u3000 abcdefghijklmno");
    // Adding the first row's actual length keeps the check independent of where that row breaks.
    EXPECT_EQ(logicalCol, 2 + Store.GetItem(0)->Length);
}

} // namespace
