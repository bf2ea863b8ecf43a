// The regular-expression engines: one table of searches and expansions run on both libraries,
// replacement-text conversion, the missing-library behaviour and the engine fallback.
#include "engine/language/OnigLibrary.h"
#include "engine/language/OnigRegEx.h"
#include "engine/language/OnigmoRegEx.h"
#include "engine/language/tests/RegExLibraries.h"
#include "engine/language/RegExEngine.h"
#include "base/ScopeExit.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The fixture holds no state. Its parameter picks the library, and the instantiation further down
// runs every TEST_P body once for each of the two, so a body must get its engine from
// MakeRegEx(GetParam()).
class RegExEngineTest : public testing::TestWithParam<RegExLibrary> {};

TEST(RegExLibraries, BothLibrariesLoad)
{
    // scripts/deps.sh builds them; scripts/test.sh runs it when they are missing.
    EXPECT_TRUE(TOnigRegEx::LibraryAvailable()) << StringToUtf8(OnigurumaLibrary().FileName());
    EXPECT_TRUE(TOnigmoRegEx::LibraryAvailable()) << StringToUtf8(OnigmoLibrary().FileName());
}

// One row holds the arguments of a single Search and its expected outcome. Positions and lengths
// count UTF-16 units, not characters, and pos and length are compared only when found is true.
struct SearchCase {
    const char* name;
    const char* pattern;
    bool matchCase;
    const char* subject;
    int start;     // 1-based
    // Cuts the text itself: with 2, "abc" is not found in "abc", because its last letter lies
    // behind the end.
    int textEnd;   // -1: the subject's length
    // The last 1-based position at which a forward match may begin, not where it must end. With 2,
    // "c" at position 3 of "abc" is not found, while "a+" beginning at 2 in "baaaa" runs on to the
    // fifth unit.
    int rangeEnd;  // -1: the subject's length
    bool forward;
    // Decides what happens to an empty match right at start: for "a*" in "baa", true gives
    // position 1 with length 0, and false goes on to position 2 with length 2.
    bool allowEmptyAtStart;
    bool notEol;
    bool found;
    int pos;
    int length;
};

// In the surrogate row "." takes both halves of the pair, so ".x" has length 3 although it shows
// as two characters. The backward row starts on the "b" at 4 and takes the "a" at 3 rather than
// the one at 1.
const SearchCase searchCases[] = {
    {"empty match at start skipped", "a*", true, "baa", 1, -1, -1, true, false, false, true, 2, 2},
    {"empty match at start allowed", "a*", true, "baa", 1, -1, -1, true, true, false, true, 1, 0},
    {"start at range end finds nothing", "a", true, "aaa", 4, -1, 3, true, false, false, false, 0, 0},
    {"match may not begin at range end", "c", true, "abc", 1, -1, 2, true, false, false, false, 0, 0},
    {"text end hides the rest", "abc", true, "abc", 1, 2, 2, true, false, false, false, 0, 0},
    {"forward from the middle", "b", true, "abab", 3, -1, -1, true, false, false, true, 4, 1},
    {"ignore case", "ABC", false, "xabc", 1, -1, -1, true, false, false, true, 2, 3},
    {"match case", "ABC", true, "xabc", 1, -1, -1, true, false, false, false, 0, 0},
    {"backward takes the nearest before start", "a", true, "abab", 4, -1, -1, false, false, false, true, 3, 1},
    {"backward stops at the text start", "b", true, "abab", 1, -1, -1, false, false, false, false, 0, 0},
    {"end of line without NotEol", "c$", true, "abc", 1, -1, -1, true, false, false, true, 3, 1},
    {"NotEol: the text end is no line end", "c$", true, "abc", 1, -1, -1, true, false, true, false, 0, 0},
    {"dollar before a line feed", "b$", true, "ab\ncd", 1, -1, -1, true, false, false, true, 2, 1},
    {"surrogate pair is one character", ".x", true, "\U00020BB7x", 1, -1, -1, true, false, false, true, 1, 3},
    {"Japanese text", "日本", true, "こんにちは日本", 1, -1, -1, true, false, false, true, 6, 2},
    {"full-width letters fold", "ＡＢ", false, "ａｂ", 1, -1, -1, true, false, false, true, 1, 2},
    {"a match begun before the range end runs past it", "xcd", true, "xxxxxxxxxcdzz", 1, 12, 10, true, false, false,
     true, 9, 3},
    {"a greedy match is not cut at the range end", "a+", true, "baaaa", 1, -1, 2, true, false, false, true, 2, 4},
    {"nothing begins before the range end", "cd", true, "abcd", 1, -1, 2, true, false, false, false, 0, 0},
    {"far position", "z", true, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaz", 1, -1, -1, true, false, false,
     true, 63, 1},
};

