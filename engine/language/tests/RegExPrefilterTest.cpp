// The literal prefilter of regular-expression searches: which patterns give literals, the scans it
// uses, and that every search finds exactly what it finds without the prefilter.
#include "engine/language/OnigRegEx.h"
#include "engine/language/OnigmoRegEx.h"
#include "engine/language/tests/RegExLibraries.h"
#include "engine/language/RegExEngine.h"
#include "engine/language/RegExPrefilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

String U(const char* s) { return Utf8ToString(s); }

std::string Joined(const std::vector<std::u16string>& literals)
{
    std::string r;
    for (const auto& l : literals)
        r += (r.empty() ? "" : "|") + StringToUtf8(l);
    return r;
}

TEST(RegExPrefilter, LiteralsOfPatterns)
{
    const struct {
        const char* pattern;
        bool ignoreCase;
        const char* literals; // "|" between them; empty: the plain search
    } cases[] = {
        {"\\b[A-Z][a-z]+ing\\b", false, "ing"},
        {"buffer", false, "buffer"},
        {"(foo|bar)+baz", false, "baz"},
        {"(foo|bar)ing", false, "baring|fooing"},
        {"[ab]cd", false, "acd|bcd"},
        {"(?:colou?r)s", false, "colors|colours"},
        {"foo(?=bar)baz", false, "foobaz"},
        {"(?<=foo)bar", false, "bar"},
        {"(?<name>日本)語?", false, "日本"},
        {"x\\.y\\\\z", false, "x.y\\z"},
        {"\\u65e5\\x{672C}", false, "日本"},
        {"^abc$|^def", false, "abc|def"},
        {"日本語", true, "日本語"},              // kanji have no case
        {"[0-9]+年", true, "年"},
        {"\\b[A-Z][a-z]+ing\\b", true, ""},     // "ing" folds: ſ, K and more match letters
        {"ＡＢ", true, ""},                       // full-width letters fold
        {"a+", false, ""},                        // one ASCII unit narrows too little
        {"foo|\\w+", false, ""},                  // a branch without a literal
        {"foo.*\\nbar", false, ""},               // crosses a line
        {"foo\\s+bar", false, ""},                // \s takes a line feed
        {"foo[^x]bar", false, ""},                // so does a negated class
        {"foo[^x\\n]bar", false, "foo"},          // unless it lists one
        {"foo(?=\\s)", false, ""},                // a look-ahead reads the same way
        {"(?m)foo.bar", false, ""},               // options change what "." takes
        {"\\Gfoo", false, ""},                    // depends on where the search began
        {"foo\\Kbar", false, ""},
        {"(foo)\\1", false, ""},
        {"\\p{Han}+の", false, ""},
        {"[[:alpha:]]+ing", false, ""},
        {"foo{2,x}", false, ""},
        {"foo(", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Joined(AnalyseRegExPattern(U(c.pattern), c.ignoreCase).Literals), c.literals);
    }
}

// Without literals, a search scans for the units a match begins with when they are few ranges
// outside ASCII, without surrogates or case, and the pattern keeps to its line and may not be empty.
TEST(RegExPrefilter, FirstUnitsOfPatterns)
{
    const struct {
        const char* pattern;
        bool ignoreCase;
        bool scan;
    } cases[] = {
        {"[ぁ-ん]{3,}", false, true},
        {"[一-龠]+", false, true},
        {"[ぁ-ん]{3,}", true, true},          // kana have no case
        {"\\b[ァ-ヶ]+|[一-龠]+", false, true}, // every branch begins with a known unit
        {"[ぁ-ん]*", false, false},            // may match nothing
        {"[ぁ-ん]?の", false, false},          // "の" is a literal of its own
        {"[a-z]{3,}", false, false},           // ASCII is in every line
        {"[ぁ-ん]+|\\w+", false, false},      // a branch that begins anywhere
        {"[ぁ-ん]+\\s+x", false, false},      // may cross a line
        {"[\\x{20000}-\\x{2A6DF}]+", false, false}, // surrogates
        {"[ａ-ｚ]+", true, false},             // full-width letters fold
        {"[ぁ-ん](?=\\n)", false, false},     // looks at the line feed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const TRegExLiterals r = AnalyseRegExPattern(U(c.pattern), c.ignoreCase);
        EXPECT_EQ(r.ScanFirst, c.scan);
    }
    const TUnitRanges kana{{0x3041, 0x3093}, {0x30A1, 0x30F6}};
    for (int n = 0; n < 40; ++n) {
        for (int at = 0; at < n; ++at) {
            String text(static_cast<size_t>(n), u'a');
            for (int i = 0; i < n; ++i)
                text[i] = i % 3 ? u'\u3040' : u'\u3094'; // just outside the first range
            text[at] = at % 2 ? u'\u3041' : u'\u30F6';
            EXPECT_EQ(FindUnitInRanges(text.data(), 0, n, kana), at) << n << " " << at;
            EXPECT_EQ(FindUnitInRanges(text.data(), at + 1, n, kana), -1) << n << " " << at;
            EXPECT_EQ(FindUnitInRanges(text.data(), 0, at, kana), -1) << n << " " << at;
        }
    }
}

