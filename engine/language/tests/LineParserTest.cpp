// The character-class table, the link rules and the link tokenizer.
#include "engine/language/CharClass.h"
#include "engine/language/LineParser.h"
#include "engine/language/LinkRecognition.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Classifies every UTF-16 unit and compares the totals. The expected counts add up to 65536, so a
// unit that moves from one class to another changes two of them.
TEST(CharClassTable, CountsPerClass)
{
    std::map<int, int> counts;
    // The counter is wider than char16_t on purpose: a 16-bit one would wrap from 65535 to 0 and
    // the loop would not end.
    for (uint32_t c = 0; c < 65536; ++c)
        ++counts[GetCharClass(char16_t(c))];
    // Class 15 holds the letters of Unicode 3.0's categories.
    const std::map<int, int> expected = {{1, 53},     {2, 10},  {3, 31},     {4, 58},   {5, 5},     {6, 52},
                                         {7, 10},     {8, 4070}, {9, 88},    {10, 111}, {11, 28170}, {12, 1},
                                         {13, 1},     {14, 1},  {15, 4857},  {16, 11172}, {17, 63}, {255, 16783}};
    // Comparing whole maps also catches a class number that is not listed, since it would add a
    // key.
    EXPECT_EQ(counts, expected);
}

// Units at the edges between classes. Surrogates are judged singly: 0xD840 counts as class 11 like
// a kanji, but 0xD87F and the low surrogate 0xDC00 have class 255, so joining a pair is left to
// the tokenizer. Full-width letters and digits have classes of their own, 6 and 7, apart from 1
// and 2 for ASCII.
TEST(CharClassTable, SampleUnits)
{
    const struct {
        char16_t c;
        int cls;
    } cases[] = {
        {u'_', 1},    {u'z', 1},    {u'7', 2},    {u'~', 3},    {0x7F, 255},  {0xFF61, 5},  {0xFF9F, 4},
        {0xFF21, 6},  {0xFF10, 7},  {0x00D7, 8},  {0x3001, 8},  {0x309B, 8},  {0x3041, 9},  {0x309D, 9},
        {0x30A1, 10}, {0x30FB, 8},  {0x30FC, 10}, {0x3005, 11}, {0x4E00, 11}, {0xD840, 11}, {0xD87F, 255},
        {0xDC00, 255}, {0x3000, 13}, {u'\t', 14}, {u'\n', 17},  {0x00E4, 15}, {0x0410, 15}, {0x0220, 255},
        {0x03F4, 255}, {0x1700, 255}, {0xA000, 255}, {0xFFA0, 255}, {0x2183, 255}, {0x3131, 15}, {0xFB01, 15},
        {0xAC00, 16}, {0x0300, 8},  {0x0E01, 15}, {0x0E31, 255},
        // Letters only from Unicode 3.2 on (Tamil sign visarga, Khmer sign lek too and avakrahasanya);
        // a table built from later categories put them in class 15.
        {0x0B83, 255}, {0x17D7, 255}, {0x17DC, 255}, {0x0B85, 15}, {0x17B3, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCharClass(c.c), c.cls) << std::hex << int(c.c);
}

// The terminator result has three values. 1 marks units such as the blank, control characters and
// the corner bracket; 0 marks units that belong to a link; 2 marks the full stop, which may stand
// inside a link but is dropped from its end.
TEST(LinkRecognition, TerminatorsAndSchemes)
{
    EXPECT_EQ(IsLinkTerminator(u' '), 1);
    EXPECT_EQ(IsLinkTerminator(0x9F), 1);
    EXPECT_EQ(IsLinkTerminator(0xA0), 0);
    EXPECT_EQ(IsLinkTerminator(0x300C), 1);
    EXPECT_EQ(IsLinkTerminator(u'.'), 2);
    EXPECT_EQ(IsLinkTerminator(u'/'), 0);
    const struct {
        const char16_t* text;
        int p;
        TTokenClass cls;
    } cases[] = {
        {u"http://x", 0, tcLinkHTTP},   {u"https://x", 0, tcLinkHTTPS},   {u"HTTP://x", 0, 0},
        {u"http:// x", 0, 0},           {u"http://", 0, 0},              {u"mailto:a", 0, tcLinkMailTo},
        {u"mmst://a", 0, tcLinkMMST},   {u"mms://a", 0, tcLinkMMS},      {u"rtspu://a", 0, tcLinkRTSPU},
        {u"a file://b", 2, tcLinkFile}, {u"prospero://x", 0, tcLinkProspero}, {u"wais:/x", 0, 0},
    };
    for (const auto& c : cases) {
        const String s = c.text;
        EXPECT_EQ(MatchLinkScheme(s.c_str(), int(s.size()), c.p), c.cls) << StringToUtf8(s);
    }
}

TEST(LinkRecognition, ColourStrings)
{
    // A colour is a hash with exactly three or six hexadecimal digits, so "#1234" is none. A
    // letter directly before the hash or after the digits also rules it out, as in "x#abc" and
    // "#12ab34x", while ";" and ")" may follow.
    const struct {
        const char16_t* text;
        int p;
        TTokenClass cls;
    } cases[] = {
        {u"#12ab34", 0, tcColor6}, {u"#abc", 0, tcColor3}, {u"#12ab34x", 0, 0}, {u"#1234", 0, 0},
        {u"x#abc", 1, 0},          {u" #abc;", 1, tcColor3}, {u"#ab", 0, 0},   {u"#abg", 0, 0},
        {u"#ABCDEF)", 0, tcColor6},
    };
    for (const auto& c : cases) {
        const String s = c.text;
        EXPECT_EQ(MatchColorString(s.c_str(), int(s.size()), c.p), c.cls) << StringToUtf8(s);
    }
}

// One row of the token table. The text is UTF-8, but position, start and length count UTF-16 units
// after conversion. The position may point anywhere into the token; start and length describe the
// whole token found around it.
struct TokenCase {
    const char* name;
    const char* text;
    int position;
    bool fileNames;
    bool colors;
    int start;
    int length;
    TTokenClass cls;
};

TEST(LineParser, TokenTable)
{
    const TokenCase cases[] = {
        {"link drops the final full stop", "http://x/a.", 7, false, false, 0, 10, tcLinkHTTP},
        {"word before a link", "see http://x", 0, false, false, 0, 3, tcSBAlphabet},
        {"position past the end is the last token", "ab cd", 99, false, false, 3, 2, tcSBAlphabet},
        {"brackets around the link", "(http://x/a_(b)).", 1, false, false, 1, 14, tcLinkHTTP},
        {"link between quotation marks", "\"http://x/a\" b", 3, false, false, 1, 10, tcLinkHTTP},
        {"space inside brackets", "http://x/[a b]", 0, false, false, 0, 14, tcLinkHTTP},
        {"no bracket before the link keeps .)", "see http://x/a_(b).)", 6, false, false, 4, 16, tcLinkHTTP},
        {"apostrophe before stops at the next one", "'http://x/a'b", 2, false, false, 1, 10, tcLinkHTTP},
        {"quote inside a link in parentheses stops it", "(http://x/a\"b)", 2, false, false, 1, 10, tcLinkHTTP},
        {"asterisk before stops at the next", "*http://x*y", 2, false, false, 1, 8, tcLinkHTTP},
        {"mailto at the end of a sentence", "mail mailto:someone.", 6, false, false, 5, 14, tcLinkMailTo},
        {"trailing punctuation keeps the first body character", "http://.", 0, false, false, 0, 8, tcLinkHTTP},
        {"closing bracket needs two body characters", "(http://))", 2, false, false, 1, 8, tcLinkHTTP},
        {"closing bracket dropped from two", "(http://a))", 2, false, false, 1, 8, tcLinkHTTP},
        {"file reference", "src/main(12,5): error", 3, true, false, 0, 15, tcFileReference},
        {"file reference off", "src/main(12,5): error", 1, false, false, 0, 3, tcSBAlphabet},
        {"drive letter path is no file reference", "c:\\dir\\file.txt", 0, true, false, 0, 1, tcSBAlphabet},
        {"time is no file reference", "12:30 meeting", 6, true, false, 6, 7, tcSBAlphabet},
        {"leading blanks and digits are single class-0 tokens", "  12 src.c(3): x", 2, true, false, 2, 1, 0},
        {"then the file reference", "  12 src.c(3): x", 6, true, false, 5, 9, tcFileReference},
        {"colour off: hash is a symbol", "#FF0000", 0, false, false, 0, 1, tcSBSymbol},
        {"colour off: digits and letters one word", "#FF0000", 3, false, false, 1, 6, tcSBAlphabet},
        {"colour on", "#FF0000", 3, false, true, 0, 7, tcColor6},
        {"tabs and a space are one token", "a\t\t b", 2, false, false, 1, 3, tcTab},
        {"ideographic spaces are separate", "\u3000\u3000", 1, false, false, 1, 1, tcDBSpace},
        {"letters of two scripts and digits", "Straße42 x", 2, false, false, 0, 8, tcSBAlphabet},
        {"hiragana with the long vowel mark", "かなー漢字", 2, false, false, 0, 3, tcDBHiragana},
        {"kanji with a surrogate pair", "漢\U00020BB7字x", 2, false, false, 0, 4, tcDBKanji},
        {"katakana with voicing marks", "カ\u309Bナ", 0, false, false, 0, 3, tcDBKatakana},
        {"hangul run", "\uAC00\uAC01 ", 0, false, false, 0, 2, tcHangul},
        {"scheme is case-sensitive", "HTTP://x", 0, false, false, 0, 4, tcSBAlphabet},
        {"link in Japanese text ends at the bracket", "「http://x/a」", 3, false, false, 1, 10, tcLinkHTTP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor does the whole search; the queries below only read its result.
        TLineParser p(U(c.text), c.position, c.fileNames, c.colors);
        EXPECT_EQ(p.TokenStart(), c.start);
        EXPECT_EQ(p.TokenLength(), c.length);
        EXPECT_EQ(p.TokenClass(), c.cls);
    }
}

// The queries agree with the token class for a link, a colour and a file reference, and empty text
// gives zeros even with both options on.
TEST(LineParser, ResultsAndQueries)
{
    TLineParser link(u"see http://x", 5, false, false);
    EXPECT_TRUE(link.IsURL());
    EXPECT_FALSE(link.IsFileName());
    // The blank at index 3 is a token of its own, so the token before the link is that blank and
    // not the word "see".
    EXPECT_EQ(link.PrevStart(), 3); // the space before it
    TLineParser first(u"see http://x", 0, false, false);
    // For the first token PrevStart equals TokenStart, both 0. A caller that walks backwards has
    // to stop there, or it would stay on the same token.
    EXPECT_EQ(first.PrevStart(), 0);
    EXPECT_EQ(first.TokenStart(), 0);
    EXPECT_FALSE(first.IsURL());
    TLineParser color(u"x #abc", 3, false, true);
    EXPECT_TRUE(color.IsColorString());
    TLineParser file(u"a.c(1): b", 0, true, false);
    EXPECT_TRUE(file.IsFileName());
    TLineParser empty(u"", 0, true, true);
    EXPECT_EQ(empty.TokenStart(), 0);
    EXPECT_EQ(empty.TokenLength(), 0);
    EXPECT_EQ(empty.TokenClass(), 0);
}

// The distance from the start of the line to the name decides: at 40000 blanks the reference is
// beyond the limit, at 30000 within it.
TEST(LineParser, FileReferenceSearchEndsAfter32770Characters)
{
    String line(40000, u' ');
    line += u"name(1): x";
    // Position 40001 is the second character of the name, so the parser has to get past all the
    // blanks to reach it.
    TLineParser far(line, 40001, true, false);
    // Only the file reference is ruled out here; which class the name gets instead is left open.
    EXPECT_NE(far.TokenClass(), tcFileReference);
    String near(30000, u' ');
    near += u"name(1): x";
    TLineParser close(near, 30001, true, false);
    EXPECT_EQ(close.TokenClass(), tcFileReference);
}

} // namespace