TEST_P(RegExEngineTest, SearchTable)
{
    for (const auto& c : searchCases) {
        SCOPED_TRACE(c.name);
        // A fresh engine for each row keeps the pattern, subject and last match of one row from
        // reaching the next.
        auto re = MakeRegEx(GetParam());
        re->Compile(U(c.pattern), c.matchCase);
        ASSERT_TRUE(re->GetCompiled());
        EXPECT_EQ(re->GetIgnoreCase(), !c.matchCase);
        // SetSubject gets a bare pointer, so the text is kept in a named String that lives until
        // the row's last call on the engine.
        const String subject = U(c.subject);
        re->SetSubject(subject.c_str());
        const int len = static_cast<int>(subject.size());
        const bool found = re->Search(c.start, c.textEnd < 0 ? len : c.textEnd, c.rangeEnd < 0 ? len : c.rangeEnd,
                                      c.forward, c.allowEmptyAtStart, {.NotEOL = c.notEol});
        // A failed ASSERT leaves the whole test body, so the rows behind the failing one are not
        // run; the SCOPED_TRACE name tells which row it was.
        ASSERT_EQ(found, c.found);
        if (found) {
            EXPECT_EQ(re->GetMatchPos(), c.pos);
            EXPECT_EQ(re->GetMatchLength(), c.length);
        }
    }
}

