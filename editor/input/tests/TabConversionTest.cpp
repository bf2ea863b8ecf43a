// Display columns, the Tab key's text, tabify and untabify over plain strings.
#include "editor/input/TabConversion.h"

#include <gtest/gtest.h>

namespace {

// Tabify walks the text by display column: a run of two or more spaces gives a tab for each stop
// it reaches, and any spaces left short of a stop stay. A run of one space is left alone even
// where it reaches a stop.
TEST(TabConversionTest, TabifyTurnsSpacesThatReachATabStopIntoTabs)
{
    // With width 4, the six spaces after "ab" cover columns 2 to 7, so the tabs take two and then
    // four of them. In "abc  x" the first space ends at stop 4 and becomes a tab, while the second
    // falls short of stop 8.
    const struct { const char* name; String in, out; int32_t tab; } cases[] = {
        {"eight leading spaces", u"        x", u"\t\tx", 4},
        {"a run that crosses stops", u"ab      cd", u"ab\t\tcd", 4},
        {"a lone space reaching a stop stays", u"abc d", u"abc d", 4},
        {"a full-width character counts two columns", u"あ  x", u"あ\tx", 4},
        {"an ambiguous character counts two columns", u"α  x", u"α\tx", 4},
        {"a surrogate pair is one wide character", u"\U00020000  x", u"\U00020000\tx", 4},
        {"two spaces short of a stop stay", u"a  b", u"a  b", 4},
        {"the space after the stop is judged afresh", u"abc  x", u"abc\t x", 4},
        {"columns restart after a line break", u"abc\n    y", u"abc\n\ty", 4},
        {"an existing tab moves to its stop", u"a\t    b", u"a\t\tb", 4},
        {"spaces inside the line too", u"x = 1;      // c", u"x = 1;\t\t// c", 4},
        {"tab width 1 leaves lone spaces", u"a b", u"a b", 1},
        {"tab width 1 and two spaces", u"a  b", u"a\t\tb", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tabify(c.in, c.tab), c.out) << c.name;
}

// A tab at column c becomes width - c % width spaces, so between one and a whole width.
TEST(TabConversionTest, UntabifyFillsToEachTabStop)
{
    const struct { const char* name; String in, out; } cases[] = {
        {"two leading tabs", u"\t\tx", u"        x"},
        {"a tab after three columns", u"abc\td", u"abc d"},
        {"a tab after a full-width character", u"あ\tx", u"あ  x"},
        {"columns restart after a line break", u"ab\n\tc", u"ab\n    c"},
        {"a tab at a stop is a whole step", u"abcd\te", u"abcd    e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Untabify(c.in, 4), c.out) << c.name;
    // The round trip is exact because the input holds no tabs of its own.
    const String spaces = u"        x";
    EXPECT_EQ(Untabify(Tabify(spaces, 4), 4), spaces) << "untabify gives back what tabify took";
}

TEST(TabConversionTest, UntabifyOfALongTextKeepsEveryCharacter)
{
    // The first tab fills 8 columns, the other 2999 fill 6, and the 3000 pairs add 6000: 24002 in
    // all.
    String text;
    for (int i = 0; i < 3000; ++i)
        text += u"\tab";
    const String out = Untabify(text, 8);
    EXPECT_EQ(out.size(), 3000u * 8 + 2) << "every tab but the first fills 6 columns after ab";
    EXPECT_EQ(out.substr(0, 12), u"        ab  ");
}

TEST(TabConversionTest, TabTextReachesTheNextStop)
{
    // The last argument picks spaces over a tab character; without it the column does not matter.
    EXPECT_EQ(TabText(DisplayColumns(u"ab", 4), 4, true), u"  ");
    EXPECT_EQ(TabText(DisplayColumns(u"あa", 4), 4, true), u" ");
    EXPECT_EQ(TabText(DisplayColumns(u"abcd", 4), 4, true), u"    ") << "at a stop, a whole step";
    EXPECT_EQ(TabText(DisplayColumns(u"a\tb", 4), 4, true), u"   ");
    EXPECT_EQ(TabText(5, 4, false), u"\t");
}

} // namespace