TEST(RegExPrefilter, ScansFindTheFirstAndLast)
{
    // Lengths around the vector width, literals at every place, a near miss before each.
    for (int n = 0; n < 40; ++n) {
        for (int at = 0; at + 3 <= n; ++at) {
            String text(static_cast<size_t>(n), u'x');
            if (at > 0)
                text[at - 1] = u'i';
            text.replace(at, 3, u"ing");
            if (at + 4 < n)
                text.replace(at + 4, 2, u"in");
            EXPECT_EQ(FindLiteralUnits(text.data(), 0, n, u"ing"), at) << n << " " << at;
            EXPECT_EQ(FindLiteralUnits(text.data(), at + 1, n, u"ing"), -1) << n << " " << at;
            EXPECT_EQ(FindLiteralUnits(text.data(), 0, at + 2, u"ing"), -1) << n << " " << at;
        }
        String lines(static_cast<size_t>(n), u'a');
        for (int i = 3; i < n; i += 11)
            lines[i] = u'\n';
        int first = -1, last = -1;
        for (int i = 0; i < n; ++i)
            if (lines[i] == u'\n') {
                last = i;
                first = first < 0 ? i : first;
            }
        EXPECT_EQ(FindLineFeed(lines.data(), 0, n), first);
        EXPECT_EQ(FindLastLineFeed(lines.data(), 0, n), last);
        EXPECT_EQ(FindLineFeed(lines.data(), first + 1, n), first < 0 || first + 11 >= n ? -1 : first + 11);
    }
}

class RegExPrefilterEngineTest : public testing::TestWithParam<RegExLibrary> {
protected:
    ~RegExPrefilterEngineTest() override { RegExPrefilter = true; }
};

// Each search as the editor runs it: a find-next loop over the whole text (find, find all, replace
// all, find in files), the same loop in each line with more text behind it (the highlight of the rows
// shown), a loop with the text's end taken as no line end, and a search backward.
std::vector<std::tuple<int, int, int>> Matches(TCustomOnigRegEx& re, const String& text)
{
    std::vector<std::tuple<int, int, int>> found;
    const int length = static_cast<int>(text.size());
    re.SetSubject(text.c_str());
    for (int start = 1; start <= length && re.Search(start, length, length, true, false, {});) {
        found.emplace_back(0, re.GetMatchPos(), re.GetMatchLength());
        start = re.GetMatchPos() + std::max(re.GetMatchLength(), 1);
    }
    for (int lineStart = 0; lineStart < length;) {
        size_t lineEnd = text.find(u'\n', static_cast<size_t>(lineStart));
        const int end = lineEnd == String::npos ? length : static_cast<int>(lineEnd);
        const int textEnd = std::min(length, end + 300);
        for (int start = lineStart + 1; re.Search(start, textEnd, end, true, true, {});) {
            found.emplace_back(1, re.GetMatchPos(), re.GetMatchLength());
            start = re.GetMatchPos() + std::max(re.GetMatchLength(), 1);
        }
        lineStart = end + 1;
    }
    for (int start = 1; start <= length && re.Search(start, length, length, true, false, {.NotEOL = true});) {
        found.emplace_back(2, re.GetMatchPos(), re.GetMatchLength());
        start = re.GetMatchPos() + std::max(re.GetMatchLength(), 1);
    }
    // Backward (the plain search): from the end, each time before the last match's start.
    for (int start = length + 1, n = 0; start >= 1 && n < 200 && re.Search(start, length, length, false, false, {});
         ++n) {
        found.emplace_back(3, re.GetMatchPos(), re.GetMatchLength());
        start = re.GetMatchPos() - 1;
    }
    return found;
}