// Every match of each pattern through the engine, a find-next loop over a text of many lines, is the
// match the library's own search gives in a direct loop from the same places with the options the
// engine compiles with (the benchmarks time the two side by side).
TEST_P(RegExEngineTest, EveryMatchIsTheLibrarysOwn)
{
    // The list includes "x*", which can match nothing and so tests the stepping of both loops, and
    // "e.\n.", which crosses a line: "buffer" before a line feed gives "er", the line feed and the
    // next character.
    const struct {
        const char* pattern;
        bool matchCase;
    } patterns[] = {
        {"\\b[A-Z][a-z]+ing\\b", true}, {"https?://\\S+", true}, {"buffer", true}, {"BUFFER", false},
        {"^\\w+", true}, {"\\w+$", true}, {"(日本|テキスト)+", true}, {"\\p{Han}{2,}", true},
        {"[ぁ-ん]+?の", true}, {"(\\w)\\1", true}, {"a(?=b)", true}, {"\\s{2,}", true}, {"x*", true},
        {"e.\\n.", true}, {"\\d+(?:\\.\\d+)?", true}, {"(?i)something|RUNNING", true},
    };
    std::string text8;
    static const char* const words[] = {"the", "Running", "buffer", "日本語", "テキスト", "すもものもも", "Something",
                                        "https://example.org/a?b=1", "aab", "3.14", "  ", "King", "\U00020BB7", "xx"};
    // A fixed seed makes the same text on every run, so a failure can be repeated. The arithmetic
    // relies on unsigned wrap-around, which is well defined for uint32_t.
    uint32_t seed = 1;
    for (int i = 0; i < 12000; ++i) {
        seed = seed * 1103515245 + 12345;
        // Different bits of the seed choose the word and the separator. The first step makes
        // 1103527590: shifted by 16 it is 16838, and 16838 % 14 = 10 picks the two spaces; shifted
        // by 8 it is 4310654, which leaves 5 when divided by 7, so a space follows and not a line
        // feed.
        text8 += words[(seed >> 16) % std::size(words)];
        text8 += (seed >> 8) % 7 == 0 ? "\n" : " ";
    }
    const String text = U(text8);
    const int length = static_cast<int>(text.size());
    // The direct loop has to use the same library as the engine under test, since the two
    // libraries need not agree with each other on every pattern.
    OnigLibrary& library = GetParam() == RegExLibrary::Onig ? OnigurumaLibrary() : OnigmoLibrary();
    for (const auto& p : patterns) {
        SCOPED_TRACE(p.pattern);
        const String pattern = U(p.pattern);
        auto re = MakeRegEx(GetParam());
        re->Compile(pattern, p.matchCase);
        ASSERT_TRUE(re->GetCompiled());
        // The calls below go straight to the library object and do not load it. Compile above has
        // done that, so it must stay before them.
        ASSERT_TRUE(library.Loaded());
        // Negate single line and capture group, and ignore case where asked, as the engine compiles.
        void* reg = nullptr;
        ASSERT_EQ(library.New(&reg, pattern.data(), pattern.data() + pattern.size(),
                              0x40 | 0x100 | (p.matchCase ? 0 : 0x1)), 0);
        // The region and the compiled pattern belong to this test and are freed by hand after the
        // loop. No ASSERT stands between here and there, because one that failed would return and
        // leave both unfreed.
        void* region = library.RegionNew();
        // Both lists hold pairs of 0-based start and length in UTF-16 units, so that they can be
        // compared directly.
        std::vector<std::pair<int64_t, int64_t>> direct, bound;
        // No match begins at the end of the range the engine is given (here the text's end).
        for (int64_t start = 0; start < length;) {
            if (library.Search(reg, text.data(), text.data() + length, text.data() + start, text.data() + length,
                               region, 0) < 0)
                break;
            // The library reports byte offsets and a unit has two bytes: a match from byte 6 to
            // byte 10 becomes start 3 and length 2.
            const int64_t at = library.Beg(region, 0) / 2, matched = library.End(region, 0) / 2 - at;
            if (at >= length)
                break;
            direct.emplace_back(at, matched);
            // An empty match still moves on by one unit, or the loop would find it again without
            // end. A match at 5 of length 3 continues at 8, an empty one at 5 continues at 6.
            start = at + std::max<int64_t>(matched, 1);
        }
        library.RegionFree(region);
        library.Free(reg);
        re->SetSubject(text.c_str());
        // The same walk in 1-based positions. Empty matches at the start are allowed here because
        // the direct search reports them too; without that the lists would differ for "x*".
        for (int start = 1; start <= length + 1 && re->Search(start, length, length, true, true, {});) {
            bound.emplace_back(re->GetMatchPos() - 1, re->GetMatchLength());
            start = re->GetMatchPos() + std::max(re->GetMatchLength(), 1);
        }
        // Two empty lists would compare equal and prove nothing, so each pattern must match
        // somewhere in the text.
        EXPECT_FALSE(direct.empty());
        EXPECT_EQ(bound, direct);
    }
}

struct ExpandCase {
    const char* name;
    const char* pattern;
    const char* subject;
    const char* templ;
    const char* expected;
};

// Digits after "$" are read as one number before the group is looked up: with a single group "$12"
// gives nothing, not group 1 followed by "2", while with twelve groups "$12$2" gives "l" and then
// "b". References to groups that don't exist or took no part expand to nothing instead of staying
// as text.
const ExpandCase expandCases[] = {
    {"whole match and group", "(b)", "abc", "$0-$1", "b-b"},
    {"group beyond the count", "(b)", "abc", "$9", ""},
    {"two digits are one number", "(b)", "abc", "$12", ""},
    {"second of many groups", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "abcdefghijkl", "$12$2", "lb"},
    {"dollar dollar", "(b)", "abc", "$$1", "$1"},
    {"ampersand", "b+", "abbc", "[$&]", "[bb]"},
    {"lone dollar and other characters stay", "b", "abc", "$x\\q$", "$x\\q$"},
    {"negative group number counts from the end", "(a)(b)", "ab", "\\k<-1>", "b"},
    {"numbered reference", "(a)(b)", "ab", "\\k<1>", "a"},
    {"number beyond the groups", "(a)(b)", "ab", "\\k<3>", ""},
    {"named group", "(?<word>b+)", "abbc", "<\\k<word>>", "<bb>"},
    {"named group in apostrophes", "(?<w>b)", "abc", "\\k'w'", "b"},
    {"unknown name", "(?<w>b)", "abc", "[\\k<zz>]", "[]"},
    {"unterminated reference runs to the end", "(a)(b)", "ab", "x\\k<2", "xb"},
    {"group that took no part", "(x)?b", "abc", "[$1]", "[]"},
    {"name used twice takes the last", "(?<n>a)(?<n>b)", "ab", "\\k<n>", "b"},
    {"surrogates in a group", "(\U00020BB7+)", "a\U00020BB7\U00020BB7b", "<$1>", "<\U00020BB7\U00020BB7>"},
};

