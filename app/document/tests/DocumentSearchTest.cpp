// Find and replace in the document over a text store: the start-offset rule, the wrap and not-found
// messages, replace, find all, the three replace-all strategies, selection-only runs, line data, undo,
// cancel and the recorded statements.
#include "app/document/DocumentSearch.h"
#include "app/document/SearchTexts.h"
#include "app/document/tests/SearchTestHost.h"
#include "app/document/tests/StoreFindPane.h"
#include "app/settings/ProgramSettings.h"
#include "base/Format.h"
#include "engine/language/CustomOnigRegEx.h"
#include "engine/language/HunSpell.h"
#include "engine/language/RegExEngine.h"
#include "engine/language/Search.h"
#include "engine/text/StringBuffer.h"
#include "engine/text/tests/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct SearchFixture : ::testing::Test, EditFixture {
    TStorePane Pane{Store};
    TRecordingHost Host{Pane};
    TDocumentSearch Search{Host};
    TSearchSettings& O = Host.Options;

    SearchFixture() { FindState() = TFindState(); }
    ~SearchFixture() override
    {
        EXPECT_EQ(Host.Progress, 0) << "every progress begun was ended";
        EXPECT_EQ(Host.Updates, 0) << "the window redraws again";
        EXPECT_FALSE(Host.Busy);
        FindState() = TFindState();
    }
    void Find(const String& text) { O.FindText = text; }
    std::pair<int32_t, int32_t> Selected() const { return {Store.GetAnchorOffset(), Store.GetCaretOffset()}; }
    static String Msg(const char16_t* format, const String& arg) { return Format(format, {arg}); }
};

TEST_F(SearchFixture, StartOffsetRule)
{
    struct Case {
        const char* Name;
        uint8_t Direction;
        bool Strict, Similar;
        int32_t Anchor, Caret;     // the selection before
        int32_t ToAnchor, ToCaret; // the match selected after
    } cases[] = {
        {"strict forward overlaps the selected match", 1, true, false, 2, 0, 3, 1},
        {"non-strict forward goes on from its end", 1, false, false, 2, 0, 4, 2},
        {"strict incremental keeps a match that still matches", 2, true, false, 2, 0, 2, 0},
        {"non-strict incremental moves on", 2, false, false, 2, 0, 4, 2},
        {"backward looks before the match's start", 0, true, false, 4, 2, 3, 1},
        {"backward, non-strict, the same", 0, false, false, 4, 2, 3, 1},
        {"fuzzy similar forward goes on from the match's end", 1, true, true, 2, 0, 4, 2},
        {"strict forward from a caret finds at the caret", 1, true, false, 1, 1, 3, 1},
        {"strict forward from a forward selection starts one after its start", 1, true, false, 0, 1, 3, 1},
        {"non-strict forward from a forward selection starts at its caret", 1, false, false, 0, 1, 3, 1},
    };
    for (const Case& c : cases) {
        Load(u"aaaa");
        Find(u"aa");
        O.FindStrict = c.Strict;
        O.FindFuzzy = c.Similar;
        O.FindFuzzyOptions.Flags = c.Similar ? 0x403F : 0x3F;
        Host.State.FindDirection = c.Direction;
        Select(c.Anchor, c.Caret);
        EXPECT_TRUE(Search.Find(false, false)) << c.Name;
        EXPECT_EQ(Selected(), std::make_pair(c.ToAnchor, c.ToCaret)) << c.Name;
        EXPECT_EQ(Host.Message, u"") << c.Name;
    }
}

TEST_F(SearchFixture, WrapAndNotFoundMessages)
{
    struct Case {
        const char* Name;
        String Text, Pattern;
        uint8_t Direction;
        bool Around;
        int32_t Caret;
        bool Found;
        String Message;
    } cases[] = {
        {"forward wraps to the start", u"xa..", u"a", 1, true, 3, true, SearchTexts::SearchedToEnd},
        {"backward wraps to the end", u"..ax", u"a", 0, true, 1, true, SearchTexts::SearchedToStart},
        {"nowhere, around", u"abc", u"z", 1, true, 0, false, Msg(SearchTexts::NotFoundAnywhere, u"z")},
        {"nothing below", u"abc", u"a", 1, false, 2, false, Msg(SearchTexts::NotFoundBelow, u"a")},
        {"nothing above", u"abc", u"c", 0, false, 1, false, Msg(SearchTexts::NotFoundAbove, u"c")},
        {"a line feed shows as \\n", u"abc", u"a\nb", 1, true, 0, false, Msg(SearchTexts::NotFoundAnywhere, u"a\\nb")},
    };
    for (const Case& c : cases) {
        Load(c.Text);
        Find(c.Pattern);
        O.FindAround = c.Around;
        Host.State.FindDirection = c.Direction;
        Select(c.Caret, c.Caret);
        EXPECT_EQ(Search.Find(false, false), c.Found) << c.Name;
        EXPECT_EQ(Host.Message, c.Message) << c.Name;
    }
    // Nothing to find: no message at all.
    const int messages = Host.Messages;
    Find(u"");
    EXPECT_FALSE(Search.Find(false, false));
    EXPECT_EQ(Host.Messages, messages);
}

TEST_F(SearchFixture, OnlyMatchSelectedWrapsDifferentlyByMode)
{
    Load(u"xx ab xx");
    O.FindAround = true;
    Find(u"ab");
    Select(5, 3);
    EXPECT_TRUE(Search.Find(false, false)) << "plain mode: the selected match counts as found";
    EXPECT_EQ(Host.Message, SearchTexts::SearchedToEnd);
    EXPECT_EQ(Selected(), std::make_pair(5, 3));

    O.FindRegEx = true;
    Select(5, 3);
    EXPECT_FALSE(Search.Find(false, false)) << "regular expressions: the selected match is not found again";
    EXPECT_EQ(Host.Message, Msg(SearchTexts::NotFoundAnywhere, u"ab"));
    EXPECT_TRUE(SharedRegEx().GetCompiled()) << "the expression library is loaded";
}

