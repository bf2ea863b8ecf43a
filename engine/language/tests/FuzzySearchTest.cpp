// The fuzzy search: each folding step forwards and backwards, match spans around emoji and variation
// selectors, approximate matches within their edit budget, and the fast per-unit folding against the
// full reader (every text must find itself under every combination of folding steps).
#include "engine/language/Search.h"

#include <gtest/gtest.h>

#include <random>

#ifdef _WIN32
#include "engine/language/FuzzyFolding.h"

#include <windows.h>
#endif

namespace {

using namespace FuzzyFlag;

// Checks FindFuzzy in three ways: against tables of hand-written cases, against random texts that
// must find themselves, and, on Windows, by comparing the folding tables with the system's own
// mapping. A row of either table carries the settings, the text and the expected span, and one
// loop per table feeds the rows to a single TSearch. That object is shared between rows, so a loop
// has to set whatever its rows vary before it searches.
struct FuzzyCase {
    const char* name;
    const char* pattern;
    const char* text;
    int32_t flags;
    bool matchCase;
    bool wholeWord;
    int startPos; // forward: 0-based; backward: 1-based, -1 = the text's length
    bool forward;
    // Counted from 1, so that 0 can stand for no match.
    int expectedPos;
    // Counted in UTF-16 units of the text, not of the pattern: "ab" found in "xa b" has length 3,
    // and two emoji of two units each with a joiner between them have length 5.
    int expectedLength;
};

// Several rows come in pairs, the same texts with and without a flag, so that a step that is
// applied without being asked for fails as surely as one that is missing.
const FuzzyCase fuzzyCases[] = {
    {"half-width kana and voiced mark equal one kana", "ｶﾞ", "xガ", IgnoreWidth, true, false, 0, true, 2, 1},
    {"one kana equals half-width kana and mark", "ガ", "xｶﾞ", IgnoreWidth, true, false, 0, true, 2, 2},
    {"width with voiced marks ignored", "ガ", "xｶﾞ", IgnoreWidth | IgnoreCombining, true, false, 0, true, 2, 2},
    {"width without voiced marks ignored", "カ", "xｶﾞ", IgnoreWidth, true, false, 0, true, 0, 0},
    {"full-width letters equal ASCII ignoring case", "ＡＢ", "xab", IgnoreWidth, false, false, 0, true, 2, 2},
    {"full-width letters differ without width folding", "ＡＢ", "xab", 0, false, false, 0, true, 0, 0},
    {"voiced kana equals plain kana", "か", "xが", IgnoreCombining, true, false, 0, true, 2, 1},
    {"combining mark is swallowed", "か", "xか\xE3\x82\x99y", IgnoreCombining, true, false, 0, true, 2, 2},
    {"plain kana finds voiced kana pattern", "が", "xか", IgnoreCombining, true, false, 0, true, 2, 1},
    {"voiced marks count without the option", "か", "xが", 0, true, false, 0, true, 0, 0},
    {"katakana equals hiragana", "カタ", "xかた", IgnoreKanaType, true, false, 0, true, 2, 2},
    {"kana type kept without the option", "カ", "xか", 0, true, false, 0, true, 0, 0},
    {"small kana equals large kana", "っ", "xつ", IgnoreKanaSize, true, false, 0, true, 2, 1},
    {"small katakana ke equals large", "ヶ", "xケ", IgnoreKanaSize, true, false, 0, true, 2, 1},
    {"spaces skipped", "ab", "xa b", IgnoreSpace, true, false, 0, true, 2, 3},
    {"ideographic space skipped", "ab", "xa\xE3\x80\x80" "b", IgnoreSpace, true, false, 0, true, 2, 3},
    {"line break skipped", "ab", "xa\nb", IgnoreCRLF, true, false, 0, true, 2, 3},
    {"line break is not a space", "ab", "xa\nb", IgnoreSpace, true, false, 0, true, 0, 0},
    {"spaces only fold to nothing", "  ", "a  b", IgnoreSpace, true, false, 0, true, 0, 0},
    {"case folded unless match case", "ABC", "xabc", 0, false, false, 0, true, 2, 3},
    {"match case", "ABC", "xabc", 0, true, false, 0, true, 0, 0},
    {"skin-tone modifier joins the match", "\xF0\x9F\x91\x8D", "x\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBB", 0, true, false, 0,
     true, 2, 4},
    {"joined emoji sequence is one match", "\xF0\x9F\x91\xA8", "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9!",
     IgnoreEmoji, true, false, 0, true, 1, 5},
    {"variation selector after the match is taken", "葛", "葛\xF3\xA0\x84\x80", 0, true, false, 0, true, 1, 3},
    {"variation selector in the pattern ignored", "葛\xF3\xA0\x84\x80", "x葛", IgnoreVS, true, false, 0, true, 2, 1},
    {"variation selector in the pattern counts", "葛\xF3\xA0\x84\x80", "x葛", 0, true, false, 0, true, 0, 0},
    {"whole word skips inner matches", "ab", "xab ab", 0, true, true, 0, true, 5, 2},
    {"whole word: a match at the text start", "ab", "ab", 0, true, true, 0, true, 1, 2},
    {"forward limit bounds the walk", "abc", "xabc", 0, true, false, 0, true, 2, 3},
    {"backward plain", "ab", "abxab", 0, true, false, -1, false, 4, 2},
    {"backward first candidate is start - 1", "ab", "abxab", 0, true, false, 3, false, 1, 2},
    {"backward voiced kana", "か", "xが", IgnoreCombining, true, false, -1, false, 2, 1},
    {"backward combining mark belongs to its kana", "か", "xか\xE3\x82\x99", IgnoreCombining, true, false, -1, false, 2,
     2},
    {"backward half-width pair", "ガ", "xｶﾞ", IgnoreWidth, true, false, -1, false, 2, 2},
    {"backward surrogate pair", "\xF0\xA0\xAE\xB7", "x\xF0\xA0\xAE\xB7y", 0, true, false, -1, false, 2, 2},
    {"backward with spaces skipped", "ab", "a b x", IgnoreSpace, true, false, -1, false, 1, 3},
};

TEST(FuzzySearch, FoldingTable)
{
    TSearch s;
    for (const auto& c : fuzzyCases) {
        SCOPED_TRACE(c.name);
        s.SetFuzzyOptions({c.flags, 66, 3});
        s.SetMatchCase(c.matchCase);
        s.SetWholeWord(c.wholeWord);
        s.SetPattern(U(c.pattern));
        const String text = U(c.text);
        const int n = static_cast<int>(text.size());
        // Starting from -1 shows that FindFuzzy also writes the length when nothing is found:
        // those rows expect 0.
        int length = -1;
        const int start = c.startPos < 0 ? n : c.startPos;
        // The limit is the far end of the text in the direction of the search: n going forward,
        // position 1 going backward.
        const int pos = s.FindFuzzy(text.c_str(), n, start, c.forward ? n : 1, c.forward, length);
        EXPECT_EQ(pos, c.expectedPos);
        EXPECT_EQ(length, c.expectedLength);
    }
}

// A row for matches that may differ from the pattern by a few edits. The span is that of the text
// actually matched, so for the five letters "abcde" a deletion gives length 4, a substitution 5
// and an insertion 6.
struct ApproxCase {
    const char* name;
    const char* pattern;
    const char* text;
    // A higher percentage leaves fewer edits: at 66 five code points allow one and eight allow
    // two, while at 80 five allow none.
    int percent;
    // Start 12 in "abcde-abxde-abcde" leaves out the exact match at 13, and the approximate one at
    // 7 is expected before the exact one at 1.
    int startPos; // forward: 0-based; backward: 1-based, -1 = the text's length
    bool forward;
    int expectedPos;
    int expectedLength;
};

// Default options (66 %, at most 3 edits): five code points allow one edit.
const ApproxCase approxCases[] = {
    {"exact", "abcde", "xxabcdexx", 66, 0, true, 3, 5},
    {"one deletion", "abcde", "xxabdexx", 66, 0, true, 3, 4},
    {"one substitution", "abcde", "xxabxdexx", 66, 0, true, 3, 5},
    {"one transposition", "abcde", "xxabdcexx", 66, 0, true, 3, 5},
    {"one insertion", "abcde", "xxabcXdexx", 66, 0, true, 3, 6},
    {"two edits are too many", "abcde", "axcxe", 66, 0, true, 0, 0},
    {"missing last code point", "abcde", "xxabcd", 66, 0, true, 3, 4},
    {"folding applies inside approximate matches", "ＡＢＣＤＥ", "xxabxde", 66, 0, true, 3, 5},
    {"two edits for eight code points", "abcdefgh", "abXdeYgh", 66, 0, true, 1, 8},
    {"80% of five allows none: folding search", "abcde", "abdce", 80, 0, true, 0, 0},
    {"backward takes the rightmost match before start", "abcde", "abcde-abxde-abcde", 66, 12, false, 7, 5},
    {"backward to the end of the text", "abcde", "abcde-abxde-abcde", 66, -1, false, 13, 5},
};

TEST(FuzzySearch, ApproximateTable)
{
    TSearch s;
    // The row with the full-width capitals relies on this: they equal the small ASCII letters only
    // when case is ignored as well.
    s.SetMatchCase(false);
    for (const auto& c : approxCases) {
        SCOPED_TRACE(c.name);
        s.SetFuzzyOptions({0x403F, c.percent, 3});
        s.SetPattern(U(c.pattern));
        const String text = U(c.text);
        const int n = static_cast<int>(text.size());
        int length = -1;
        const int start = c.startPos < 0 ? n : c.startPos;
        EXPECT_EQ(s.FindFuzzy(text.c_str(), n, start, c.forward ? n : 1, c.forward, length), c.expectedPos);
        EXPECT_EQ(length, c.expectedLength);
    }
}

TEST(FuzzySearch, ApproximateSearchStopsWhenAborted)
{
    TSearch s;
    s.SetFuzzyOptions({0x403F, 66, 3});
    s.SetPattern(u"abcdefgh");
    String text(100000, u'a');
    // The only full copy of the pattern stands at the very end, so a search that ignored the abort
    // would have to cross the whole text and would then report it.
    text += u"abcdefgh";
    int length = 0;
    s.BeginSearch();
    s.Abort();
    EXPECT_EQ(s.FindFuzzy(text.c_str(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()), true, length), 0);
    s.EndSearch();
    // The same call after EndSearch finds the pattern at 100,000 + 1. This proves that the 0 above
    // came from the abort, and that an abort does not outlast its search.
    EXPECT_EQ(s.FindFuzzy(text.c_str(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()), true, length),
              100001);
}

// The per-unit folding table and the full reader must agree: a pattern folds with the full reader,
// a text mostly through the table, so every text must find itself under every combination of steps.
TEST(FuzzySearch, EveryTextFindsItself)
{
    const char16_t alphabet[] = {u'a', u'B', u' ', u'\n', 0x3000, 0x304B, 0x304C, 0x3099, 0x309A, 0x30AB, 0x30AC,
                                 0x30F5, 0x3063, 0xFF76, 0xFF9E, 0xFF9F, 0xFF8A, 0xFF21, 0x200D, 0xFE0F, 0x2640,
                                 0x00A5, 0x005C, 0x7E, 0x20A9, 0x30F0, 0x30FD, 0x3094, 0x0020};
    // Surrogate pairs are appended whole, so a pattern never holds half of one.
    const char16_t pairs[][2] = {{0xD83D, 0xDC4D}, {0xD83C, 0xDFFB}, {0xDB40, 0xDD00}, {0xD83D, 0xDC69}};
    // The fixed seed and the plain remainders, in place of library distributions, give the same
    // patterns on every run and platform, so a failure can be repeated.
    std::mt19937 random(7);
    TSearch s;
    int searched = 0;
    // The low eight bits are the folding flags and bit 256 is match case, which makes 256
    // combinations for each case setting. For example, 300 is flags 44 with match case on.
    for (int32_t flags = 0; flags < 512; ++flags) {
        s.SetFuzzyOptions({flags & 255, 66, 3});
        s.SetMatchCase(flags & 256);
        for (int round = 0; round < 20; ++round) {
            String pattern;
            const int n = 1 + random() % 8;
            for (int i = 0; i < n; ++i) {
                if (random() % 5 == 0)
                    pattern.append(pairs[random() % 4], 2);
                else
                    pattern += alphabet[random() % std::size(alphabet)];
            }
            s.SetPattern(pattern);
            // A pattern made only of ignored characters folds to nothing and cannot match, not
            // even itself.
            if (s.FoldedLength() == 0)
                continue;
            int length = 0;
            const int size = static_cast<int>(pattern.size());
            const int pos = s.FindFuzzy(pattern.c_str(), size, 0, size, true, length);
            // The position is not required to be 1, only to exist.
            ASSERT_GT(pos, 0) << "flags " << flags << " pattern " << StringToUtf8(pattern);
            // pos counts from 1, so pos - 1 + length is the end of the match: position 2 with
            // length 3 ends at 4, which must not lie past the text.
            ASSERT_LE(pos - 1 + length, size);
            ++searched;
        }
    }
    // Of the 512 * 20 = 10,240 rounds more than 5,000 must really have searched, or the skipping
    // above would leave the test proving little.
    EXPECT_GT(searched, 5000);
}

#ifdef _WIN32

// The generated width and kana tables give what the system gives, for every unit and every pair of a
// unit and a half-width voiced mark.
TEST(FuzzySearch, FoldTablesMatchTheSystem)
{
    // Returns the number of units written, or 0 when the system call fails; out must have room for
    // four.
    auto map = [](DWORD flags, const wchar_t* in, int n, wchar_t* out) {
        return LCMapStringW(LOCALE_SYSTEM_DEFAULT, flags, in, n, out, 4);
    };
    // The counter is wider than 16 bits so that it can reach 0x10000 and end the loop.
    for (unsigned u = 0; u < 0x10000; ++u) {
        // A lone surrogate is no character, so there is no mapping to compare.
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const wchar_t c = static_cast<wchar_t>(u);
        wchar_t out[4];
        // Exactly one unit must come back before out[0] is compared, since the tables map unit to
        // unit.
        ASSERT_EQ(map(LCMAP_FULLWIDTH, &c, 1, out), 1) << std::hex << u;
        ASSERT_EQ(static_cast<char16_t>(out[0]), Fuzzy::FullWidth(static_cast<char16_t>(u))) << std::hex << u;
        ASSERT_EQ(map(LCMAP_HIRAGANA, &c, 1, out), 1) << std::hex << u;
        ASSERT_EQ(static_cast<char16_t>(out[0]), Fuzzy::Hiragana(static_cast<char16_t>(u))) << std::hex << u;
        for (wchar_t mark : {wchar_t(0xFF9E), wchar_t(0xFF9F)}) {
            const wchar_t pair[2] = {c, mark};
            const int n = map(LCMAP_FULLWIDTH, pair, 2, out);
            const char16_t joined = Fuzzy::FullWidthJoin(static_cast<char16_t>(u), static_cast<char16_t>(mark));
            // One unit back means that the system merged the pair, as U+FF76 with U+FF9E becomes
            // U+30AC. Two mean that the mark stayed separate, for which FullWidthJoin must return
            // 0.
            ASSERT_EQ(n == 1 ? static_cast<char16_t>(out[0]) : char16_t(0), joined) << std::hex << u;
        }
    }
}
#endif

} // namespace