TEST_P(RegExEngineTest, ExpandTable)
{
    for (const auto& c : expandCases) {
        SCOPED_TRACE(c.name);
        auto re = MakeRegEx(GetParam());
        re->Compile(U(c.pattern), true);
        ASSERT_TRUE(re->GetCompiled());
        const String subject = U(c.subject);
        re->SetSubject(subject.c_str());
        const int len = static_cast<int>(subject.size());
        // Expand takes its groups from the engine's last search, so the search has to succeed
        // before the template means anything.
        ASSERT_TRUE(re->Search(1, len, len, true, false, {}));
        EXPECT_EQ(StringToUtf8(re->Expand(U(c.templ))), c.expected);
    }
}

TEST_P(RegExEngineTest, BadPatternDoesNotCompileAndFindsNothing)
{
    auto re = MakeRegEx(GetParam());
    re->Compile(u"(ab", true);
    EXPECT_FALSE(re->GetCompiled());
    const String subject = u"ab";
    re->SetSubject(subject.c_str());
    // A pattern that failed to compile makes the search answer false instead of raising an error,
    // so callers may search without asking GetCompiled first.
    EXPECT_FALSE(re->Search(1, 2, 2, true, false, {}));
    // A later good pattern replaces the failed one.
    re->Compile(u"b", true);
    EXPECT_TRUE(re->GetCompiled());
    // The subject was set while no pattern was compiled and is not set again: it outlasts the
    // change of pattern.
    EXPECT_TRUE(re->Search(1, 2, 2, true, false, {}));
    EXPECT_EQ(re->GetPattern(), u"b");
}

TEST_P(RegExEngineTest, ExpandWithoutASuccessfulSearchAddsNoGroups)
{
    auto re = MakeRegEx(GetParam());
    re->Compile(u"(?<n>a", true); // does not compile
    const String subject = u"a";
    re->SetSubject(subject.c_str());
    // All three kinds of reference, by name, by number and "$&", expand to nothing, while the
    // brackets around them are plain text and stay.
    EXPECT_EQ(re->Expand(u"[\\k<n>$1$&]"), u"[]");
    re->SetSubject(nullptr);
    EXPECT_FALSE(re->Search(1, 1, 1, true, false, {}));
}

TEST_P(RegExEngineTest, EmptyPatternKeepsThePreviousOne)
{
    auto re = MakeRegEx(GetParam());
    re->Compile(u"b", true);
    // Compiling an empty pattern is ignored rather than treated as a failure, so it can't be used
    // to clear an engine: "b" stays compiled.
    re->Compile(u"", true);
    EXPECT_TRUE(re->GetCompiled());
    EXPECT_EQ(re->GetPattern(), u"b");
}

TEST_P(RegExEngineTest, SearchWithoutSubjectFindsNothing)
{
    auto re = MakeRegEx(GetParam());
    re->Compile(u"a", true);
    EXPECT_FALSE(re->Search(1, 1, 1, true, false, {}));
}

TEST_P(RegExEngineTest, AboutTextIsTheLibrarysCreditMadeReadable)
{
    auto re = MakeRegEx(GetParam());
    const String about = re->ClassAboutText();
    EXPECT_NE(about.find(u"\u00A9"), String::npos) << StringToUtf8(about);
    EXPECT_EQ(about.find(u"(C)"), String::npos);
    EXPECT_EQ(about.find(u" :"), String::npos);
    // Searching backward from index 0 can only match at index 0, so this tests for a prefix. The
    // space after the name matters too: the text given when the library is missing has a colon
    // there.
    EXPECT_EQ(about.rfind(GetParam() == RegExLibrary::Onig ? u"Oniguruma " : u"Onigmo ", 0), 0u) << StringToUtf8(about);
}