TEST_F(SearchFixture, HighlightSetReachesBothPanes)
{
    TStorePane second(Store);
    Host.Sub = &second;
    Load(u"abc");
    Find(u"b");
    O.FindMatchCase = true;
    O.FindWholeWord = true;
    EXPECT_TRUE(Search.SetFindHighlight());
    for (TStorePane* pane : {&Pane, &second}) {
        EXPECT_EQ(pane->Highlight.Text, u"b");
        EXPECT_TRUE(pane->Highlight.MatchCase);
        EXPECT_TRUE(pane->Highlight.WholeWord);
        EXPECT_FALSE(pane->Highlight.RegEx);
    }
    EXPECT_EQ(FindState().FindHighlightText, u"b");
    Search.ClearFindHighlight();
    EXPECT_EQ(second.Highlight.Text, u"");
    EXPECT_EQ(FindState().FindHighlightText, u"");
    Find(u"");
    EXPECT_FALSE(Search.SetFindHighlight());
}

// Find all with a whole document selected searches for all of its text: the highlight is handed the
// text without copies of its own, and the program-wide highlight text is still that text (a script's
// HighlightFind reads whether it is empty). A short pattern after it is searched as if alone.
TEST_F(SearchFixture, AWholeDocumentSearchedForIsFoundAndStaysTheHighlightText)
{
    String text;
    for (int i = 0; i < 2000; ++i)
        text += u"line " + U(std::to_string(i)) + u"\n";
    Load(text);
    Find(text);
    Select(0, static_cast<int32_t>(text.size()));
    EXPECT_EQ(Search.FindAll(), 1);
    EXPECT_EQ(Selected(), std::make_pair(static_cast<int32_t>(text.size()), 0));
    EXPECT_TRUE(FindState().FindHighlightText == text);
    EXPECT_TRUE(Pane.Highlight.Text == text);
    Find(u"line 1");
    EXPECT_EQ(Search.FindAll(), 1 + 10 + 100 + 1000) << "line 1, 10 to 19, 100 to 199, 1000 to 1999";
    EXPECT_EQ(FindState().FindHighlightText, u"line 1");
}

TEST_F(SearchFixture, ReplaceReplacesAndSelectsTheNextMatch)
{
    Load(u"one two one two");
    Find(u"two");
    O.ReplaceText = u"2";
    Select(0, 0);
    EXPECT_TRUE(Search.Replace());
    EXPECT_EQ(Text(), u"one 2 one two");
    EXPECT_EQ(Selected(), std::make_pair(13, 10)) << "the next match, anchor at its end";
    EXPECT_EQ(Host.Message, u"");
    EXPECT_TRUE(Search.Replace());
    EXPECT_EQ(Text(), u"one 2 one 2");
    EXPECT_EQ(Host.Message, Msg(SearchTexts::NotFoundBelow, u"two"));

    // Nothing after the caret but a match before it, around: selected, not replaced.
    Load(u"ab cd");
    Find(u"ab");
    O.FindAround = true;
    Select(4, 4);
    EXPECT_FALSE(Search.Replace());
    EXPECT_EQ(Text(), u"ab cd");
    EXPECT_EQ(Selected(), std::make_pair(2, 0));
    EXPECT_EQ(Host.Message, SearchTexts::SearchedToEnd);
    EXPECT_EQ(Host.State.FindDirection, 1);

    // A read-only document: nothing at all.
    Pane.IsReadOnly = true;
    Host.IsRecording = true;
    const int messages = Host.Messages;
    Host.State.FindDirection = 0;
    EXPECT_FALSE(Search.Replace());
    EXPECT_EQ(Host.Messages, messages);
    EXPECT_TRUE(Host.Recorded.empty());
    EXPECT_EQ(Host.State.FindDirection, 0);
}

TEST_F(SearchFixture, ReplaceWithRegExExpandsEachMatch)
{
    Load(u"a1 b22 c3");
    Find(u"([a-z])(\\d+)");
    O.FindRegEx = true;
    O.ReplaceText = u"\\2\\1";
    Select(0, 0);
    EXPECT_TRUE(Search.Replace());
    EXPECT_EQ(Text(), u"1a b22 c3");
    EXPECT_EQ(Selected(), std::make_pair(6, 3));
    // A romaji setting the library cannot serve falls back to the plain search for the pattern.
    Load(u"x.y xy");
    Find(u".");
    O.FindRegEx = false;
    O.ReplaceText = u"-";
    Host.State.MigemoAvailable = true;
    Host.State.MigemoFailed = true;
    O.FindMigemo = true;
    Select(0, 0);
    EXPECT_TRUE(Search.Replace());
    EXPECT_EQ(Text(), u"x-y xy") << "the dot is literal";
}

TEST_F(SearchFixture, FindAllSelectsEveryMatch)
{
    for (bool strict : {true, false}) {
        Load(u"aaaa");
        Find(u"aa");
        O.FindStrict = strict;
        Select(1, 1);
        EXPECT_EQ(Search.FindAll(), 2);
        EXPECT_EQ(SelectionOffsets(), (std::vector<std::pair<int32_t, int32_t>>{{2, 0}, {4, 2}}));
        EXPECT_EQ(Host.Message, Format(SearchTexts::FoundCount, {u"2"}));
    }
    // No match: the selection comes back, with the message of the whole text.
    Load(u"abc abc");
    Find(u"zz");
    Select(1, 3);
    EXPECT_EQ(Search.FindAll(), 0);
    EXPECT_EQ(Selected(), std::make_pair(1, 3));
    EXPECT_EQ(Host.Message, Msg(SearchTexts::NotFoundAnywhere, u"zz"));
    Host.State.FindReplaceSelOnly = true;
    EXPECT_EQ(Search.FindAll(), 0);
    EXPECT_EQ(Host.Message, Msg(SearchTexts::NotFoundAnywhere, u"zz")) << "also inside selections";
    EXPECT_EQ(Host.State.FindDirection, 1);
    EXPECT_FALSE(O.FindAround);
}

