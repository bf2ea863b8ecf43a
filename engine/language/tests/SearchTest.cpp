// The exact search: Boyer-Moore bounds in both directions, case folding, whole words, the setters'
// derived state, and agreement with a plain scan over many small texts.
#include "engine/language/Search.h"

#include "base/TextServices.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

struct FindCase {
    const char* name;
    const char* pattern;
    const char* text;
    bool matchCase;
    bool wholeWord;
    int startPos;
    int limit; // -1: the text's length
    bool forward;
    int expected; // 1-based, 0 = none
};

const FindCase findCases[] = {
    {"shift past a unit that occurs to the right", "ba", "aaba", true, false, 0, -1, true, 3},
    {"forward from the start", "abc", "xxabcxx", true, false, 0, -1, true, 3},
    {"forward start inside the text skips earlier", "ab", "abab", true, false, 1, -1, true, 3},
    {"match must end by the limit", "abc", "xxabcxx", true, false, 0, 4, true, 0},
    {"match ending exactly at the limit", "abc", "xxabcxx", true, false, 0, 5, true, 3},
    {"limit past the text is cut to it", "xx", "abxx", true, false, 0, 99, true, 3},
    {"pattern longer than text", "abcdef", "abc", true, false, 0, -1, true, 0},
    {"match case refuses other case", "ABC", "xabc", true, false, 0, -1, true, 0},
    {"ignore case on the text side", "ABC", "xabc", false, false, 0, -1, true, 2},
    {"ignore case on the pattern side", "abc", "xABC", false, false, 0, -1, true, 2},
    {"ignore case full-width letters", "ａｂ", "ＡＢ", false, false, 0, -1, true, 1},
    {"backward takes the nearest before start", "ab", "abxab", true, false, 5, 1, false, 4},
    {"backward first candidate is start - 1", "ab", "abxab", true, false, 4, 1, false, 4},
    {"backward start 4 misses a match at 5", "ab", "abxab", true, false, 3, 1, false, 1},
    {"backward match may run past start", "abc", "xabc", true, false, 2, 1, false, 2},
    {"backward limit is the lowest position", "ab", "abxab", true, false, 3, 2, false, 0},
    {"backward limit equal to the match", "ab", "xabab", true, false, 3, 2, false, 2},
    {"backward never reads past the text", "abc", "xab", true, false, 3, 1, false, 0},
    {"backward ignore case", "B", "abAB", false, false, 4, 1, false, 4},
    {"whole word plain", "foo", "foo foobar barfoo foo", true, true, 0, -1, true, 1},
    {"whole word skips word parts", "foo", "foobar barfoo foo", true, true, 0, -1, true, 15},
    {"whole word after rejected overlapping candidate", "a.a", "xa.a.a", true, true, 0, -1, true, 4},
    {"whole word: underscore is a word character", "ab", "_ab ab", true, true, 0, -1, true, 5},
    {"whole word: Japanese is not a word character", "日本", "日本語", true, true, 0, -1, true, 1},
    {"whole word: match at start position accepted", "bar", "foobar", true, true, 3, -1, true, 4},
    {"whole word: before start position still counts backward", "bar", "foobar", true, true, 7, 1, false, 0},
    {"whole word: backward at the first unit", "ab", "ab cd", true, true, 5, 1, false, 1},
    {"whole word backward skips to the next candidate", "a.a", "a.a.ax", true, true, 6, 1, false, 1},
    {"whole word: variation selector after the match", "葛", "葛\xF3\xA0\x84\x80 葛", true, true, 0, -1, true, 5},
    {"empty text finds nothing", "a", "", true, false, 0, -1, true, 0},
    {"whole word in a long text: word parts on every side first", "foo",
     "foobar barfoo xfoox _foo foo_ foo foo", true, true, 0, -1, true, 31},
    {"whole word in a long text from inside a word", "foo", "xxxxxxxxxfoo foo xxxxxxxxxxxx", true, true, 10, -1,
     true, 14},
    {"long text, ignore case, the match ends at the limit", "ING", "xxxxxxxxxxxxxxxxxxxSomething", false, false,
     0, 28, true, 26},
    {"long text, the limit cuts the only match", "ing", "xxxxxxxxxxxxxxxxxxxSomething", true, false, 0, 27,
     true, 0},
};

TEST(Search, FindTable)
{
    TSearch s;
    for (const auto& c : findCases) {
        SCOPED_TRACE(c.name);
        s.SetPattern(U(c.pattern));
        s.SetMatchCase(c.matchCase);
        s.SetWholeWord(c.wholeWord);
        const String text = U(c.text);
        const int n = static_cast<int>(text.size());
        EXPECT_EQ(s.Find(text.c_str(), n, c.startPos, c.limit < 0 ? n : c.limit, c.forward), c.expected);
    }
}