// A pattern that backtracks without end, over the text that made the editor hang: the search ends by
// itself under the default limit of each library call, finds nothing and says it stopped; ordinary
// searches of the same text never stop.
TEST_P(RegExEngineTest, RunawayPatternStopsAndSaysSo)
{
    // Fifty lines of 40 letters and a line feed, 2050 units in all.
    String subject;
    for (int i = 0; i < 50; ++i)
        subject += String(40, u'a') + u"\n";
    const int n = static_cast<int>(subject.size());
    auto runaway = MakeRegEx(GetParam());
    // Both branches take the same letter, so a run of 40 can be split in 2^40 ways. The text has
    // no letter from b to z, so the last part fails after every one of them.
    runaway->Compile(u"(a|a)*[b-z]", false);
    ASSERT_TRUE(runaway->GetCompiled());
    runaway->SetSubject(subject.c_str());
    EXPECT_FALSE(runaway->Search(1, n, n, true, false, {}));
    // Search answers false both for no match and for giving up; only GetStopped tells the two
    // apart.
    EXPECT_TRUE(runaway->GetStopped());
    EXPECT_FALSE(runaway->Search(n, n, 0, false, false, {})) << "backward";
    EXPECT_TRUE(runaway->GetStopped()) << "backward";

    // These rows include searches that fail in the ordinary way, to show that finding nothing
    // doesn't by itself set the stopped flag.
    struct Case {
        const char* name;
        const char16_t* pattern;
        bool found;
    } cases[] = {
        {"a match", u"(a|b)+\\n", true},
        {"no match", u"(a|b)+z", false},
        {"no match, literal", u"aaz", false},
    };
    for (const Case& c : cases) {
        auto ordinary = MakeRegEx(GetParam());
        ordinary->Compile(c.pattern, false);
        ordinary->SetSubject(subject.c_str());
        EXPECT_EQ(ordinary->Search(1, n, n, true, false, {}), c.found) << c.name;
        EXPECT_FALSE(ordinary->GetStopped()) << c.name;
    }
    // A stopped search does not stick: the next one of the same engine answers.
    runaway->Compile(u"a\\n", false);
    EXPECT_TRUE(runaway->Search(1, n, n, true, false, {}));
    EXPECT_FALSE(runaway->GetStopped());
}