// A replace all inside the selections that is cancelled from its progress window is taken back whole
// by the store; the message must not report the replacements it made before the cancel.
TEST_F(SearchFixture, ACancelledReplaceAllInsideSelectionsReplacesNothingAndSaysSo)
{
    Load(u"ab ab ab ab");
    Find(u"ab");
    O.ReplaceText = u"x";
    Host.State.FindReplaceSelOnly = true;
    Selections({{0, 2}, {3, 5}, {6, 8}, {9, 11}});
    const size_t steps = UndoCount();
    Store.TickCount = SlowTicks;
    Store.OnProgress = [this](TNotePadStrings& s, uint8_t, int32_t index, int32_t) {
        if (index == 3) { // the progress window's cancel
            s.Abort();
            Host.Cancelled = true;
        }
    };
    EXPECT_EQ(Search.ReplaceAll(), 0);
    Store.OnProgress = nullptr;
    Store.TickCount = TNotePadStrings::SteadyTickCount;
    Host.Cancelled = false;
    EXPECT_EQ(Text(), u"ab ab ab ab");
    EXPECT_EQ(UndoCount(), steps);
    EXPECT_EQ(SelectionOffsets(), (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {3, 5}, {6, 8}, {9, 11}}));
    EXPECT_EQ(Host.Message, Format(SearchTexts::ReplacedCount, {u"0"}));
}

TEST_F(SearchFixture, FindAllInsideSelectionsKeepsToThem)
{
    Load(u"ab ab ab ab");
    Find(u"ab");
    Host.State.FindReplaceSelOnly = true;
    Selections({{2, 6}, {9, 11}});
    EXPECT_EQ(Search.FindAll(), 2);
    EXPECT_EQ(SelectionOffsets(), (std::vector<std::pair<int32_t, int32_t>>{{5, 3}, {11, 9}}));
}

// A find all inside a selection keeps its matches wholly inside it, and its start reads as the start
// of the text searched: a look-behind sees nothing before it, \b, ^ and a whole-word search take it for
// a word's or a line's edge. A whole-word search still looks at the unit after the end.
TEST_F(SearchFixture, FindAllInsideASelectionAtItsEdges)
{
    struct Case {
        const char* Name;
        String Text, Pattern;
        bool RegEx, WholeWord;
        int32_t From, To; // the selection
        std::vector<std::pair<int32_t, int32_t>> Found;
    } cases[] = {
        {"a match across the end is left out", u"abab", u"ab", false, false, 0, 3, {{2, 0}}},
        {"a match across the start is left out", u"abab", u"ab", false, false, 1, 4, {{4, 2}}},
        {"a match filling the selection", u"xaby", u"ab", false, false, 1, 3, {{3, 1}}},
        {"a look-behind sees nothing before the start", u"xaxa", u"(?<=x)a", true, false, 1, 4, {{4, 3}}},
        {"\\b at the start is a boundary", u"xa a", u"\\ba", true, false, 1, 4, {{2, 1}, {4, 3}}},
        {"^ at the start of the selection", u"xa a", u"^a", true, false, 1, 4, {{2, 1}}},
        {"a whole word takes the start for a word's edge", u"xab ab", u"ab", false, true, 1, 6, {{3, 1}, {6, 4}}},
        {"a whole word sees the unit after the end", u"ab abx", u"ab", false, true, 0, 5, {{2, 0}}},
        // The later matches of a regular expression see the subject the first one saw.
        {"a later match across the end is cut there", u"aa aaa", u"a+", true, false, 0, 4, {{2, 0}, {4, 3}}},
        {"$ of a later match at the selection's end", u"a b bc", u"a|b$", true, false, 0, 3, {{1, 0}, {3, 2}}},
        {"a later look-behind sees nothing before the start", u"xab", u"a|(?<=xa)b", true, false, 1, 3, {{2, 1}}},
    };
    for (const Case& c : cases) {
        Load(c.Text);
        Find(c.Pattern);
        O.FindRegEx = c.RegEx;
        O.FindWholeWord = c.WholeWord;
        Host.State.FindReplaceSelOnly = true;
        Select(c.From, c.To);
        EXPECT_EQ(Search.FindAll(), static_cast<int32_t>(c.Found.size())) << c.Name;
        // One match is the selection itself; more are the list of selections.
        using Ranges = std::vector<std::pair<int32_t, int32_t>>;
        const Ranges found = c.Found.size() == 1 ? Ranges{Selected()} : SelectionOffsets();
        EXPECT_EQ(found, c.Found) << c.Name;
    }
}

TEST_F(SearchFixture, SelectionStartIsNoLineStartWithNotBol)
{
    for (bool notBol : {false, true}) {
        Load(u"xa a");
        Find(u"^a");
        O.FindRegEx = true;
        O.OnigOptionNotBOL = notBol;
        Host.State.FindReplaceSelOnly = true;
        Select(1, 4);
        EXPECT_EQ(Search.FindAll(), notBol ? 0 : 1) << notBol;
    }
}

// A selection-only run gives its line options to its own searches only: a search of another engine
// made meanwhile, as a find-in-files worker makes them, still sees the text's line starts.
TEST_F(SearchFixture, SelectionOptionsStayWithTheirSearches)
{
    for (bool replace : {false, true}) {
        Load(u"xa a a");
        Find(u"a");
        O.FindRegEx = true;
        O.OnigOptionNotBOL = O.OnigOptionNotEOL = true;
        O.ReplaceText = u"b";
        Host.State.FindReplaceSelOnly = true;
        Select(1, 6);
        const String otherText = u"z";
        const auto other = CreateRegEx();
        other->Compile(u"^z$", true);
        other->SetSubject(otherText.c_str());
        int seen = 0, found = 0;
        Host.DuringSearch = [&] {
            ++seen;
            found += other->Search(1, 1, 1, true, false, {}) ? 1 : 0;
        };
        EXPECT_EQ(replace ? Search.ReplaceAll() : Search.FindAll(), 3) << replace;
        Host.DuringSearch = nullptr;
        EXPECT_GT(seen, 0) << replace;
        EXPECT_EQ(found, seen) << replace;
    }
}

