// Keyword and marker passes: what a hit may overwrite, the dictionaries per block, windows across
// soft wraps, regular-expression restrictions, marker groups and the per-line match caches.
#include "ParserTestSupport.h"
#include "veskcfg/ConfigRecords.h"

#include <string>
#include <vector>

namespace {

// Fixture for the keyword and marker tests. A test fills a dictionary of Mode or the Markers,
// loads text, then reads a row with Classes(row, true), one character for each unit of the row.
// Keyword kinds count from 0 but print from 1, so a word added with kind 0 shows as 1 and one with
// kind 2 as 3.
class KeywordTest : public ParserFixture {
protected:
    void SetUp() override { Mode.SetConfig(CLike()); }
    // The dictionary takes ownership of the word. Lists are sorted again after every addition, so
    // a test may parse after any AddWord without a further step.
    void AddWord(TWordDictionary& dict, const char16_t* text, int32_t kind, TWordFlags flags = 0)
    {
        dict.Add(std::make_unique<TWord>(text, kind, flags));
        dict.SortLists();
    }
    void TearDown() override
    {
        // These four dictionaries are shared by the modes, so a word left in them would colour
        // text in the next test. The mode's own Words() are separate for each mode and need no
        // clearing here.
        for (TWordDictionary* shared : {&SharedHTMLWords(), &SharedCSSWords(), &SharedJavaScriptWords(),
                                        &SharedVBScriptWords()})
            shared->Clear();
        // Some tests switch to modes 1 and 2; the others count on mode 0.
        RegExMode = 0;
    }
};

// Protection works unit by unit, not hit by hit. The word x'y' matches four units, but the last
// three already belong to a string, so only the x takes the keyword class and the result is 2SSS.
TEST_F(KeywordTest, StringsCommentsAndEarlierKeywordsAreProtected)
{
    AddWord(Mode.Words(), u"if", 0);
    AddWord(Mode.Words(), u"x'y", 1);
    Load("if 'if' /* if */ x'y'");
    EXPECT_EQ(Classes(0, true), "11 SSSS //CCCCCC 2SSS");
}

TEST_F(KeywordTest, LinksTagsAndPlainTextAreNot)
{
    AddWord(Mode.Words(), u"example", 2);
    Load("http://example.com #example");
    EXPECT_EQ(Classes(0, true), "HHHHHHH3333333UUUU s3333333");
}

// "ifdef" gives 22222 and not 11 followed by plain text, because the longer word is preferred.
// "IF" matches a word without flags, "exact" fails MatchCase, and int_x is no whole word since the
// underscore continues it, while the bracket in "int(" ends it.
TEST_F(KeywordTest, LongestWordWinsAndCaseFollowsTheFlag)
{
    AddWord(Mode.Words(), u"if", 0);
    AddWord(Mode.Words(), u"ifdef", 1);
    AddWord(Mode.Words(), u"Exact", 2, WordFlag::MatchCase);
    AddWord(Mode.Words(), u"int", 3, WordFlag::WholeWord);
    Load("ifdef IF exact Exact int_x int(");
    EXPECT_EQ(Classes(0, true), "22222 11 aaaaa 33333 aaaaa 444s");
}

TEST_F(KeywordTest, CaseFoldsBeyondAscii)
{
    AddWord(Mode.Words(), u"größe", 0);
    AddWord(Mode.Words(), u"ПРИВЕТ", 1);
    Load("x Größe GRÖßE привет");
    EXPECT_EQ(Classes(0, true), "a 11111 11111 222222");
}

// Kind 8 has no colour but still consumes its text. If it were skipped instead, the shorter "ab"
// would match inside "abc" and give 11a.
TEST_F(KeywordTest, GroupsBeyondEightMatchButColourNothing)
{
    AddWord(Mode.Words(), u"abc", 8);
    AddWord(Mode.Words(), u"ab", 0);
    Load("abc ab");
    EXPECT_EQ(Classes(0, true), "aaa 11");
}

// With a width of 10 the first row ends in "keyw" and the second begins with "ord", so the second
// row can only be coloured by looking back into the first.
TEST_F(KeywordTest, KeywordCutBySoftWrapColoursBothRows)
{
    AddWord(Mode.Words(), u"keyword", 0);
    Load("123456keyword x", 10);
    EXPECT_EQ(Classes(0, true), "nnnnnn1111");
    EXPECT_EQ(Classes(1, true), "111 a");
}

// A word wrapped over three rows and more is found from each of them, not only from the row after
// the one it starts on; a whole word that follows text on an earlier row of its line is none.
TEST_F(KeywordTest, KeywordWrappedOverManyRowsColoursEveryRow)
{
    // Rows holds the expected classes at a width of 10. In the first case 8 digits and 23 letters
    // split as 2 + 10 + 10 + 1 letters over four rows. In the last case the word begins exactly at
    // the start of the second row, and only the "c" that ends the first row shows that it is not a
    // whole word.
    struct Case {
        const char* Name;
        const char16_t* Word;
        TWordFlags Flags;
        const char* Text;
        std::vector<std::string> Rows;
    } cases[] = {
        {"plain word over four rows", u"abcdefghijklmnopqrstuvw", 0, "12345678abcdefghijklmnopqrstuvw x",
         {"nnnnnnnn11", "1111111111", "1111111111", "1 a"}},
        {"whole word over three rows", u"abcdefghijklmnopqrstuvw", WordFlag::WholeWord,
         "1234567 abcdefghijklmnopqrstuvw x", {"nnnnnnn 11", "1111111111", "1111111111", "1 a"}},
        {"match case from two rows back", u"AbcdefghijklmnopqrsT", WordFlag::MatchCase,
         "12345678 AbcdefghijklmnopqrsT", {"nnnnnnnn 1", "1111111111", "111111111"}},
        {"whole word after text two rows back", u"defghijklmnop", WordFlag::WholeWord, "1234567abcdefghijklmnop",
         {"nnnnnnnaaa", "aaaaaaaaaa", "aaa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Without this, the plain word of the first case would also match the text of the second
        // and hide a failure of the whole-word search.
        Mode.Words().Clear();
        AddWord(Mode.Words(), c.Word, 0, c.Flags);
        Load(c.Text, 10);
        // A wrong row count ends the test, since the loop below would ask for rows that do not
        // exist.
        ASSERT_EQ(Store.GetCount(), static_cast<int32_t>(c.Rows.size()));
        for (size_t row = 0; row < c.Rows.size(); ++row)
            EXPECT_EQ(Classes(static_cast<int32_t>(row), true), c.Rows[row]) << "row " << row;
    }
}

TEST_F(KeywordTest, PlainWordsReachAtMost255CharactersBack)
{
    // Each line has 320 units and wraps at 300, leaving 20 units on its second row. The word
    // starts at unit 60 in the first line and at unit 20 in the second, which is 240 and 280 units
    // before the wrap. The z occurs once per line, so no later start can match.
    const String near = String(60, u'b') + u"z" + String(259, u'y'); // the word starts 240 units back
    const String far = String(20, u'b') + u"z" + String(299, u'y');  // 280 units back
    AddWord(Mode.Words(), near.substr(60).c_str(), 0);
    AddWord(Mode.Words(), far.substr(20).c_str(), 1);
    Load(near + u"\n" + far, 300);
    // Rows 1 and 3 are the second rows of the two lines: the first start lies within the 255 units
    // of reach, the other beyond it.
    EXPECT_EQ(Classes(1, true).substr(0, 20), std::string(20, '1'));
    EXPECT_EQ(Classes(3, true).substr(0, 20), std::string(20, 'a'));
}

// RightSide colours from the hit to the end of the row and leaves the background class at 0.
// RightAll colours likewise and also sets the background class of the row to that of the keyword.
TEST_F(KeywordTest, RightSideAndRightAll)
{
    AddWord(Mode.Words(), u"rem", 0, WordFlag::RightSide);
    AddWord(Mode.Words(), u"todo", 1, WordFlag::RightAll);
    Load("x rem y z\ntodo: a\nb");
    EXPECT_EQ(Classes(0, true), "a 1111111");
    // LineBackgroundClass describes the row parsed last, so it has to be read before the next call
    // of Classes.
    EXPECT_EQ(LineBackgroundClass, 0);
    EXPECT_EQ(Classes(1, true), "2222222");
    EXPECT_EQ(LineBackgroundClass, tcKeyword1 + 1);
    EXPECT_EQ(Classes(2, true), "a");
    EXPECT_EQ(LineBackgroundClass, 0) << "each pass starts from 0";
}

// The expression takes all of "12px" first, and the plain word "px" may not overwrite it, so the
// result is 5555 and not 5566. COLOR shows that expressions ignore case without MatchCase, and
// '3px' that strings are protected from them too.
TEST_F(KeywordTest, RegExKeywordsRunFirstAndCaseFolds)
{
    AddWord(Mode.Words(), u"[0-9]+px", 4, WordFlag::RegEx);
    AddWord(Mode.Words(), u"px", 5);
    AddWord(Mode.Words(), u"colou?r", 0, WordFlag::RegEx);
    Load("12px px COLOR '3px'");
    EXPECT_EQ(Classes(0, true), "5555 66 11111 SSSSS");
}

// Replaces the C-like setup with HTML whose script blocks are C-like. TearDown is inherited, which
// matters because these tests write to the shared dictionaries.
class HtmlKeywordTest : public KeywordTest {
protected:
    void SetUp() override
    {
        TConfig html;
        html.TagBegin = u"<";
        html.TagEnd = u">";
        html.QuoteDouble = true;
        Mode.SetConfig(html);
        Mode.SetJavaScriptConfig(CLike());
        Mode.SetSpecialSyntax(ssHTML);
    }
};

// The same text gets its class from the place it stands in: href is coloured inside the tag only,
// and var is 222 in the page text but 333 inside the script block, where the JavaScript dictionary
// applies.
TEST_F(HtmlKeywordTest, InsideTagAndScriptDictionaries)
{
    AddWord(Mode.Words(), u"href", 0, WordFlag::InsideTag);
    AddWord(Mode.Words(), u"var", 1);
    AddWord(Mode.JavaScriptWords(), u"var", 2);
    AddWord(Mode.JavaScriptWords(), u"val[a-z]*", 3, WordFlag::RegEx);
    Load("<a href=x>href var<script>var 'var' // var\nvalue</script>");
    EXPECT_EQ(Classes(0, true), "<gg1111gg>xxxxx222(gggggg)333vSSSSSvLLLLLL");
    EXPECT_EQ(Classes(1, true), "44444<ggggggg>");
}

TEST_F(HtmlKeywordTest, EmbeddedRegionsUseTheModesOwnWords)
{
    // Undoes the HTML configuration from SetUp: with ssEmbed the mode's own configuration and
    // words serve the text between the script delimiters, and the HTML ones serve the text around
    // them.
    Mode.SetConfig(CLike());
    TConfig html;
    html.TagBegin = u"<";
    html.TagEnd = u">";
    Mode.SetHTMLConfig(html);
    Mode.SetScriptBegin(u"<%");
    Mode.SetScriptEnd(u"%>");
    Mode.SetSpecialSyntax(ssEmbed);
    AddWord(Mode.Words(), u"dim", 0);
    AddWord(Mode.HTMLWords(), u"dim", 1);
    Load("dim<% dim %>");
    EXPECT_EQ(Classes(0, true), "222PPX111Xpp");
}

TEST_F(HtmlKeywordTest, SharedDictionariesReachEveryEditor)
{
    TNotePadMode other;
    other.SetConfig(Mode.Config());
    other.SetJavaScriptConfig(CLike());
    other.SetSpecialSyntax(ssHTML);
    // The word is added through the other mode but looked up through Mode, so it is found only if
    // both refer to one dictionary.
    AddWord(other.JavaScriptWords(), u"let", 0);
    Load("<script>let</script>");
    EXPECT_EQ(Classes(0, true), "(gggggg)111<ggggggg>");
}

// "m+e" first marks "mme" as 7, then the plain "omm" overwrites its two m's with 5, which leaves
// 5557. The comment does not shield its text from markers as it does from keywords.
TEST_F(KeywordTest, MarkersColourOverEverythingAndTheLaterHitWins)
{
    AddWord(Mode.Words(), u"if", 0);
    AddWord(Markers, u"if", 2, WordFlag::Enabled);
    AddWord(Markers, u"omm", 4, WordFlag::Enabled);
    AddWord(Markers, u"off", 5, 0); // not enabled
    AddWord(Markers, u"m+e", 6, WordFlag::Enabled | WordFlag::RegEx);
    Load("if /* comment */ off");
    EXPECT_EQ(MarkerGroups(0), "33.....5557.........") << "regular expressions run first";
    EXPECT_EQ(Classes(0, true).substr(0, 2), "11") << "markers leave the classes alone";
}

TEST_F(KeywordTest, RegExModesChooseTheWindow)
{
    // "a.*z" across a soft wrap: mode 0 sees 255 units past the row, mode 1 the next row, mode 2
    // the whole logical line.
    AddWord(Mode.Words(), u"b.*z", 0, WordFlag::RegEx);
    // The 35 units wrap into rows of 10, 10, 10 and 5, with the b on the first row and the z on
    // the last. A match therefore needs a window that reaches three rows ahead.
    Load("xxxxxxxxbyyyyyyyyyyyyyyyyyyyyyyyyyz", 10);
    ASSERT_EQ(Store.GetCount(), 4);
    RegExMode = 0;
    EXPECT_EQ(Classes(0, true), "aaaaaaaa11");
    RegExMode = 1;
    EXPECT_EQ(Classes(0, true), "aaaaaaaaaa");
    RegExMode = 2;
    // Makes mode 2 search afresh, so that its result cannot come from an earlier entry.
    Store.ClearMatchCache();
    EXPECT_EQ(Classes(0, true), "aaaaaaaa11");
    // The last row is coloured by a match that starts three rows earlier, which works because the
    // whole logical line is searched.
    EXPECT_EQ(Classes(3, true), "11111");
}

TEST_F(KeywordTest, LogicalLineCacheReplaysAndEvictsTheOldest)
{
    RegExMode = 2;
    AddWord(Mode.Words(), u"k[0-9]", 0, WordFlag::RegEx);
    String text;
    for (int i = 0; i < 101; ++i)
        text += u"k1 x\n";
    Load(text);
    TMatchCache<TWordMatch>& cache = Store.KeywordMatches();
    for (int32_t i = 0; i < 101; ++i)
        Classes(i, true);
    EXPECT_EQ(cache.Count(), 100u);
    EXPECT_EQ(cache.Find(0), nullptr) << "the first line cached was evicted by the 101st";
    ASSERT_NE(cache.Find(5), nullptr);
    ASSERT_EQ(cache.Find(5)->size(), 1u);
    EXPECT_EQ((*cache.Find(5))[0].Matches.size(), 1u);
    // A replayed entry colours like a fresh run.
    EXPECT_EQ(Classes(1, true), "11 a");
    // The view empties the caches after every re-wrap, so stale matches are never replayed.
    Store.OnWrapped = [](TNotePadStrings& s) { s.ClearMatchCache(); };
    Replace(5, 7, u"zz");
    EXPECT_EQ(cache.Count(), 0u);
    Parse();
    EXPECT_EQ(Classes(1, true), "aa a");
}

namespace MarkdownTables {
#include "veskcfg/KeywordTables.inc"
}

// Markdown's pairing keywords (emphasis, code, links) over a line of a long run of the characters they
// pair backtrack far more than the square of the run; each keyword's search of a line stops at the
// step limit, so the line costs a bounded time, while ordinary lines keep every colour.
TEST_F(KeywordTest, PairingKeywordsStopOnLongRunsAndKeepOrdinaryColours)
{
    constexpr int MarkdownMode = 15;
    // The table is indexed from 0 while modes count from 1, so mode 15 reads entry 14. A record
    // with a null Word ends the list.
    for (const TWordRec* w = MarkdownTables::WordLists[MarkdownMode - 1]; w->Word; ++w)
        AddWord(Mode.Words(), U(w->Word).c_str(), w->Kind, w->Flags);
    for (const uint8_t mode : {uint8_t(0), uint8_t(2)}) {
        RegExMode = mode;
        // The counter keeps growing over the whole run, so only its difference from a value taken
        // beforehand says anything.
        const int64_t before = KeywordSearchesStopped.load();
        Load("# a **b** _c_ `d` [e](f) ![g][h]\n- [x] i ==j== *k*");
        EXPECT_EQ(Classes(0, true), "66667777761116444666666666666666") << int(mode);
        EXPECT_EQ(Classes(1, true), "555555a 88888 111") << int(mode);
        EXPECT_EQ(KeywordSearchesStopped.load(), before) << int(mode) << ": ordinary lines never stop";

        const String stars = String(20000, u'*') + u"y" + String(20000, u'*');
        const String brackets = String(10000, u'[') + u"x" + String(10000, u']');
        for (const String& run : {stars, brackets}) {
            // Taken anew for each run of characters, so that the stars cannot satisfy the check
            // for the brackets.
            const int64_t stopped = KeywordSearchesStopped.load();
            // Display lines as long as they may be, as the editor makes them without word wrap.
            Load(run + u"\n" + run, MaxLineLength);
            for (int32_t row = 0; row < Store.GetCount(); ++row)
                Classes(row, true);
            EXPECT_GT(KeywordSearchesStopped.load(), stopped) << int(mode);
        }
    }
}

} // namespace

