// The texts of the DirectWrite settings: fallback entries with ranges and scale, and feature lines.
#include "editor/view/DWriteTexts.h"

#include <gtest/gtest.h>

namespace {

using Ranges = std::vector<TDwriteUnicodeRange>;

// Checks how DirectWrite setting texts become values. ParseUnicodeRanges reads a comma-separated
// list into ranges and a scale, and ParseFallbackEntry adds a family name in front of such a list.
// MakeFontFeatures starts from three ligature features set by a switch, then applies the feature
// lines in order. Malformed parts are skipped or replaced by a default, and the rest of the text
// still counts.
TEST(DWriteTexts, UnicodeRanges)
{
    struct Case {
        const char* Name;
        const char16_t* Text;
        // Both bounds are inclusive, so a single code point appears as a range with equal ends.
        Ranges Expected;
        float Scale;
    } cases[] = {
        {"two ranges, spaces and case, a scale", u"U+3040-309F,u+30A0 - u+30FF, 80%",
         {{0x3040, 0x309F}, {0x30A0, 0x30FF}}, 0.8f},
        {"one code point", u"U+1F600", {{0x1F600, 0x1F600}}, 1.0f},
        {"second bound without U+", u"U+4E00-9FFF", {{0x4E00, 0x9FFF}}, 1.0f},
        {"reversed range is swapped", u"U+30FF-U+30A0", {{0x30A0, 0x30FF}}, 1.0f},
        {"bad second bound: the first alone", u"U+3040-ZZ", {{0x3040, 0x3040}}, 1.0f},
        {"bad first bound: the second alone", u"U+ZZZZ-U+3041", {{0x3041, 0x3041}}, 1.0f},
        {"both bounds bad: skipped", u"U+ZZZZ", {}, 1.0f},
        {"not a range: ignored", u"Latin, 3040, U+0041", {{0x41, 0x41}}, 1.0f},
        {"control characters and spaces trimmed", u"\t U+0041 \r\n", {{0x41, 0x41}}, 1.0f},
        {"a scale that is not a number is 100", u"U+0041, abc%", {{0x41, 0x41}}, 1.0f},
        {"fractional percent", u"125.5%", {}, 1.255f},
        {"empty items", u",,U+0041,,", {{0x41, 0x41}}, 1.0f},
        {"empty text", u"", {}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The outputs start with a junk range and a zero scale, so a case passes only if the
        // parser overwrites both, even for empty text.
        Ranges ranges{{1, 2}};
        float scale = 0;
        ParseUnicodeRanges(c.Text, ranges, scale);
        EXPECT_EQ(ranges, c.Expected);
        // Values such as 0.8 have no exact binary form, so the comparison allows a small rounding
        // difference.
        EXPECT_FLOAT_EQ(scale, c.Scale);
    }
}

TEST(DWriteTexts, FallbackEntries)
{
    TFallbackEntry e = ParseFallbackEntry(u"Noto Sans|U+3040-309F,u+30A0 - u+30FF, 80%");
    EXPECT_EQ(e.Family, u"Noto Sans");
    EXPECT_EQ(e.Ranges, (Ranges{{0x3040, 0x309F}, {0x30A0, 0x30FF}}));
    EXPECT_FLOAT_EQ(e.Scale, 0.8f);

    e = ParseFallbackEntry(u"IPAMincho");
    EXPECT_EQ(e.Family, u"IPAMincho");
    EXPECT_TRUE(e.Ranges.empty()) << "a family alone maps every code point";
    EXPECT_FLOAT_EQ(e.Scale, 1.0f);

    e = ParseFallbackEntry(u"Noto Sans|U+ZZZZ");
    EXPECT_EQ(e.Family, u"Noto Sans");
    EXPECT_TRUE(e.Ranges.empty()) << "a bad range leaves the family mapped for every code point";

    e = ParseFallbackEntry(u"Odd|Name|U+0041");
    EXPECT_EQ(e.Family, u"Odd|Name") << "cut at the last bar";
    EXPECT_EQ(e.Ranges, (Ranges{{0x41, 0x41}}));
}

TEST(DWriteTexts, FontFeatures)
{
    const uint32_t liga = FontFeatureTag(u"liga");
    // The letters l, i, g, a are 0x6C, 0x69, 0x67, 0x61, and they fill the value from the low byte
    // up.
    EXPECT_EQ(liga, 0x6167696Cu) << "the first letter in the lowest byte";
    const uint32_t clig = FontFeatureTag(u"clig"), calt = FontFeatureTag(u"calt");

    using F = std::vector<TFontFeature>;
    // The vectors compare in order, so the sequence liga, clig, calt is part of what is checked.
    EXPECT_EQ(MakeFontFeatures(true, {}), (F{{liga, 1}, {clig, 1}, {calt, 1}}));
    EXPECT_EQ(MakeFontFeatures(false, {}), (F{{liga, 0}, {clig, 0}, {calt, 0}}));

    // ss01 added at 1, ligatures forced off whatever the switch says, zero at 2, a short tag ignored,
    // a bad value taken as 1, a tag given twice appended twice.
    const F features = MakeFontFeatures(true, {u"ss01", u"liga=0", u"zero=2", u"abc=1", u"tnum=x", u"zero=3"});
    // A line for one of the three ligature tags rewrites that entry in place, and other tags are
    // appended. So liga=0 changes the first entry, abc=1 adds nothing, and the four remaining
    // lines bring the list to seven entries, with zero present at both 2 and 3.
    EXPECT_EQ(features, (F{{liga, 0},
                           {clig, 1},
                           {calt, 1},
                           {FontFeatureTag(u"ss01"), 1},
                           {FontFeatureTag(u"zero"), 2},
                           {FontFeatureTag(u"tnum"), 1},
                           {FontFeatureTag(u"zero"), 3}}));
    // A line without a value, such as clig, counts as 1 and overrides the 0 from the switch, while
    // liga has no line and stays 0.
    EXPECT_EQ(MakeFontFeatures(false, {u"calt=1", u"clig"}), (F{{liga, 0}, {clig, 1}, {calt, 1}}))
        << "the ligature lines switch single features back on";
}

} // namespace