// A pattern that backtracks without end stops by itself, and a long search stops at the user's
// Cancel (Esc on the progress window); either way the message line says the search was stopped.
TEST_F(SearchFixture, StoppedExpressionSaysSo)
{
    String runs;
    for (int i = 0; i < 50; ++i)
        runs += String(40, u'a') + u"\n";
    Load(runs);
    const String runaway = u"(a|a)*[b-z]";
    Find(runaway);
    O.FindRegEx = true;
    O.FindAround = true;
    O.ReplaceText = u"b";
    EXPECT_FALSE(Search.Find(false, false));
    EXPECT_EQ(Host.Message, Msg(SearchTexts::RegExStopped, runaway));
    EXPECT_EQ(Search.FindAll(), 0);
    EXPECT_EQ(Host.Message, Msg(SearchTexts::RegExStopped, runaway));
    EXPECT_EQ(Search.ReplaceAll(), 0);
    EXPECT_EQ(Host.Message, Msg(SearchTexts::RegExStopped, runaway));
    EXPECT_EQ(Store.GetText(), runs) << "nothing replaced";
    EXPECT_EQ(Host.Warnings, std::vector<String>(3, Msg(SearchTexts::RegExStopped, runaway))) << "told in a box too";

    Find(u"a\\n");
    EXPECT_TRUE(Search.Find(false, false)) << "the next search runs as usual";
    EXPECT_EQ(Host.Message, u"");

    Load(String(3 * RegExSearchPortion, u'x'));
    Find(u"[y]");
    Host.Cancelled = true;
    EXPECT_FALSE(Search.Find(false, false));
    EXPECT_EQ(Host.Message, Msg(SearchTexts::RegExCancelled, u"[y]"));
    EXPECT_EQ(Host.Warnings.size(), 3u) << "a cancel the user asked for needs no box";
    Host.Cancelled = false;

    // The first search of a find all or a replace all runs under the progress window too: its Cancel
    // (live only while a progress is up) stops it, and the message says so, not that it took too long.
    O.ReplaceText = u"z";
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replace all" : "find all");
        Select(0, 0);
        Host.DuringSearch = [this] { Host.Cancelled = Host.Progress > 0; };
        EXPECT_EQ(replace ? Search.ReplaceAll() : Search.FindAll(), 0);
        Host.DuringSearch = nullptr;
        Host.Cancelled = false;
        EXPECT_EQ(Host.Message, Msg(SearchTexts::RegExCancelled, u"[y]"));
        EXPECT_EQ(Host.Progress, 0) << "the progress ends with the run";
    }
    EXPECT_EQ(Host.Warnings.size(), 3u);
}

// Each strategy replaces from the selected first match on; the same table holds for all three.
TEST_F(SearchFixture, ReplaceStrategiesAgree)
{
    using Strategy = int32_t (TDocumentSearch::*)(TFindPane&, int32_t, const String&);
    const std::pair<const char*, Strategy> strategies[] = {
        {"in a copy", &TDocumentSearch::ReplaceAllInCopy},
        {"from the original", &TDocumentSearch::ReplaceAllFromOriginal},
        {"by line", &TDocumentSearch::ReplaceAllByLine},
    };
    struct Case {
        const char* Name;
        String Text, Pattern, With, Result;
        int32_t Further;
    } cases[] = {
        {"a to aa never searches what it inserted", u"aaa", u"a", u"aa", u"aaaaaa", 2},
        {"a to ba", u"aaa", u"a", u"ba", u"bababa", 2},
        {"over several lines", u"ab\nxab ab\n\nab", u"ab", u"c", u"c\nxc c\n\nc", 3},
        {"to nothing", u"-a-a-", u"a", u"", u"---", 1},
        {"the text after the last match stays", u"ab ab tail", u"ab", u"AB", u"AB AB tail", 1},
        // Matches of different cases: the undo gives each its own case back.
        {"matches in any case", u"Ab aB\nab AB", u"ab", u"x", u"x x\nx x", 3},
        // The new text outgrows the room reserved for it, early or only near its end.
        {"growing ten times", String(3000, u'a'), u"a", u"aaaaaaaaaa", String(30000, u'a'), 2999},
        {"growing only at the end", String(20000, u'b') + String(2000, u'a'), u"a", u"aaaa",
         String(20000, u'b') + String(8000, u'a'), 1999},
    };
    for (const auto& [name, strategy] : strategies)
        for (const Case& c : cases) {
            Load(c.Text);
            Find(c.Pattern);
            O.ReplaceText = c.With;
            Select(0, 0);
            ASSERT_TRUE(Search.FindNextFrom(&Pane, Store.GetTextLength(), false));
            FindState().ReplacementText = c.With;
            EXPECT_EQ((Search.*strategy)(Pane, 0, String()), c.Further) << name << ": " << c.Name;
            EXPECT_EQ(Text(), c.Result) << name << ": " << c.Name;
            Store.Undo();
            EXPECT_EQ(Text(), c.Text) << name << ": " << c.Name << ", one undo step";
        }
}

TEST_F(SearchFixture, LookBehindSeesReplacedTextOnlyWhenStrict)
{
    for (bool strict : {false, true}) {
        Load(u"xyy");
        Find(u"(?<=x)y");
        O.FindRegEx = true;
        O.ReplaceText = u"x";
        O.ReplaceStrict = strict;
        EXPECT_EQ(Search.ReplaceAll(), strict ? 2 : 1);
        EXPECT_EQ(Text(), strict ? u"xxx" : u"xxy") << strict;
    }
}

