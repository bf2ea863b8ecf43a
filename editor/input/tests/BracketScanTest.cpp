// Where go-to-bracket puts the caret or the selection.
#include "editor/input/BracketScan.h"

#include <gtest/gtest.h>

namespace {

// The text in a buffer whose gap stands at gapAt, as the store's stands after an edit there.
void Fill(TStringBuffer& buffer, StringView text, int32_t gapAt)
{
    buffer.Append(text);
    // Inserting a unit and deleting it again leaves the text as it was but moves the gap to gapAt:
    // with 2, "(ab)" becomes "(a#b)" and then "(ab)" again, its gap between a and b.
    buffer.Insert(gapAt, u"#");
    buffer.Delete(gapAt, 1);
}

// The two strings run in parallel: a closing bracket stands at the index of its opening one, so a
// bracket added to one needs its partner at the same place in the other.
const String Open = u"([{「『【（［";
const String Close = u")]}」』】）］";

TEST(BracketScanTest, TargetsFollowTheBracketRules)
{
    // Anchor and caret are positions between units, 0 before the first. When found is false, the
    // last two values are not compared.
    struct Case {
        const char* name;
        String text;
        int32_t anchor, caret;
        bool extend;
        bool found;
        int32_t newAnchor, newCaret;
    };
    // In "(a(b)c)" the outer pair stands at 0 and 6, so the plain jump ends at 6, before the
    // partner, and the extended one at 7, behind it. In "((a)(b))" the depth from unit 0 runs 1,
    // 2, 1, 2, 1, 0 and reaches zero at unit 7.
    const Case cases[] = {
        {"opening bracket: before its partner", u"(a(b)c)", 0, 0, false, true, 6, 6},
        {"opening bracket, extended: the whole pair", u"(a(b)c)", 0, 0, true, true, 0, 7},
        {"closing bracket before the caret: to its partner", u"(ab)", 4, 4, false, true, 0, 0},
        {"closing bracket before the caret, extended: caret at the opening one", u"(ab)", 4, 4, true, true, 4, 0},
        {"closing bracket at the caret: to its partner", u"(ab)", 3, 3, false, true, 0, 0},
        {"closing bracket at the caret, extended: the inside only", u"(ab)", 3, 3, true, true, 3, 1},
        {"inside a pair: to the closing bracket, inner pairs skipped", u"[a(b)cd]", 6, 6, false, true, 7, 7},
        {"inside a pair, extended: its inside", u"[a(b)cd]", 6, 6, true, true, 1, 7},
        {"a parenthesis never matches a square bracket", u"(a]", 0, 0, false, false, 0, 0},
        {"a less-than sign is no bracket here", u"<a>", 0, 0, false, false, 0, 0},
        {"an opening bracket without partner or pair", u"x(ab", 1, 1, false, false, 0, 0},
        {"across lines", u"{\n  a\n}", 0, 0, false, true, 6, 6},
        {"full-width brackets", u"「あ」", 0, 0, false, true, 2, 2},
        {"extended again from the closing end collapses there", u"(ab)", 4, 0, true, true, 4, 4},
        {"the inside selected again collapses at its end", u"[a(b)cd]", 7, 1, true, true, 7, 7},
        {"nested same kind counts depth", u"((a)(b))", 0, 0, false, true, 7, 7},
        {"a closing bracket without partner is passed by the pair search", u"(a)b)", 4, 4, false, false, 0, 0},
    };
    // The same answer wherever the buffer's gap stands: before, inside and after the brackets.
    for (const Case& c : cases) {
        // The bound is inclusive because the gap can also stand behind the last unit: "(ab)" is
        // tried with five gap positions, 0 to 4.
        for (int32_t gapAt = 0; gapAt <= static_cast<int32_t>(c.text.size()); ++gapAt) {
            TStringBuffer text;
            Fill(text, c.text, gapAt);
            const auto t = BracketTarget(text, c.anchor, c.caret, c.extend, Open, Close);
            ASSERT_EQ(t.has_value(), c.found) << c.name << ", gap at " << gapAt;
            if (t) {
                EXPECT_EQ(t->Anchor, c.newAnchor) << c.name << ", gap at " << gapAt;
                EXPECT_EQ(t->Caret, c.newCaret) << c.name << ", gap at " << gapAt;
            }
            EXPECT_EQ(text.GapStart(), gapAt) << c.name << ": the scan reads the text where it lies";
        }
    }
}

TEST(BracketScanTest, PartnersAtTheEndsOfALongTextAreFoundAcrossTheGap)
{
    // The first and the last unit of a text of many rows pair up, with the gap between them and a
    // closed pair on either side of it; from the middle the pair around the caret answers.
    String body;
    // Rows 50, 150 and so on up to 2950 hold the closed pair, and both kinds of row are 4 units
    // long. The body thus has 12000 units, the source 12002, and last is 12001.
    for (int i = 0; i < 3000; ++i)
        body += i % 100 == 50 ? u"[x]\n" : u"abc\n";
    const String source = u"{" + body + u"}";
    const auto last = static_cast<int32_t>(source.size()) - 1;
    // The gap right behind the first brace, in the middle at 6000, and right before the last
    // brace.
    for (const int32_t gapAt : {1, last / 2, last}) {
        TStringBuffer text;
        Fill(text, source, gapAt);
        auto t = BracketTarget(text, 0, 0, false, Open, Close);
        ASSERT_TRUE(t) << "gap at " << gapAt;
        EXPECT_EQ(t->Caret, last) << "from the first unit to the last, gap at " << gapAt;
        t = BracketTarget(text, last + 1, last + 1, false, Open, Close);
        ASSERT_TRUE(t) << "gap at " << gapAt;
        EXPECT_EQ(t->Caret, 0) << "from behind the last unit back to the first, gap at " << gapAt;
        // Position 6002 lies between a and b of an "abc" row, with no bracket next to it, so the
        // search has to go outwards past the closed pairs to the braces. The expected selection, 1
        // to 12001, leaves both braces out.
        t = BracketTarget(text, last / 2 + 2, last / 2 + 2, true, Open, Close);
        ASSERT_TRUE(t) << "gap at " << gapAt;
        EXPECT_EQ(t->Anchor, 1) << "the inside of the outer pair, gap at " << gapAt;
        EXPECT_EQ(t->Caret, last);
        EXPECT_EQ(text.GapStart(), gapAt);
    }
}

TEST(BracketScanTest, HtmlModeAddsAngleBrackets)
{
    TStringBuffer text;
    Fill(text, u"<a>", 1);
    // Appending to both strings keeps the pairs at equal indexes. With the plain strings the table
    // above expects no target for this same text.
    const auto t = BracketTarget(text, 0, 0, false, Open + u"<", Close + u">");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Caret, 2);
}

TEST(BracketScanTest, ANulInsideTheTextEndsAForwardSearch)
{
    const char16_t units[] = {u'(', u'a', 0, u')'};
    for (const int32_t gapAt : {0, 2, 4}) {
        TStringBuffer text;
        // The length is given explicitly, since a view made from the pointer alone would stop at
        // the NUL. The gap stands before the text, right at the NUL and behind the text.
        Fill(text, StringView(units, 4), gapAt);
        // The partner at unit 3 exists, but the NUL at unit 2 comes first, so the answer is -1.
        // The backward search from unit 3 passes the same NUL and finds unit 0.
        EXPECT_EQ(FindPartnerForward(text, 0, u'(', u')'), -1) << "gap at " << gapAt;
        EXPECT_EQ(FindPartnerBackward(text, 3, u')', u'('), 0) << "a backward search runs to the first unit";
    }
}

} // namespace
