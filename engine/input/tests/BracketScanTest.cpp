// Where go-to-bracket puts the caret or the selection.
#include "engine/input/BracketScan.h"

#include <gtest/gtest.h>

namespace {

// Brackets pair by position: the partner of each entry stands at the same index in Close, so a new
// pair goes into both strings at the same place.
const String Open = u"([{「『【（［";
const String Close = u")]}」』】）］";

TEST(BracketScanTest, TargetsFollowTheBracketRules)
{
    struct Case {
        const char* name;
        String text;
        int32_t anchor, caret;
        bool extend;
        // When this is false, newAnchor and newCaret are never compared and their zeros mean
        // nothing.
        bool found;
        int32_t newAnchor, newCaret;
    };
    // Offsets count units from 0, and a caret at n stands before unit n. In "(a(b)c)" the partner
    // of unit 0 is unit 6, so a plain move gives 6, while extending gives 7 to take the closing
    // bracket in.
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
    for (const Case& c : cases) {
        const auto t = BracketTarget(c.text.c_str(), static_cast<int32_t>(c.text.size()), c.anchor, c.caret,
                                     c.extend, Open, Close);
        // A mismatch here ends the whole test, so later rows do not run; a wrong offset below is
        // reported and the loop goes on.
        ASSERT_EQ(t.has_value(), c.found) << c.name;
        if (t) {
            EXPECT_EQ(t->Anchor, c.newAnchor) << c.name;
            EXPECT_EQ(t->Caret, c.newCaret) << c.name;
        }
    }
}

TEST(BracketScanTest, HtmlModeAddsAngleBrackets)
{
    const String text = u"<a>";
    // Both strings grow at the end, which keeps the angle brackets paired. The same text finds
    // nothing with the plain sets above.
    const auto t = BracketTarget(text.c_str(), 3, 0, 0, false, Open + u"<", Close + u">");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Caret, 2);
}

TEST(BracketScanTest, ANulInsideTheTextEndsAForwardSearch)
{
    const char16_t text[] = {u'(', u'a', 0, u')', 0};
    // The length of 4 takes in the closing bracket at 3, yet the search stops at the NUL at 2.
    EXPECT_EQ(FindPartnerForward(text, 4, 0, u'(', u')'), -1);
    EXPECT_EQ(FindPartnerBackward(text, 3, u')', u'('), 0) << "a backward search runs to the first unit";
}

} // namespace