// A strict regular-expression run searches on in the text as replaced so far: a look-behind far back
// must see the replacements before it, whether they kept, grew or shrank the text, also when one
// replacement alone is longer than what a search may look back over.
TEST_F(SearchFixture, LookBehindSeesEarlierReplacementsFarBack)
{
    const String dashes(1000, u'-');
    struct Case {
        const char* Name;
        String Text, Pattern, With, Result;
        int32_t Count;
    } cases[] = {
        {"same length", u"a" + dashes + u"b", u"a|(?<=x-{1000})b", u"x", u"x" + dashes + u"x", 2},
        {"growing", u"a" + dashes + u"b", u"a|(?<=y-{1000})b", u"xy", u"xy" + dashes + u"xy", 2},
        {"shrinking, two replacements back", u"aa" + dashes + u"aa----b", u"aa|(?<=y-{1000}y-{4})b", u"y",
         u"y" + dashes + u"y----y", 3},
        {"shrinking, one after the other", u"aabaabaab", u"aa|(?<=y)b", u"y", u"yyyyyy", 6},
        {"a replacement longer than the look-back", u"ab", u"a|(?<=z)b", String(2000, u'z'), String(4000, u'z'), 2},
    };
    for (const Case& c : cases) {
        Load(c.Text);
        Find(c.Pattern);
        O.FindRegEx = true;
        O.ReplaceText = c.With;
        EXPECT_EQ(Search.ReplaceAll(), c.Count) << c.Name;
        EXPECT_EQ(Text(), c.Result) << c.Name;
        Store.Undo();
        EXPECT_EQ(Text(), c.Text) << c.Name << ", one undo step";
    }
}

TEST_F(SearchFixture, ReplaceAllKeepsMarksAndUndoesInOneStep)
{
    for (bool strict : {true, false}) {
        Load(u"ab\nkeep\nab ab\nmark\nab");
        Store.SetBookmark(1);
        Store.SetBookmark(3);
        Find(u"ab");
        O.ReplaceText = u"c";
        O.ReplaceStrict = strict;
        Select(0, 0);
        EXPECT_EQ(Search.ReplaceAll(), 4);
        EXPECT_EQ(Text(), u"c\nkeep\nc c\nmark\nc");
        EXPECT_EQ(Host.Message, Format(SearchTexts::ReplacedCount, {u"4"}));
        EXPECT_EQ(Pane.ReplaceCalls, strict ? 1 : 2) << "one change of the store for the whole run";
        EXPECT_TRUE(Store.IsBookmarked(1) && Store.IsBookmarked(3));
        for (int32_t line : {0, 2, 4})
            EXPECT_TRUE(Store.IsUnsavedChange(line)) << line;
        EXPECT_FALSE(Store.IsUnsavedChange(1));
        Store.Undo();
        EXPECT_EQ(Text(), u"ab\nkeep\nab ab\nmark\nab");
        EXPECT_FALSE(Store.IsUnsavedChange(2));
        EXPECT_FALSE(Store.CanUndo());
    }
}

// The replacement of each match brings its own line breaks: the marks below move by what each one
// really added.
TEST_F(SearchFixture, VaryingLineBreaksMoveMarksByEachMatch)
{
    Load(u"ab\nX\na\nb\nY");
    Store.SetBookmark(1); // X
    Store.SetBookmark(4); // Y
    Find(u"a(\\n?)b");
    O.FindRegEx = true;
    O.ReplaceText = u"\\1\\1";
    EXPECT_EQ(Search.ReplaceAll(), 2);
    EXPECT_EQ(Text(), u"\nX\n\n\n\nY");
    EXPECT_EQ(Store.GetMarkedLines(), (std::vector<int32_t>{1, 5})) << "X and Y keep their marks";
}

TEST_F(SearchFixture, ReplaceAllInsideSelections)
{
    Load(u"ab ab ab ab");
    Find(u"ab");
    O.ReplaceText = u"xyz";
    Host.State.FindReplaceSelOnly = true;
    Selections({{2, 6}, {11, 9}});
    EXPECT_EQ(Search.ReplaceAll(), 2);
    EXPECT_EQ(Text(), u"ab xyz ab xyz");
    EXPECT_EQ(SelectionOffsets(), (std::vector<std::pair<int32_t, int32_t>>{{2, 7}, {13, 10}}))
        << "each selection covers its changed text";
    Store.Undo();
    EXPECT_EQ(Text(), u"ab ab ab ab") << "one undo step for the batch";

    // No selection: a warning, nothing changes.
    Load(u"ab");
    Select(1, 1);
    EXPECT_EQ(Search.ReplaceAll(), 0);
    EXPECT_EQ(Host.Warnings, std::vector<String>{SearchTexts::SelectRange});
    // A selection without the text.
    Select(0, 1);
    Find(u"zz");
    EXPECT_EQ(Search.ReplaceAll(), 0);
    EXPECT_EQ(Host.Message, Msg(SearchTexts::NotFoundInSelection, u"zz"));
    EXPECT_EQ(Selected(), std::make_pair(0, 1));
}

TEST_F(SearchFixture, CancelKeepsWhatWasDone)
{
    Host.Cancelled = true;
    Load(u"a a a a");
    Find(u"a");
    EXPECT_EQ(Search.FindAll(), 1) << "the first match only";
    O.ReplaceText = u"b";
    for (bool strict : {true, false}) {
        O.ReplaceStrict = strict;
        Load(u"a a a a");
        EXPECT_EQ(Search.ReplaceAll(), 1);
        EXPECT_EQ(Text(), u"b a a a");
    }
}