TEST(Search, EmptyPatternFindsNothing)
{
    TSearch s;
    const String text = u"abc";
    EXPECT_EQ(s.Find(text.c_str(), 3, 0, 3, true), 0);
    EXPECT_EQ(s.Find(text.c_str(), 3, 3, 1, false), 0);
}

// Switching patterns keeps no skip entry of an earlier pattern: a stale entry would make a unit that
// is no longer in the pattern shift too little or too much.
TEST(Search, TablesFollowThePattern)
{
    TSearch s;
    s.SetMatchCase(true);
    const String text = u"zzzzqzzzzxyzzz";
    s.SetPattern(u"qwertyuiopz");
    EXPECT_EQ(s.Find(text.c_str(), 14, 0, 14, true), 0);
    s.SetPattern(u"xyz");
    EXPECT_EQ(s.Find(text.c_str(), 14, 0, 14, true), 10);
    s.SetPattern(u"zq");
    EXPECT_EQ(s.Find(text.c_str(), 14, 0, 14, true), 4);
    s.SetMatchCase(false);
    s.SetPattern(u"XY");
    EXPECT_EQ(s.Find(text.c_str(), 14, 14, 1, false), 10);
}

// Every pattern over a small alphabet in every short text, both directions, against a plain scan.
TEST(Search, AgreesWithPlainScan)
{
    TSearch s;
    s.SetMatchCase(false);
    const char16_t alphabet[] = u"aBb";
    auto make = [&](int code, int length) {
        String r;
        for (int i = 0; i < length; ++i, code /= 3)
            r += alphabet[code % 3];
        return r;
    };
    auto upper = [](String t) {
        for (auto& c : t)
            if (c >= u'a' && c <= u'z')
                c = static_cast<char16_t>(c - 32);
        return t;
    };
    int checked = 0;
    for (int pl = 1; pl <= 4; ++pl) {
        int pcount = 1;
        for (int i = 0; i < pl; ++i)
            pcount *= 3;
        for (int pc = 0; pc < pcount; ++pc) {
            const String pattern = make(pc, pl);
            s.SetPattern(pattern);
            for (int tl = 0; tl <= 7; ++tl) {
                int tcount = 1;
                for (int i = 0; i < tl; ++i)
                    tcount *= 3;
                for (int tc = 0; tc < tcount; ++tc) {
                    const String text = make(tc, tl);
                    const String ut = upper(text), up = upper(pattern);
                    for (int start = 0; start <= tl; ++start) {
                        const size_t f = ut.find(up, start);
                        const int expected = f == String::npos ? 0 : static_cast<int>(f) + 1;
                        ASSERT_EQ(s.Find(text.c_str(), tl, start, tl, true), expected)
                            << StringToUtf8(pattern) << " in " << StringToUtf8(text) << " from " << start;
                        // Backward from 1-based start: candidates begin at start - 1 and below.
                        const size_t b = start > 0 ? ut.rfind(up, start - 1) : String::npos;
                        const int expectedBack = b == String::npos ? 0 : static_cast<int>(b) + 1;
                        ASSERT_EQ(s.Find(text.c_str(), tl, start, 1, false), expectedBack)
                            << StringToUtf8(pattern) << " in " << StringToUtf8(text) << " back from " << start;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 100000);
}

TEST(Search, SettersDeriveTheFoldedPattern)
{
    TSearch s;
    TFuzzyOptions o;
    o.SetDefault();
    EXPECT_EQ(o.Flags, 0x403F);
    EXPECT_EQ(o.Percent, 66);
    EXPECT_EQ(o.MaxEditDistance, 3);
    s.SetFuzzyOptions(o);
    s.SetPattern(u"ab");
    EXPECT_EQ(s.FoldedLength(), 2);
    EXPECT_EQ(s.FoldedPattern()[0], U'Ａ'); // match case off after creation; width folded
    s.SetMatchCase(true);
    EXPECT_EQ(s.FoldedPattern()[0], U'ａ');
    // A setter given the current value changes nothing; a changed field re-derives the budget.
    s.SetPattern(u"abcdefghi");
    EXPECT_EQ(s.AllowedErrors(), 3);
    TFuzzyOptions tight = o;
    tight.MaxEditDistance = 1;
    EXPECT_TRUE(tight.NotEqual(o));
    s.SetFuzzyOptions(tight);
    EXPECT_EQ(s.AllowedErrors(), 1);
}

struct BudgetCase {
    int length;
    int percent;
    int maxEdits;
    int expected;
};

TEST(Search, AllowedErrors)
{
    const BudgetCase cases[] = {
        {5, 80, 3, 0}, // 5 x 0.2 is just under 1 in double precision
        {2, 66, 3, 0}, {3, 66, 3, 1}, {5, 66, 3, 1}, {6, 66, 3, 2}, {8, 66, 3, 2}, {9, 66, 3, 3}, {30, 66, 3, 3},
        {30, 50, 5, 5}, {4, 75, 3, 1}, {3, 100, 3, 0},
    };
    TSearch s;
    for (const auto& c : cases) {
        s.SetFuzzyOptions({0x4000, c.percent, c.maxEdits});
        s.SetPattern(String(static_cast<size_t>(c.length), u'x'));
        EXPECT_EQ(s.AllowedErrors(), c.expected) << c.length << " at " << c.percent << "%";
    }
}

TEST(Search, SharedInstance)
{
    InitSearch();
    TSearch* first = SharedSearch();
    ASSERT_NE(first, nullptr);
    InitSearch();
    EXPECT_EQ(SharedSearch(), first);
}

} // namespace

namespace {

// Longer texts, where the forward search tests eight positions at a time: units with more than one
// form under ignore case (i, I and dotless i; s, S and long s; k, K and the Kelvin sign), random
// starts and limits, both case settings, against a plain scan of the folded units.
TEST(Search, AgreesWithPlainScanOverLongTexts)
{
    const String alphabet = u"aAbsS\u017F\u0131iIkK\u212A _\u65E5";
    std::mt19937 random(7);
    const auto pick = [&](int length) {
        String r;
        for (int i = 0; i < length; ++i)
            r += alphabet[random() % alphabet.size()];
        return r;
    };
    const auto fold = [](String t) {
        for (auto& c : t)
            c = CharToUpper(c);
        return t;
    };
    TSearch s;
    for (int round = 0; round < 20000; ++round) {
        const bool matchCase = round % 2 == 0;
        const String pattern = pick(1 + static_cast<int>(random() % 4));
        // Texts built from the pattern's own pieces, so that ends and near misses are frequent.
        String text;
        const int length = static_cast<int>(random() % 70);
        while (static_cast<int>(text.size()) < length)
            text += random() % 3 == 0 ? pattern : pick(1 + static_cast<int>(random() % 3));
        const int n = static_cast<int>(text.size());
        const int start = static_cast<int>(random() % (n + 1));
        const int limit = random() % 4 == 0 ? static_cast<int>(random() % (n + 1)) : n;
        s.SetPattern(pattern);
        s.SetMatchCase(matchCase);
        const String t = matchCase ? text : fold(text), p = matchCase ? pattern : fold(pattern);
        const size_t f = t.find(p, static_cast<size_t>(start));
        const int expected = f != String::npos && static_cast<int>(f + p.size()) <= limit ? static_cast<int>(f) + 1 : 0;
        ASSERT_EQ(s.Find(text.c_str(), n, start, limit, true), expected)
            << StringToUtf8(pattern) << " in " << StringToUtf8(text) << " from " << start << " to " << limit
            << (matchCase ? " match case" : " ignore case");
    }
}

} // namespace
// Folding the pattern for approximate matching is the costly part of setting a pattern (seconds for
// a whole selected document): exact searches never do it, an approximate one does it once per change.
TEST(Search, OnlyApproximateSearchesFoldThePattern)
{
    const String text = u"one Two three two";
    TSearch s;
    TFuzzyOptions o;
    o.SetDefault();
    s.SetFuzzyOptions(o);
    s.SetPattern(u"two");
    EXPECT_EQ(s.Find(text.c_str(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()), true), 5);
    EXPECT_EQ(s.Find(text.c_str(), static_cast<int>(text.size()), 17, 0, false), 15);
    EXPECT_EQ(s.FoldedPatternBuilds(), 0);
    int length = 0;
    EXPECT_EQ(s.FindFuzzy(text.c_str(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()), true, length), 5);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(s.FindFuzzy(text.c_str(), static_cast<int>(text.size()), 6, static_cast<int>(text.size()), true, length), 15);
    EXPECT_EQ(s.FoldedPatternBuilds(), 1);
    // A changed pattern is folded again when next asked for, and the answer is the new pattern's.
    s.SetPattern(u"three");
    EXPECT_EQ(s.FoldedPatternBuilds(), 1);
    EXPECT_EQ(s.FoldedLength(), 5);
    EXPECT_EQ(s.FindFuzzy(text.c_str(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()), true, length), 9);
    EXPECT_EQ(s.FoldedPatternBuilds(), 2);
}
