// Character properties: East Asian width (Unicode 5.1.0), combining marks (16.0), code points.
#include "engine/text/CharProperties.h"
#include "engine/text/WordBreak.h"

#include <gtest/gtest.h>

namespace {

// Pins down the character tables and the string helpers built on them, from the width class of one
// code point up to display width, code point copying and word breaks. Most tests run a table of
// named cases, and the name is printed on failure. Positions passed to the string helpers count
// from 1, and several cases probe what happens just outside the text or on unpaired surrogates.
TEST(CharPropertiesTest, EastAsianWidth)
{
    // The expected classes follow Unicode 5.1, so taking them from newer data would break the rows
    // for 0x2615, 0x231A and 0x2648. The ext A pair checks both sides of a range end, and 0x110000
    // shows that a value past the last code point still gets an answer, eawN.
    const struct { const char* name; uint32_t cp; uint8_t eaw; } cases[] = {
        {"A", 0x41, eawNa}, {"hiragana a", 0x3042, eawW}, {"halfwidth katakana", 0xFF71, eawH},
        {"fullwidth A", 0xFF21, eawF}, {"e acute", 0xE9, eawA}, {"euro", 0x20AC, eawA},
        {"hot beverage (A in 5.1, W since 9.0)", 0x2615, eawA}, {"grinning face", 0x1F600, eawN},
        {"plane 2", 0x20000, eawW}, {"plane 15 private use", 0xF0000, eawN}, {"unlisted plane 2", 0x2FFFD, eawW},
        {"watch (N in 5.1)", 0x231A, eawN}, {"aries (N in 5.1)", 0x2648, eawN}, {"CJK ext A end", 0x4DB5, eawW},
        {"after CJK ext A", 0x4DB6, eawN}, {"ideographic space", 0x3000, eawF}, {"won sign", 0x20A9, eawH},
        {"variation selector", 0xFE0F, eawA}, {"private use BMP", 0xE000, eawA}, {"replacement", 0xFFFD, eawA},
        {"combining acute", 0x301, eawA}, {"beyond Unicode", 0x110000, eawN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetEastAsianWidth(c.cp), c.eaw) << c.name;
}

TEST(CharPropertiesTest, CombiningMarks)
{
    // Combining here is wider than the nonspacing marks: spacing marks (Mc) count, and so do Thai
    // and Lao am, which Unicode classes as letters. ZWJ does not count, although it has no width
    // of its own.
    const struct { const char* name; uint32_t cp; bool combining; } cases[] = {
        {"acute", 0x301, true}, {"dakuten", 0x3099, true}, {"VS16", 0xFE0F, true}, {"thai sara am", 0xE33, true},
        {"lao am", 0xEB3, true}, {"A", 0x41, false}, {"ZWJ", 0x200D, false}, {"VS 17", 0xE0100, true},
        {"keycap", 0x20E3, true}, {"devanagari vowel sign (Mc)", 0x93E, true},
        {"Unicode 16.0 Garay mark", 0x10D69, true}, {"hiragana", 0x3042, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsCombiningChar(c.cp), c.combining) << c.name;
}

TEST(CharPropertiesTest, WideCharactersAndDisplayWidth)
{
    // Index 1 is the "a" and 2 the kana; 0 and 3 lie outside the text and must give false.
    const String a_hira = u"a\u3042";
    EXPECT_TRUE(IsWideCharAt(a_hira, 2));
    EXPECT_FALSE(IsWideCharAt(a_hira, 1));
    EXPECT_FALSE(IsWideCharAt(a_hira, 3));
    EXPECT_FALSE(IsWideCharAt(a_hira, 0));
    EXPECT_TRUE(IsWideCharAt(u"\u00E9", 1)) << "ambiguous counts as wide";
    EXPECT_FALSE(IsWideCharAtEx(u"\u00E9", 1, false));
    // With ambiguous characters counted as wide, "a" and the kana give 1 + 2 = 3. A surrogate pair
    // is measured once, as one code point. The explicit length 3 carries the string past its
    // embedded NUL, where measuring must stop.
    const struct { const char* name; String s; int32_t width; } cases[] = {
        {"a and hiragana", u"a\u3042", 3}, {"euro", u"\u20AC", 2}, {"supplementary N", u"\U0001F600", 1},
        {"stops at NUL", String(u"a\0\u3042", 3), 1}, {"lone high surrogate", String(1, u'\xD83D'), 1},
        {"lone low surrogate", String(1, u'\xDE00'), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDisplayWidth(c.s, true), c.width) << c.name;
}

TEST(CharPropertiesTest, CodePoints)
{
    EXPECT_EQ(CodePointCount(u"a\U0001F600"), 2);
    // A lone low surrogate adds nothing to the count but a lone high one adds 1, matching the
    // display widths above.
    EXPECT_EQ(CodePointCount(String(1, u'\xDE00')), 0);
    EXPECT_EQ(CodePointCount(String(1, u'\xD83D')), 1);
    // The array ends with an extra 0, so it is one longer than the number of code points.
    EXPECT_EQ(StringToCodePoints(u"a\U0001F600"), (std::vector<uint32_t>{0x61, 0x1F600, 0}));
    // The literal is split because "b" is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(StringToCodePoints(String(u"a\xD800" "b")), (std::vector<uint32_t>{0x61, 0x62, 0})) << "unpaired dropped";
    EXPECT_EQ(CodePointsToString({0x61, 0x1F600, 0}), u"a\U0001F600");
    // The first 0 ends the conversion, so the 0x61 after it is ignored.
    EXPECT_EQ(CodePointsToString({0, 0x61}), u"");
    EXPECT_EQ(CodePointToString(0x1F600), u"\U0001F600");
    EXPECT_EQ(CodePointToString(0), u"");
    EXPECT_TRUE(IsHighSurrogate(0xD83D));
    EXPECT_FALSE(IsHighSurrogate(0xDE00));
}

TEST(CharPropertiesTest, CopyCodePoints)
{
    // Start and count are in code points, not UTF-16 units: start 2, count 1 takes both units of
    // the pair. A count past the end is cut to the text, and a start of 0 or beyond the end gives
    // an empty string.
    const struct { const char* name; String s; int32_t start, count; String result; } cases[] = {
        {"a surrogate pair", u"a\U0001F600b", 2, 1, u"\U0001F600"}, {"past the end", u"abc", 2, 5, u"bc"},
        {"start beyond", u"abc", 4, 1, u""}, {"start zero", u"abc", 0, 1, u""}, {"middle", u"abcd", 2, 2, u"bc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CopyCodePoints(c.s, c.start, c.count), c.result) << c.name;
    // On empty text the range is not clamped: it echoes the request, with an inclusive end of 3 +
    // 2 - 1 = 4.
    const TCodePointRange empty = GetCodePointRange(u"", 3, 2);
    EXPECT_EQ(empty.StartIndex, 3);
    EXPECT_EQ(empty.EndIndex, 4);
    EXPECT_EQ(empty.Length, 2);
}

TEST(CharPropertiesTest, WordBreakCharacters)
{
    // NUL breaks through its own comparison, the others through their space or punctuation bit.
    const struct { const char* name; char16_t c; bool breaks; } cases[] = {
        {"NUL", 0, true}, {"space", u' ', true}, {"comma", u',', true}, {"tab", u'\t', true},
        {"letter", u'a', false}, {"digit", u'7', false}, {"ideographic comma", 0x3001, true},
        {"hiragana", 0x3042, false}, {"ideographic space", 0x3000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWordBreakChar(c.c), c.breaks) << c.name;
}

} // namespace