// A long replace-all reports its progress, and the report lets window messages run: the view's idle
// step then moves the store's gap towards the caret, which moves the text under every pointer read
// before it. Each way of replacing must read the text where it stands after a report, or it notes
// hits and line numbers from moved text.
TEST_F(SearchFixture, ReplaceAllReadsTheTextWhereItStandsAfterReports)
{
    String original;
    for (int i = 0; i < 300; ++i)
        original += Format(u"beta %s world %d\n", {StringView(i % 3 ? u"gamma" : u"alpha beta alpha"), i});
    const auto replaced = [&](const String& with) {
        String out;
        for (size_t at = 0;;) {
            const size_t hit = original.find(u"alpha", at);
            out.append(original, at, hit == String::npos ? String::npos : hit - at);
            if (hit == String::npos)
                return out;
            out += with;
            at = hit + 5;
        }
    };
    // Where the text first differs from what it should be, and a little of both there.
    const auto differs = [](const String& text, const String& expected) -> std::string {
        size_t at = 0;
        while (at < text.size() && at < expected.size() && text[at] == expected[at])
            ++at;
        if (at == text.size() && at == expected.size())
            return std::string();
        return "at " + std::to_string(at) + ": \"" + StringToUtf8(text.substr(at, 30)) + "\" instead of \"" +
               StringToUtf8(expected.substr(at, 30)) + "\"";
    };
    struct Path {
        const char* Name;
        bool Strict, WholeWord, Fuzzy, RegEx, SelOnly;
    } paths[] = {
        {"strict, plain matches", true, false, false, false, false},
        {"strict, whole words (by line)", true, true, false, false, false},
        {"strict, folding case and width (by line)", true, false, true, false, false},
        {"strict, regular expression", true, false, false, true, false},
        {"from the original text", false, false, false, false, false},
        {"inside a selection, plain matches", true, false, false, false, true},
    };
    for (const Path& p : paths)
        for (const String& with : {String(u"ALPHA"), String(u"a"), String(u"ALPHA-LONGER")}) {
            const std::string name = std::string(p.Name) + " -> " + StringToUtf8(with);
            // A gap much shorter than the text, so that a read through a stale pointer sees other text.
            Load(original + u"#");
            Select(Store.GetTextLength() - 1, Store.GetTextLength());
            Store.SetSelText(u"");
            Store.ClearUndo();
            ASSERT_LT(Store.TextBuffer().GetCapacity() - Store.TextBuffer().Length(), 1000) << name;
            Find(u"alpha");
            O.ReplaceText = with;
            O.ReplaceStrict = p.Strict;
            O.FindWholeWord = p.WholeWord;
            O.FindFuzzy = p.Fuzzy;
            O.FindFuzzyOptions.Flags = 0x3F;
            O.FindRegEx = p.RegEx;
            Host.State.FindReplaceSelOnly = p.SelOnly;
            Select(0, p.SelOnly ? Store.GetTextLength() : 0);
            int moves = 0;
            Host.DuringSearch = [&] {
                // As the idle step does with a caret at the other end of the text, all at once.
                const TStringBuffer& buffer = Store.TextBuffer();
                buffer.MoveGapTowards(buffer.GapStart() < buffer.Length() ? buffer.Length() : 0, buffer.Length());
                ++moves;
            };
            EXPECT_EQ(Search.ReplaceAll(), 200) << name;
            Host.DuringSearch = nullptr;
            ASSERT_GT(moves, 0) << name << ": the run never reported";
            EXPECT_EQ(differs(Text(), replaced(with)), "") << name;
            Store.Undo();
            EXPECT_EQ(differs(Text(), original), "") << name << ": one undo step gives the text back";
            EXPECT_FALSE(Store.CanUndo()) << name;
            Store.Redo();
            EXPECT_EQ(differs(Text(), replaced(with)), "") << name << ": redo";
        }
    O.FindWholeWord = O.FindFuzzy = O.FindRegEx = false;
    Host.State.FindReplaceSelOnly = false;
}

TEST_F(SearchFixture, ReadOnlyReplaceAllDoesNothing)
{
    Load(u"a");
    Find(u"a");
    Pane.IsReadOnly = true;
    const int messages = Host.Messages;
    EXPECT_EQ(Search.ReplaceAll(), 0);
    EXPECT_EQ(Text(), u"a");
    EXPECT_EQ(Host.Messages, messages);
}

TEST_F(SearchFixture, RecordedStatements)
{
    Host.IsRecording = true;
    Load(u"a\"b");
    Find(u"a\"b");
    O.ReplaceText = u"c\\d";
    O.FindMatchCase = true;
    O.FindWholeWord = true;
    O.FindAround = true;
    Search.Find(false, true);
    Search.Find(false, false); // the commands record their own statement
    Host.State.FindDirection = 0;
    Search.Find(false, true);
    Host.State.FindDirection = 1;
    O.FindWholeWord = false;
    O.FindFuzzy = true;
    Search.Replace();
    O.FindFuzzy = false;
    O.FindRegEx = true;
    O.OnigOptionNotBOL = true;
    O.OnigOptionNotEOL = true;
    Search.FindAll();
    Host.State.FindReplaceSelOnly = true;
    Select(0, 1);
    Search.ReplaceAll();
    const std::vector<String> expected{
        uR"(document.selection.Find("a\"b", veFindNext | veFindReplaceCase | veFindReplaceOnlyWord | veFindAround);)",
        uR"(document.selection.Find("a\"b", veFindPrevious | veFindReplaceCase | veFindReplaceOnlyWord | veFindAround);)",
        uR"(document.selection.Replace("a\"b", "c\\d", veFindNext | veFindReplaceCase | veFindAround | veFindFuzzy);)",
        uR"(document.selection.Find("a\"b", veFindNext | veFindReplaceCase | veFindAround | veFindReplaceRegExp | veFindAll);)",
        uR"(document.selection.Replace("a\"b", "c\\d", veFindNext | veFindReplaceCase | veFindAround | veFindReplaceRegExp | veFindReplaceSelOnly | veFindNotBOL | veFindNotEOL | veReplaceAll);)",
    };
    EXPECT_EQ(Host.Recorded, expected);
}

