// Text helpers: escapes, ellipsis, menu prefixes, path shortening, CSS colours, set packing, grey pixels.
#include "app/common/CssColor.h"
#include "app/common/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

// Checks both sides of the rule: characters with a script escape turn into a backslash pair, and
// all else, U+0001 and Japanese text included, comes through as it was.
TEST(TextHelpersTest, ScriptEscapesEveryControlAndQuoteAndLeavesTheRest)
{
    // The NUL is added as a char16_t because a String built from a plain literal ends at the first
    // NUL.
    const String text = String(u"a\tb\"c\\d'e") + char16_t(0) + u"\b\v\f\r\n" + char16_t(1) + u"日本";
    EXPECT_EQ(EscapeScriptString(text), String(u"a\\tb\\\"c\\\\d\\'e\\0\\b\\v\\f\\r\\n") + char16_t(1) + u"日本");
}

TEST(TextHelpersTest, IniEscapeRoundTripsAndUnknownPairsDrop)
{
    // The second text is two backslashes and an n. Its escaped form has four backslashes, so the
    // way back has to read pairs from the left; taking the last backslash with the n would give a
    // line feed.
    for (const String& text : {String(u"line1\r\nline2\\x\n"), String(u"\\\\n"), String(u""), String(u"\\")})
        EXPECT_EQ(UnescapeIniString(EscapeIniString(text)), text) << StringToUtf8(text);
    EXPECT_EQ(EscapeIniString(u"a\r\nb\\"), u"a\\r\\nb\\\\");
    // A pair with an unknown letter loses both characters, and a backslash at the very end, with
    // nothing to pair with, is dropped too.
    EXPECT_EQ(UnescapeIniString(u"a\\xb"), u"ab");
    EXPECT_EQ(UnescapeIniString(u"ab\\"), u"ab");
}

TEST(TextHelpersTest, AsciiWordText)
{
    EXPECT_TRUE(IsAsciiWordText(u""));
    EXPECT_TRUE(IsAsciiWordText(u"Az_09"));
    EXPECT_FALSE(IsAsciiWordText(u"a-b"));
    EXPECT_FALSE(IsAsciiWordText(u"日"));
}

