// Case, capitals, width and the code toggle's reading of codes over plain strings.
#include "editor/input/CharConversion.h"

#include <gtest/gtest.h>

namespace {

// The conversions are checked as plain functions from string to string, mostly through tables
// whose first field names the case in a failure message. The code toggle only reports what it
// would do: ReadCharacterCode looks backwards from an end position and returns a kind, the number
// of units to replace there and the text to put in. The tests compare that answer and never apply
// it. A broader test then combines hex-looking pieces and checks a property of the results instead
// of exact values.
TEST(CharConversionTest, CapitalizeUpperCasesAfterDelimitersButNotInsideContractions)
{
    // Whether an apostrophe opens a word depends on what stands before it: after the "n" of
    // "don't" it does not, after the blank in "say 'hi'" it does.
    const struct { const char* name; String in, out; } cases[] = {
        {"words after a blank", u"hello world", u"Hello World"},
        {"one letter", u"q", u"Q"},
        {"upper case is lowered first", u"HELLO wORLD", u"Hello World"},
        {"the t of don't stays small", u"don't stop", u"Don't Stop"},
        {"an apostrophe after a blank opens a word", u"say 'hi'", u"Say 'Hi'"},
        {"punctuation is a delimiter", u"a-b.c,d", u"A-B.C,D"},
        {"a line break is a delimiter", u"one\ntwo", u"One\nTwo"},
        {"letters beyond ASCII", u"élan été", u"Élan Été"},
        {"the empty text", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapitalizeText(c.in), c.out) << c.name;
}

TEST(CharConversionTest, CaseFollowsTheSharedTextServices)
{
    EXPECT_EQ(ToUpperText(u"abc xyz äöü"), u"ABC XYZ ÄÖÜ");
    // The last sigma becomes the ordinary small one and not the final form, so lowering does not
    // look at a letter's place in its word.
    EXPECT_EQ(ToLowerText(u"ABC ΣΑΣ"), u"abc σασ");
    EXPECT_EQ(ToUpperText(u"ｆｕｌｌ"), u"ＦＵＬＬ") << "full-width letters have cases too";
}

TEST(CharConversionTest, WidthConversionsMatchWindowsMapping)
{
    // Each row is checked in both directions, so it must be an exact pair. Lengths may differ: a
    // half-width kana and its sound mark are two units, the full-width letter one.
    const struct { const char* name; String half, full; } cases[] = {
        {"ASCII letters", u"ABC", u"ＡＢＣ"},
        {"digits, space and punctuation", u"1 2!", u"１\u3000２！"},
        {"half-width kana with a sound mark joins into one", u"ｶﾞｷﾞ", u"ガギ"},
        {"the semi-voiced mark", u"ﾊﾟ", u"パ"},
        {"plain half-width kana", u"ｱｲｳ", u"アイウ"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToFullWidthText(c.half), c.full) << c.name;
        EXPECT_EQ(ToHalfWidthText(c.full), c.half) << c.name;
    }
    // The letters on both sides still convert, so the pair is skipped without ending the
    // conversion.
    EXPECT_EQ(ToFullWidthText(u"a\U0001F600b"), u"ａ\U0001F600ｂ") << "a surrogate pair passes unchanged";
    EXPECT_EQ(ToHalfWidthText(u"ひらがな"), u"ひらがな") << "hiragana has no half-width form";
    EXPECT_EQ(ToHalfWidthText(u"ヴ"), u"ｳﾞ");
}

TEST(CharConversionTest, CodeTextHasAtLeastFourUpperCaseDigits)
{
    EXPECT_EQ(CodeText(0), u"U+0000");
    EXPECT_EQ(CodeText(0x3042), u"U+3042");
    // Short codes are filled with zeros to four digits; longer ones keep all their digits, up to
    // six for the last code point.
    EXPECT_EQ(CodeText(0xab), u"U+00AB");
    EXPECT_EQ(CodeText(0x1F600), u"U+1F600");
    EXPECT_EQ(CodeText(0x10FFFF), u"U+10FFFF");
}

TEST(CharConversionTest, ReadCharacterCodeTakesTheLongestCandidateBeforeTheEnd)
{
    using K = TCodeToggle;
    // Here length is how many units before the end are replaced. "1234567" shows the search:
    // 234567 is beyond 10FFFF, so the five digits 34567 win. With a limit of 2, "3042" offers only
    // "42", the code of "B". D800 is a surrogate, so "800" is read instead. A limit of 9 is longer
    // than any line in the table and cuts nothing off.
    const struct { const char* name; String line; int32_t maxLength; K::TKind kind; int32_t length; String text; } cases[] = {
        {"a character to its code", u"xあ", 9, K::Replace, 1, u"U+3042"},
        {"its code back to the character", u"xU+3042", 9, K::Replace, 6, u"あ"},
        {"five hex digits to an emoji", u"1F600", 9, K::Replace, 5, u"\U0001F600"},
        {"an emoji to its code", u"a\U0001F600", 9, K::Replace, 2, u"U+1F600"},
        {"an escape to the code form", u"\\x{41}", 9, K::Replace, 6, u"U+0041"},
        {"a \\u escape", u"\\u{3042}", 9, K::Replace, 8, u"U+3042"},
        {"an escape that is not hex is skipped", u"\\x{zz}", 9, K::Replace, 1, u"U+007D"},
        {"the code of zero changes nothing", u"U+0000", 9, K::Zero, 0, u""},
        {"lower-case prefix", u"u+41", 9, K::Replace, 4, u"A"},
        {"no suffix of hello is hex: the last letter", u"hello", 9, K::Replace, 1, u"U+006F"},
        {"cafe is hex as a whole", u"cafe", 9, K::Replace, 4, u"\uCAFE"},
        {"two zero digits", u"00", 9, K::Replace, 2, u"U+0000"},
        {"five zero digits are no code", u"00000", 9, K::Replace, 4, u"U+0000"},
        {"more than six digits: a shorter suffix", u"1234567", 9, K::Replace, 5, u"\U00034567"},
        {"beyond the last code point: a shorter suffix", u"110000", 9, K::Replace, 5, u"\U00010000"},
        {"a selection limits the candidates", u"3042", 2, K::Replace, 2, u"B"},
        {"nothing at the line start", u"", 9, K::Nothing, 0, u""},
        // A value in the surrogate range is no character: a shorter candidate answers instead.
        {"digits of a high surrogate", u"D800", 9, K::Replace, 3, u"\u0800"},
        {"digits of a low surrogate in code form", u"U+DC00", 9, K::Replace, 3, u"\u0C00"},
    };
    for (const auto& c : cases) {
        const TCodeToggle t = ReadCharacterCode(c.line.c_str(), 0, static_cast<int32_t>(c.line.size()), c.maxLength);
        EXPECT_EQ(t.Kind, c.kind) << c.name;
        // For the other kinds only the kind is compared; the 0 and the empty text in those rows
        // are not checked.
        if (c.kind == K::Replace) {
            EXPECT_EQ(t.Length, c.length) << c.name;
            EXPECT_EQ(t.Text, c.text) << c.name;
        }
    }
}

TEST(CharConversionTest, ReadCharacterCodeNeverInsertsALoneSurrogate)
{
    // Every text of up to 9 units built from hex-looking pieces: whatever the toggle puts in holds no
    // surrogate half without its partner.
    const String pieces[] = {u"D800", u"DBFF", u"DC00", u"DFFF", u"U+", u"u+", u"\\x{", u"}", u"0", u"1", u"F"};
    // True if a high half has no low half right after it, or a low half no high half right before
    // it. The size and index tests come first, so a neighbour outside the string is not read.
    auto lone = [](const String& s) {
        for (size_t i = 0; i < s.size(); ++i) {
            const bool high = s[i] >= 0xD800 && s[i] <= 0xDBFF, low = s[i] >= 0xDC00 && s[i] <= 0xDFFF;
            if (high && (i + 1 >= s.size() || s[i + 1] < 0xDC00 || s[i + 1] > 0xDFFF))
                return true;
            if (low && (i == 0 || s[i - 1] < 0xD800 || s[i - 1] > 0xDBFF))
                return true;
        }
        return false;
    };
    // Counts the answers that were really examined, since other kinds pass through the loop
    // without a check.
    int checked = 0;
    for (const String& a : pieces)
        for (const String& b : pieces)
            for (const String& c : pieces) {
                const String line = a + b + c;
                const TCodeToggle t = ReadCharacterCode(line.c_str(), 0, static_cast<int32_t>(line.size()), 9);
                if (t.Kind == TCodeToggle::Replace) {
                    EXPECT_FALSE(lone(t.Text)) << StringToUtf8(line);
                    ++checked;
                }
            }
    // Eleven pieces in three places make 1331 lines. Without this bound the test would also pass
    // if the toggle replaced nothing.
    EXPECT_GT(checked, 1000);
}

TEST(CharConversionTest, ReadCharacterCodeStopsAtTheLineStart)
{
    const String text = u"41\nx";
    // The pointer is to the whole text, while 3 is where the second line starts and 4 is just
    // after the x. That leaves one unit to read, although the limit would allow nine.
    const TCodeToggle t = ReadCharacterCode(text.c_str(), 3, 4, 9);
    ASSERT_EQ(t.Kind, TCodeToggle::Replace);
    EXPECT_EQ(t.Length, 1) << "the digits of the line before are not read";
    EXPECT_EQ(t.Text, u"U+0078");
}

} // namespace