TEST_P(RegExPrefilterEngineTest, SameMatchesWithAndWithoutThePrefilter)
{
    const struct {
        const char* pattern;
        bool matchCase;
    } patterns[] = {
        {"\\b[A-Z][a-z]+ing\\b", true},
        {"\\b[A-Z][a-z]+ing\\b", false},
        {"Running|bring", true},
        {"(日本|テキスト)語?", true},
        {"吾輩は[^\\n]+である", true},
        {"[0-9]+年", false},
        {"日本語", false},
        {"^the\\b", true},
        {"ing$", true},
        {"ing\\b(?!\\w)", true},
        {"(?<=\\w)ing", true},
        {"(?<=\\n\\w{2})ing", true},
        {"\\Ather", true},
        {"ing\\z|ing\\Z", true},
        {"[A-Z]\\w*?ing(?=[ ,])", true},
        {"(?>[a-z]+)ing", true},
        {"\\w+ing", true},
        {"o(?:r|u)ning", true},
        {"\\bKing\\b|\\bQueen\\b", true},
        {"ing\\s+\\w", true},
        {"の.*の", true},
        {"\r\n", true},
        {"ing.{0,3}", true},
        {"x\\r?$", true},
        {"\\Gthe", true},
        {"[ぁ-ん]{3,}", true},
        {"[ぁ-ん]{3,}", false},
        {"[一-龠]+", true},
        {"\\b[ァ-ヶ]+", true},
        {"(?<=の)[ぁ-ん]+", true},
        {"[ぁ-ん]+$", true},
        {"[一-龠]+[ぁ-ん]*\\b", true},
    };
    // Short and long lines, CR LF and LF, Japanese text, a surrogate pair, words that hold the
    // literal without matching, and no line feed at the end.
    std::string text8;
    static const char* const words[] = {
        "the", "Running", "bring", "日本語", "テキスト", "吾輩は猫である", "Something", "King", "thing",
        "during", "ing", "1999年", "\U00020BB7", "THING", "x", "Morning,", "Queen", "すもものもものうち", "ſing", "猫のあ",
    };
    uint32_t seed = 7;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245 + 12345;
        text8 += words[(seed >> 16) % std::size(words)];
        const uint32_t r = (seed >> 8) % 50;
        text8 += r == 0 ? "\r\n" : r < 6 ? "\n" : r < 8 ? "  " : " ";
        if (i == 1500)
            text8 += std::string(2000, 'a') + "Reading";
        if (i == 1000) // a line with more places to try than are tried one by one
            for (int k = 0; k < 60; ++k)
                text8 += k % 7 ? "のx" : "すもも一二";
    }
    text8 += "Ending";
    const String text = U(text8.c_str());
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.pattern);
        auto re = MakeRegEx(GetParam());
        re->Compile(U(p.pattern), p.matchCase);
        ASSERT_TRUE(re->GetCompiled());
        RegExPrefilter = false;
        const auto plain = Matches(*re, text);
        RegExPrefilter = true;
        const auto filtered = Matches(*re, text);
        EXPECT_EQ(filtered, plain);
    }
}

// A search from inside a line finds matches that begin there and not before; one that ends before
// a range end inside a long line stops at it; both in a text the engine reads beyond.
TEST_P(RegExPrefilterEngineTest, WindowsKeepStartAndRange)
{
    const String text = u"Xing Running\nfoo Testing bar Going\n" + String(70000, u'z') + u" Doing";
    const int length = static_cast<int>(text.size());
    auto re = MakeRegEx(GetParam());
    re->Compile(u"\\b[A-Z][a-z]+ing\\b", true);
    ASSERT_TRUE(re->GetCompiled());
    re->SetSubject(text.c_str());
    const struct {
        int start, rangeEnd;
        bool found;
        int pos;
    } cases[] = {
        {1, length, true, 6},            // "Xing" has no lower-case letter before "ing"
        {7, length, true, 18},           // begun inside "Running": its tail is no word start
        {18, 20, true, 18},              // a match begun before the range end runs past it
        {19, 29, false, 0},              // none begins in the range
        {30, length, true, 30},
        {31, length - 10, false, 0},     // "Doing" begins after the range
        {31, length, true, length - 4},
    };
    for (const bool prefilter : {false, true}) {
        RegExPrefilter = prefilter;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.start) + " " + (prefilter ? "prefilter" : "plain"));
            ASSERT_EQ(re->Search(c.start, length, c.rangeEnd, true, false, {}), c.found);
            if (c.found) {
                EXPECT_EQ(re->GetMatchPos(), c.pos);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLibraries, RegExPrefilterEngineTest, testing::Values(RegExLibrary::Onig, RegExLibrary::Onigmo), RegExLibraryName);

} // namespace