TEST(TextHelpersTest, EllipsisCountsAnsiBytes)
{
    // The limit counts bytes in code page 932, the last argument of the call below. In "a日本語" with
    // limit 2, a makes 1 and 日 makes 3, which reaches the limit, so the cut comes after 日. A
    // single one-byte character left over stays, as the dots would be longer than it; a leftover 日
    // is replaced.
    struct Case {
        const char* name;
        String text;
        int limit;
        String expected;
    } cases[] = {
        {"short text unchanged", u"abc", 10, u"abc"},
        {"limit reached at the last character", u"abcde", 5, u"abcde"},
        {"one single-byte character after the limit", u"abcdef", 5, u"abcdef"},
        {"two characters after the limit", u"abcdefg", 5, u"abcde..."},
        {"double-byte characters count two", u"日本語の文", 4, u"日本..."},
        {"one double-byte character after the limit is cut", u"abcd日", 4, u"abcd..."},
        {"a wide character reaching past the limit ends the cut", u"a日本語", 2, u"a日..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncateWithEllipsis(c.text, c.limit, 932), c.expected) << c.name;
}

TEST(TextHelpersTest, EllipsisNeverSplitsASurrogatePair)
{
    // The limit of 3 is reached inside the emoji, which is two char16_t long. Both halves stay, so
    // the result holds no lone surrogate.
    const String text = u"ab\U0001F600cdef";
    const String cut = TruncateWithEllipsis(text, 3, 932);
    EXPECT_EQ(cut, u"ab\U0001F600...");
}

TEST(TextHelpersTest, MenuNumberPrefixAndCaptions)
{
    // Items 1 to 10 get an access key, with 0 standing for the tenth; 0 and 11 lie outside and get
    // no prefix.
    EXPECT_EQ(GetMenuNumberPrefix(0), u"");
    EXPECT_EQ(GetMenuNumberPrefix(1), u"&1 ");
    EXPECT_EQ(GetMenuNumberPrefix(10), u"&0 ");
    EXPECT_EQ(GetMenuNumberPrefix(11), u"");
    // Each ampersand is doubled on its own, so a pair already there becomes four.
    EXPECT_EQ(EscapeMenuCaption(u"A&B&&"), u"A&&B&&&&");
    EXPECT_EQ(ReplaceTabsWithSpaces(u"a\tb\t"), u"a b ");
    EXPECT_EQ(ExcludeTrailingChar(u"a\\b\\\\", u'\\'), u"a\\b");
}

TEST(TextHelpersTest, ShortenPathStepByStep)
{
    // The path is 17 columns long, so 17 still fits. At 16 the form with "..." and c would need 17
    // as well, so the 15-column form is used. From 14 down the drive goes (12 columns), and below
    // 12 the bare name is returned, even when it exceeds the limit.
    const String path = u"C:\\a\\b\\c\\file.txt";
    struct Case {
        int limit;
        String expected;
    } cases[] = {
        {100, path},
        {17, path},
        {16, u"C:\\...\\file.txt"},
        {15, u"C:\\...\\file.txt"},
        {14, u"...\\file.txt"},
        {12, u"...\\file.txt"},
        {11, u"file.txt"},
        {1, u"file.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPath(path, c.limit), c.expected) << c.limit;
    // Each step drops one more folder.
    const String longer = u"C:\\alpha\\beta\\gamma\\file.txt";
    // The full path takes 28 columns; the three results take 26, 21 and 15.
    EXPECT_EQ(ShortenPath(longer, 27), u"C:\\...\\beta\\gamma\\file.txt");
    EXPECT_EQ(ShortenPath(longer, 25), u"C:\\...\\gamma\\file.txt");
    EXPECT_EQ(ShortenPath(longer, 20), u"C:\\...\\file.txt");
    // Wide characters take two columns.
    EXPECT_EQ(ShortenPath(u"C:\\日本\\x.txt", 12), u"C:\\...\\x.txt");
    // The full path takes 13 columns and the form with the drive 12, so a limit of 11 drops the
    // drive as well.
    EXPECT_EQ(ShortenPath(u"C:\\日本\\x.txt", 11), u"...\\x.txt");
    // A server path keeps one leading backslash in front of the dots.
    EXPECT_EQ(ShortenPath(u"\\\\server\\share\\x.txt", 14), u"\\...\\x.txt");
}

TEST(TextHelpersTest, CutFirstFolder)
{
    // The folder is changed in place. Dots left by an earlier cut are taken along with the next
    // folder instead of piling up, so repeated calls make progress: "\a\b\" gives "\...\b\", then
    // "\...\".
    struct Case {
        String in, out;
    } cases[] = {
        {u"\\", u""},
        {u"\\a\\b\\", u"\\...\\b\\"},
        {u"\\...\\b\\", u"\\...\\"},
        {u"a\\b\\", u"...\\b\\"},
        {u"...\\b\\", u"...\\"},
        {u"a", u""},
    };
    for (const Case& c : cases) {
        String folder = c.in;
        CutFirstFolder(folder);
        EXPECT_EQ(folder, c.out) << StringToUtf8(c.in);
    }
}

TEST(TextHelpersTest, CssTextsToColours)
{
    // Red is the lowest byte, so "#abc" gives 0xccbbaa. A component over 255 keeps its low byte
    // (300 - 256 = 44), and one that is no number counts as 0. A text that is refused gives 0, the
    // same value as black.
    struct Case {
        const char* text;
        uint32_t color; // 0x00BBGGRR
    } cases[] = {
        {"#abc", 0xccbbaa},
        {"#aabbcc", 0xccbbaa},
        {"#AABBCC", 0xccbbaa},
        {"#abcd", 0},
        {"#gg0000", 0},
        {"rgb(300, 0, 0)", 44},
        {"rgb(1,2,3)", 0x030201},
        {"rgba(1, 2, 3, 0.5)", 0x030201},
        {"rgb( 10 , x , 20 )", 0x14000a},
        {"RGB(1,2,3)", 0},
        {"rgb(1,2)", 0},
        {"hsl(0, 100%, 50%)", 0x0000ff},
        {"hsl(120, 100%, 50%)", 0x00ff00},
        {"hsl(240, 100%, 25%)", 0x800000},
        {"hsl(0, 0%, 100%)", 0xffffff},
        {"hsl(0, 100, 50%)", 0},
        {"red", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CssStringToColor(U(c.text)), c.color) << c.text;
}

TEST(TextHelpersTest, ColoursToCssTexts)
{
    // Stands in for the system colour lookup. Indexes other than 15 give a different colour, so a
    // wrong index would show in the result.
    const auto resolve = [](int index) { return index == 15 ? 0xf0f0f0u : 0x123456u; };
    EXPECT_EQ(ColorToCssString(0x0000ff, resolve), u"#ff0000");
    EXPECT_EQ(ColorToCssString(0xccbbaa, resolve), u"#aabbcc");
    // No colour, and the system colours for window, window text and highlight, give an empty text
    // instead of a fixed value.
    EXPECT_EQ(ColorToCssString(clNoColor, resolve), u"");
    EXPECT_EQ(ColorToCssString(clSysWindow, resolve), u"");
    EXPECT_EQ(ColorToCssString(clSysWindowText, resolve), u"");
    EXPECT_EQ(ColorToCssString(clSysHighlight, resolve), u"");
    EXPECT_EQ(ColorToCssString(clSystemColor | 15, resolve), u"#f0f0f0"); // button face
}

TEST(TextHelpersTest, SetPackingKeepsOnlyTheMembersBits)
{
    // Bits beyond the known members are dropped: 0x1F loses 0x10, 0x187 loses 0x100 and 0x35 loses
    // 0x30.
    EXPECT_EQ(FontStylesToInt(0x0B), 0x0B);
    EXPECT_EQ(IntToFontStyles(0x1F), 0x0F);
    EXPECT_EQ(IntToSpellOptions(0x187), 0x87);
    EXPECT_EQ(SpellOptionsToInt(0x87), 0x87);
    EXPECT_EQ(IntToScrollBarMarkers(0x35), 0x05);
    EXPECT_EQ(ScrollBarMarkersToInt(0x0F), 0x0F);
}

TEST(TextHelpersTest, GreyscaleWeightsRoundsHalfToEvenAndHalvesAlpha)
{
    // Each pixel is blue, green, red, alpha. The expected alphas show 128 being taken off, with 0
    // staying 0: 255 gives 127, 129 gives 1 and 128 gives 0.
    uint8_t pixels[] = {
        0, 0, 255, 255,  // red: 76.245 -> 76, alpha 127
        0, 255, 0, 129,  // green: 149.685 -> 150, alpha 1
        255, 0, 0, 128,  // blue: 29.07 -> 29, alpha 0
        10, 20, 30, 0,   // 8.97+11.74+1.14 = 21.85 -> 22
    };
    // The count is in pixels, so 4 covers all 16 bytes; the array is changed in place.
    MakeGrayscalePixels(pixels, 4);
    const uint8_t expected[] = {76, 76, 76, 127, 150, 150, 150, 1, 29, 29, 29, 0, 22, 22, 22, 0};
    for (size_t i = 0; i < sizeof pixels; ++i)
        EXPECT_EQ(pixels[i], expected[i]) << i;
}

TEST(TextHelpersTest, MD5IdStringsOfUtf8)
{
    // An empty text still gives a full digest, the MD5 of no bytes, and not an empty string.
    EXPECT_EQ(GetMD5IdString(u""), u"d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(GetMD5IdString(u"abc"), u"900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(GetMD5IdString(u"日本語"), u"00110af8b4393ef3f72c50be5b332bec"); // the UTF-8 bytes, not UTF-16
    EXPECT_NE(GetMD5IdString(u"ABC"), GetMD5IdString(u"abc")); // no case folding here
}

} // namespace