// A search over a long text asks its caller between portions, with the place it has reached; a false
// answer stops it (the user's Esc), and it then finds nothing and says it stopped.
TEST_P(RegExEngineTest, LongSearchAsksItsCallerAndStopsWhenTold)
{
    const String tail = String(3 * RegExSearchPortion, u'x') + u"yz"; // the match at its end
    const String head = u"xy" + String(3 * RegExSearchPortion, u'y');  // the match at its start
    String lines; // a candidate of the literal on every line
    // Each line has four units, so the closing "yz" begins at 4 * RegExSearchPortion + 1. Every
    // earlier "yz" is followed by "q" and fails at the "$", which makes the search try and reject
    // a candidate on each line.
    for (int i = 0; i < RegExSearchPortion; ++i)
        lines += u"yzq\n";
    lines += u"yz";
    struct Case {
        const char* name;
        const String& subject;
        const char16_t* pattern;
        bool forward;
        bool prefilter; // found through the pattern's literals, or by the library alone
        int matchPos;
    } cases[] = {
        {"forward, literal", lines, u"yz$", true, true, 4 * RegExSearchPortion + 1},
        {"forward, the library alone", tail, u"yz", true, false, 3 * RegExSearchPortion + 1},
        {"backward", head, u"xy", false, true, 1},
    };
    for (const Case& c : cases) {
        // The switch is shared by the whole program. The guard on the next line puts it back when
        // the row ends, also when an ASSERT leaves the test early.
        RegExPrefilter = c.prefilter;
        const ScopeExit restore([] { RegExPrefilter = true; });
        auto re = MakeRegEx(GetParam());
        re->Compile(c.pattern, true);
        re->SetSubject(c.subject.c_str());
        const int n = static_cast<int>(c.subject.size());
        // The options carry only a pointer to the callback, so the std::function has to live until
        // Search returns. A backward search runs from the text's length down to a range end of 0.
        const auto search = [&](const std::function<bool(int, int)>& progress) {
            return c.forward ? re->Search(1, n, n, true, false, {.Progress = &progress})
                             : re->Search(n, n, 0, false, false, {.Progress = &progress});
        };
        std::vector<int> reached;
        const std::function<bool(int, int)> goOn = [&](int at, int total) {
            EXPECT_EQ(total, n) << c.name;
            reached.push_back(at);
            return true;
        };
        ASSERT_TRUE(search(goOn)) << c.name;
        EXPECT_EQ(re->GetMatchPos(), c.matchPos) << c.name;
        EXPECT_FALSE(re->GetStopped()) << c.name;
        // With fewer than two reports the loop below would have no pair to compare.
        ASSERT_GE(reached.size(), 2u) << c.name;
        // The places are tested for being different, not for growing, so the same check fits the
        // backward row.
        for (size_t i = 1; i < reached.size(); ++i)
            EXPECT_NE(reached[i], reached[i - 1]) << c.name << ": each ask reports progress";

        int asked = 0;
        const std::function<bool(int, int)> stop = [&](int, int) {
            ++asked;
            return false;
        };
        // The same search has just succeeded on this engine, so only the callback's false answer
        // can make it find nothing now.
        EXPECT_FALSE(search(stop)) << c.name;
        EXPECT_TRUE(re->GetStopped()) << c.name;
        EXPECT_EQ(asked, 1) << c.name << ": the first answer ends the search";
    }
}

// The selection options come with each search, not from a setting that every engine reads: a search
// given none sees the text's own line starts and ends while another search uses them.
TEST_P(RegExEngineTest, LineOptionsComeWithEachSearch)
{
    const String subject = u"ab";
    auto re = MakeRegEx(GetParam());
    // Set once, before any pattern: the rows below compile five patterns in turn over this one
    // subject.
    re->SetSubject(subject.c_str());
    struct Case {
        const char* name;
        const char16_t* pattern;
        TRegExSearchOptions options;
        bool found;
    } cases[] = {
        {"start is a line start", u"^a", {}, true},
        {"NotBOL", u"^a", {.NotBOL = true}, false},
        {"end is a line end", u"b$", {}, true},
        {"NotEOL", u"b$", {.NotEOL = true}, false},
        {"NotBOL leaves the end alone", u"b$", {.NotBOL = true}, true},
    };
    // The order of the rows counts: a row with empty options follows one with NotBOL and one with
    // NotEOL comes before the last, so options that lingered in the engine would show up as a
    // wrong result.
    for (const Case& c : cases) {
        re->Compile(c.pattern, true);
        EXPECT_EQ(re->Search(1, 2, 2, true, false, c.options), c.found) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, RegExEngineTest, testing::Values(RegExLibrary::Onig, RegExLibrary::Onigmo), RegExLibraryName);

TEST(ConvertReplaceText, EscapesBecomeCharactersAndGroupReferences)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"\\t\\1\\\\", "\t\\k<1>\\"},
        {"x\\", "x"},
        {"\\q", "q"},
        {"\\0", "0"},
        {"\\$", "$"},
        {"\\a\\b\\e\\f\\n\\r\\v", "\x07\x08\x1B\x0C\n\r\x0B"},
        {"\\9x", "\\k<9>x"},
        {"\\k<name>", "\\k<name>"},
        {"$1 and $$", "$1 and $$"},
        {"日本\\n", "日本\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToUtf8(TOnigRegEx::ConvertReplaceText(U(c.in))), c.out) << c.in;
}