// A macro's or a plug-in's search brings its options: they decide the search and its recorded
// statement, and the program-wide values (the dialog's) stay as they were, also through a run that
// forces its direction and wrap-around.
TEST_F(SearchFixture, CallOptionsLeaveTheProgramWideOnesAlone)
{
    Host.IsRecording = true;
    Find(u"zz");
    O.ReplaceText = u"yy";
    O.FindAround = true;
    Host.State.FindDirection = 0;
    Host.State.FindReplaceSelOnly = true;
    TSearchCall call;
    call.Search.FindText = u"ab";
    call.Search.ReplaceText = u"c";

    Load(u"ab ab ab");
    Select(0, 0);
    EXPECT_TRUE(Search.Find(call, false, true));
    EXPECT_EQ(Selected(), std::make_pair(2, 0)) << "forward, the call's text";
    EXPECT_EQ(Search.FindAll(call), 3) << "the whole text: the call is not selection-only";
    Select(0, 0);
    EXPECT_TRUE(Search.Replace(call));
    EXPECT_EQ(Text(), u"c ab ab");
    EXPECT_EQ(Search.ReplaceAll(call), 2);
    EXPECT_EQ(Text(), u"c c c");
    EXPECT_EQ(call.Direction, 1);
    EXPECT_FALSE(call.Search.FindAround) << "the call's own values come back after a run";

    EXPECT_EQ(O.FindText, u"zz");
    EXPECT_EQ(O.ReplaceText, u"yy");
    EXPECT_TRUE(O.FindAround);
    EXPECT_EQ(Host.State.FindDirection, 0);
    EXPECT_TRUE(Host.State.FindReplaceSelOnly);
    ASSERT_EQ(Host.Recorded.size(), 4u);
    EXPECT_EQ(Host.Recorded[0], uR"(document.selection.Find("ab", veFindNext);)");
    EXPECT_EQ(Host.Recorded[3], uR"(document.selection.Replace("ab", "c", veFindNext | veReplaceAll);)");

    // Without a call the program-wide values search again.
    Load(u"zz ab");
    Select(5, 5);
    EXPECT_TRUE(Search.Find(false, false));
    EXPECT_EQ(Selected(), std::make_pair(2, 0));
}

TEST_F(SearchFixture, FindKeepsOrClearsCursorsAndRestoresTheScroll)
{
    Load(u"ab ab ab");
    Find(u"ab");
    Carets({0, 7});
    Select(0, 0);
    EXPECT_TRUE(Search.Find(true, false));
    EXPECT_EQ(Store.Selections().Count(), 2) << "add-next keeps the other cursors";
    EXPECT_TRUE(Search.Find(false, false));
    EXPECT_FALSE(Store.HasSelections()) << "a plain find clears them";
    // Find all puts the view back where it was, then brings the caret into view.
    Pane.X = 24;
    Pane.Top = 3;
    Pane.Scrolls.clear();
    EXPECT_EQ(Search.FindAll(), 3);
    EXPECT_EQ(Pane.X, 24);
    EXPECT_EQ(Pane.Top, 3);
    EXPECT_EQ(Pane.Scrolls.back(), 2);
}

TEST_F(SearchFixture, CancelledSearchLeavesNoMessage)
{
    Load(u"abc");
    Find(u"zz");
    SearchEngine().Abort();
    EXPECT_FALSE(Search.Find(false, false));
    EXPECT_EQ(Host.Message, u"") << "Cancel empties the not-found message";
    SearchEngine().EndSearch();
}

// Without usable dictionaries a romaji search falls back to the plain search for the rest of the run;
// replace finds that out by itself, as find does, instead of using an expression left from before.
TEST_F(SearchFixture, RomajiWithoutDictionariesSearchesPlainly)
{
    Load(u"a.c abc");
    O.FindRegEx = true;
    Find(u"b");
    Select(0, 0);
    ASSERT_TRUE(Search.Find(false, false)) << "an expression compiled by an earlier find";
    Find(u"a.c");
    O.FindRegEx = false;
    O.FindMigemo = true;
    Host.State.MigemoAvailable = true;
    O.ReplaceText = u"-";
    Select(0, 0);
    EXPECT_TRUE(Search.Replace());
    EXPECT_TRUE(Host.State.MigemoFailed);
    EXPECT_EQ(Text(), u"- abc") << "the literal text, not the earlier expression's b";
}

} // namespace

namespace {

// The marker search: always overlapping, with the marker's own flags and the marker bar's wrap-around.
TEST_F(SearchFixture, MarkerSearchOverlapsAndWraps)
{
    TMainState& st = Host.State;
    Load(u"aaaa");
    st.MarkerFindText = u"aa";
    st.MarkerFindForward = true;
    O.FindStrict = false; // the find option does not matter: markers always overlap
    Select(2, 0);
    EXPECT_TRUE(Search.FindMarkerText());
    EXPECT_EQ(Selected(), std::make_pair(3, 1)) << "aa at 0-2 selected: the next one is 1-3";
    EXPECT_EQ(Host.Message, u"");
    EXPECT_EQ(Pane.Highlight.Text, u"aa");
    EXPECT_FALSE(Pane.Highlight.Fuzzy);
    st.MarkerFindForward = false;
    EXPECT_TRUE(Search.FindMarkerText());
    EXPECT_EQ(Selected(), std::make_pair(2, 0)) << "backward from 1";

    // The only occurrence selected, wrap-around on: plain text stays selected with the wrap message, a
    // regular expression reports it not found.
    Load(u"x cat y");
    st.MarkerFindText = u"cat";
    st.MarkerFindForward = true;
    st.MarkerWrapAround = true;
    Select(5, 2);
    EXPECT_TRUE(Search.FindMarkerText());
    EXPECT_EQ(Selected(), std::make_pair(5, 2));
    EXPECT_EQ(Host.Message, SearchTexts::SearchedToEnd);
    st.MarkerFindRegEx = true;
    st.MarkerFindText = u"c.t";
    SharedRegEx().Compile(u"c.t", false);
    if (SharedRegEx().GetCompiled()) {
        Select(5, 2);
        EXPECT_FALSE(Search.FindMarkerText());
        EXPECT_EQ(Host.Message, Msg(SearchTexts::NotFoundAnywhere, u"c.t"));
    }
    // Not found without wrap-around: the direction's message; the marker's case flag is its own.
    st.MarkerFindRegEx = false;
    st.MarkerWrapAround = false;
    st.MarkerFindText = u"CAT";
    st.MarkerFindMatchCase = true;
    Select(0, 0);
    EXPECT_FALSE(Search.FindMarkerText());
    EXPECT_EQ(Host.Message, Msg(SearchTexts::NotFoundBelow, u"CAT"));
    st.MarkerFindMatchCase = false;
    EXPECT_TRUE(Search.FindMarkerText());
    EXPECT_EQ(Selected(), std::make_pair(5, 2));
}

} // namespace