TEST(ConvertReplaceText, FeedsExpandOnBothEngines)
{
    for (RegExLibrary e : {RegExLibrary::Onig, RegExLibrary::Onigmo}) {
        auto re = MakeRegEx(e);
        re->Compile(u"(\\w+)@(\\w+)", true);
        const String subject = u"mail: user@host";
        re->SetSubject(subject.c_str());
        ASSERT_TRUE(re->Search(1, int(subject.size()), int(subject.size()), true, false, {}));
        // The conversion turns \2\t\1 into \k<2>, a tab and \k<1>, and Expand then fills in "host"
        // and "user". The one static function serves the engines of both libraries.
        EXPECT_EQ(re->Expand(TOnigRegEx::ConvertReplaceText(u"\\2\\t\\1")), u"host\tuser");
    }
}

// Points one library at an empty folder for the test's duration; no engine of it may be alive.
class MissingLibrary {
public:
    explicit MissingLibrary(OnigLibrary& library) : FLibrary(library) { FLibrary.SetFolder(u"no-such-folder"); }
    // Runs also when a failed ASSERT leaves the scope. It only points back to the usual folder;
    // the library is loaded again when an engine next needs it.
    ~MissingLibrary() { FLibrary.UseDefaultFolder(); }

private:
    OnigLibrary& FLibrary;
};

TEST(RegExMissingLibrary, EngineWorksAndFindsNothing)
{
    for (OnigLibrary* library : {&OnigurumaLibrary(), &OnigmoLibrary()}) {
        // Declared before the engine so that it is destroyed after it: the library's folder must
        // not change while one of its engines is alive.
        MissingLibrary missing(*library);
        std::unique_ptr<TCustomOnigRegEx> re;
        if (library == &OnigurumaLibrary())
            re = std::make_unique<TOnigRegEx>();
        else
            re = std::make_unique<TOnigmoRegEx>();
        re->Compile(u"a", true);
        EXPECT_FALSE(re->GetCompiled());
        const String subject = u"a";
        re->SetSubject(subject.c_str());
        EXPECT_FALSE(re->Search(1, 1, 1, true, false, {}));
        EXPECT_EQ(re->Expand(u"$0"), u"");
        const String about = re->ClassAboutText();
        EXPECT_FALSE(about.empty());
        // With no library to ask, the engine answers with a fixed credit of its own, recognisable
        // by the colon right after the name.
        EXPECT_EQ(about, library == &OnigurumaLibrary() ? U("Oniguruma: Copyright © 2002-2022 K.Kosako")
                                                          : U("Onigmo: Copyright © 2002-2018 K.Kosako, K.Takata"));
    }
    // The next construction after the library returns loads it again.
    TOnigmoRegEx again;
    again.Compile(u"a", true);
    EXPECT_TRUE(again.GetCompiled());
}

TEST(RegExLibrary, LoadsAtTheFirstPatternOrSubjectNotWithTheEngine)
{
    // The program makes its engine at start; the library's load waits for a search.
    for (OnigLibrary* library : {&OnigurumaLibrary(), &OnigmoLibrary()})
        for (const bool subjectFirst : {false, true}) {
            // Earlier tests in the same process may have loaded the library, and the check that an
            // engine alone loads nothing needs it unloaded. The engine of the previous round is
            // already gone here, as it lives inside the loop body.
            library->UseDefaultFolder(); // unloads
            std::unique_ptr<TCustomOnigRegEx> re;
            if (library == &OnigurumaLibrary())
                re = std::make_unique<TOnigRegEx>();
            else
                re = std::make_unique<TOnigmoRegEx>();
            EXPECT_FALSE(library->Loaded()) << StringToUtf8(library->FileName()) << ": an engine alone loads nothing";
            const String subject = u"xab";
            if (subjectFirst)
                re->SetSubject(subject.c_str());
            re->Compile(u"a(b)", true);
            if (!subjectFirst)
                re->SetSubject(subject.c_str());
            EXPECT_TRUE(library->Loaded()) << StringToUtf8(library->FileName());
            ASSERT_TRUE(re->GetCompiled());
            ASSERT_TRUE(re->Search(1, 3, 3, true, false, {}));
            // "a(b)" matches "ab" at the second unit of "xab", and group 1 is the "b", whichever
            // of the pattern and the subject came first.
            EXPECT_EQ(re->GetMatchPos(), 2);
            EXPECT_EQ(re->Expand(u"$1"), u"b");
        }
}

TEST(RegExFallback, MissingChosenLibraryFallsBackToTheOther)
{
    // FindOnig is program-wide and is put back by the last line of the test, not by a guard, so
    // checks inside the loop should stay EXPECTs: a failed ASSERT would return before the restore.
    const bool saved = FindOnig;
    for (bool findOnig : {false, true}) {
        FindOnig = findOnig;
        {
            auto re = CreateRegEx();
            // The cast gives a null pointer for any other class, so its result tells which engine
            // the factory made.
            EXPECT_EQ(dynamic_cast<TOnigRegEx*>(re.get()) != nullptr, findOnig);
        }
        {
            // Only the chosen library is hidden, so the expected class is the opposite of the one
            // above, and the engine made must really search, not merely exist.
            MissingLibrary missing(findOnig ? OnigurumaLibrary() : OnigmoLibrary());
            auto re = CreateRegEx();
            EXPECT_EQ(dynamic_cast<TOnigRegEx*>(re.get()) != nullptr, !findOnig) << "FindOnig " << findOnig;
            re->Compile(u"b", true);
            const String subject = u"abc";
            re->SetSubject(subject.c_str());
            EXPECT_TRUE(re->Search(1, 3, 3, true, false, {}));
            EXPECT_EQ(re->GetMatchPos(), 2);
        }
        {
            // With neither library the chosen engine is made; it finds nothing.
            MissingLibrary a(OnigurumaLibrary()), b(OnigmoLibrary());
            auto re = CreateRegEx();
            EXPECT_EQ(dynamic_cast<TOnigRegEx*>(re.get()) != nullptr, findOnig);
            re->Compile(u"b", true);
            EXPECT_FALSE(re->GetCompiled());
        }
    }
    FindOnig = saved;
}

} // namespace

// A pattern that backtracks without end: under a step limit the search gives up with no match;
// each search counts its own steps, and the limit ends with its scope.
TEST(RegExLibraries, OnigmoSearchStopsAtTheStepLimit)
{
    TOnigmoRegEx pathological;
    // As each "a" can be taken by either branch, 40 of them give 2^40 ways to try, and the "!"
    // behind them keeps "$" from holding after any.
    pathological.Compile(u"(a|a)+$", true);
    ASSERT_TRUE(pathological.GetCompiled());
    const String subject = String(40, u'a') + u"!";
    const int n = static_cast<int>(subject.size());
    pathological.SetSubject(subject.c_str());
    TOnigmoRegEx ordinary;
    // Here only one branch fits each letter, so the match over all 41 units is found without
    // backtracking.
    ordinary.Compile(u"(a|b)+!", true);
    ASSERT_TRUE(ordinary.GetCompiled());
    ordinary.SetSubject(subject.c_str());
    {
        const TRegExStepLimit limit(100000);
        EXPECT_EQ(CurrentRegExStepLimit(), 100000u);
        EXPECT_FALSE(pathological.Search(1, n, n, true, false, {}));
        // Far more steps in all than the limit, but few in each search.
        int found = 0;
        // The 5000 matches cover 205,000 units together, more than the limit of 100,000, so they
        // can all succeed only if the count begins anew with each search.
        for (int i = 0; i < 5000; ++i)
            found += ordinary.Search(1, n, n, true, false, {}) ? 1 : 0;
        EXPECT_EQ(found, 5000);
        {
            // Limits nest like a stack: the inner one replaces the outer while it lives, and its
            // end brings back 100,000, not the default.
            const TRegExStepLimit inner(7);
            EXPECT_EQ(CurrentRegExStepLimit(), 7u);
        }
        EXPECT_EQ(CurrentRegExStepLimit(), 100000u);
    }
    // With no limit object alive the default for searches applies again, and the ordinary engine
    // still works under it.
    EXPECT_EQ(CurrentRegExStepLimit(), SearchRegExStepLimit);
    EXPECT_TRUE(ordinary.Search(1, n, n, true, false, {}));
}