namespace {

// Find all of a marker: each occurrence a cursor, searched on from the previous one's end; nothing
// found brings the old selection back; the direction is the marker bar's again afterwards.
TEST_F(SearchFixture, FindAllMarkerText)
{
    TMainState& st = Host.State;
    const struct {
        const char* Name;
        const char16_t* Text;
        const char16_t* Marker;
        bool RegEx, MatchCase;
        int32_t Count;
    } cases[] = {
        {"occurrences do not overlap", u"aaaaa", u"aa", false, false, 2},
        {"the marker's case flag", u"Cat cat CAT", u"cat", false, true, 1},
        {"without case", u"Cat cat CAT", u"cat", false, false, 3},
        {"a regular expression", u"cat cut cot", u"c.t", true, false, 3},
        {"absent", u"dog", u"cat", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Load(c.Text);
        st.MarkerFindText = c.Marker;
        st.MarkerFindRegEx = c.RegEx;
        st.MarkerFindMatchCase = c.MatchCase;
        st.MarkerFindForward = false;
        Select(2, 1);
        if (c.RegEx && (SharedRegEx().Compile(c.Marker, false), !SharedRegEx().GetCompiled()))
            continue; // no regular-expression library here
        EXPECT_EQ(Search.FindAllMarkerText(), c.Count);
        EXPECT_FALSE(st.MarkerFindForward) << "the direction is restored";
        EXPECT_FALSE(FindState().FindAllowEmptyAtStart);
        if (c.Count == 0) {
            EXPECT_EQ(Host.Message, Msg(SearchTexts::NotFoundAnywhere, c.Marker));
            EXPECT_EQ(Selected(), std::make_pair(2, 1)) << "the old selection is back";
            EXPECT_FALSE(Store.HasSelections());
            continue;
        }
        EXPECT_EQ(Host.Message, Msg(SearchTexts::FoundCount, String(1, static_cast<char16_t>(u'0' + c.Count))));
        if (c.Count == 1) {
            EXPECT_EQ(Selected(), std::make_pair(7, 4)) << "a single occurrence is the selection";
            continue;
        }
        ASSERT_EQ(Store.Selections().Count(), c.Count);
        for (int32_t i = 0; i < c.Count; ++i) {
            const TSelection& sel = Store.Selections()[i];
            EXPECT_EQ(sel.Anchor.Offset - sel.Caret.Offset, static_cast<int32_t>(String(c.Marker).size()))
                << "anchor at the end, caret at the start";
        }
    }
    Load(u"aaaaa");
    st.MarkerFindText = u"aa";
    st.MarkerFindRegEx = false;
    Search.FindAllMarkerText();
    EXPECT_EQ(Store.Selections()[1].Caret.Offset, 2) << "the second occurrence starts at the first one's end";
}

} // namespace

namespace {

// Misspelling steps with Debian's en_US dictionary over a text whose token classes a fake highlighter
// gives: the quoted word is a string (40), the rest of the line after "//" a comment (42), the rest
// plain text (0).
struct SpellingFixture : SearchFixture {
    THunSpell Speller;
    static constexpr const char16_t* Text = u"teh \"wrold\" goes // speling here";

    void SetUp() override
    {
        ASSERT_TRUE(THunSpell::LibraryLoaded()) << "the spelling library did not load";
        Speller.LoadDictionary(u"en_US");
        ASSERT_TRUE(Speller.Opened()) << "Dicts/en_US beside the test";
        Host.Speller = &Speller;
        Pane.TokenClass = [](int32_t offset) -> uint16_t {
            const String text = Text;
            const auto quote = static_cast<int32_t>(text.find(u'"')), close = static_cast<int32_t>(text.rfind(u'"'));
            if (offset >= quote && offset <= close)
                return 40;
            return offset >= static_cast<int32_t>(text.find(u"//")) ? 42 : 0;
        };
        Load(Text);
    }
    // The next step's selected word, "" when none.
    String Step(bool forward)
    {
        Host.State.SpellSearchForward = forward;
        if (!Search.FindMisspelling())
            return String();
        const int32_t a = Store.GetAnchorOffset(), c = Store.GetCaretOffset();
        EXPECT_GT(a, c) << "anchor at the word's end, caret at its start";
        return String(Text).substr(static_cast<size_t>(c), static_cast<size_t>(a - c));
    }
};

TEST_F(SpellingFixture, StepsOverWhatTheOptionsLeaveOut)
{
    const struct {
        const char* Name;
        uint8_t Options;
        bool Forward;
        int32_t Caret;
        std::vector<String> Words; // found in turn, then the not-found message
    } cases[] = {
        {"every group, forward from offset 0 (the first word whole)", 0xFF, true, 0, {u"teh", u"wrold", u"speling"}},
        {"comments only: the string and plain text are stepped over", 0x04, true, 0, {u"speling"}},
        {"strings only", 0x02, true, 0, {u"wrold"}},
        {"everything else and comments", 0x84, true, 0, {u"teh", u"speling"}},
        {"backward from the end", 0xFF, false, 33, {u"speling", u"wrold", u"teh"}},
        {"backward, strings left out", 0xFD, false, 33, {u"speling", u"teh"}},
        {"forward from inside a word skips its rest", 0xFF, true, 1, {u"wrold", u"speling"}},
        {"no group at all", 0x00, true, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Pane.Spell = c.Options;
        Select(c.Caret, c.Caret);
        for (const String& word : c.Words)
            EXPECT_EQ(Step(c.Forward), word);
        EXPECT_EQ(Step(c.Forward), u"");
        EXPECT_EQ(Host.Message, c.Forward ? SearchTexts::NoMisspellingBelow : SearchTexts::NoMisspellingAbove);
    }
}

TEST_F(SpellingFixture, NoCheckerOrDictionaryFindsNothing)
{
    Pane.Spell = 0xFF;
    Select(0, 0);
    Host.Speller = nullptr;
    EXPECT_EQ(Step(true), u"");
    EXPECT_EQ(Host.Message, SearchTexts::NoMisspellingBelow);
    THunSpell empty;
    Host.Speller = &empty;
    EXPECT_EQ(Step(true), u"");
    EXPECT_EQ(Selected(), std::make_pair(0, 0)) << "the selection stays";
}

} // namespace
