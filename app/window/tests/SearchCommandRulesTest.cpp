// The Search commands' window-free rules: taking a dialog's state (the three ways, the histories),
// the find box's ">" menu and the web-search addresses.
#include "app/window/SearchCommandRules.h"

#include "app/shell/MainState.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the stored side of a take: the settings, the last search direction and "selection
// only". Each test, or each pass of a loop, starts from a fresh one, so direction 1 and "selection
// only" off are the baseline that a dialog state is compared with.
struct Values {
    TSearchSettings Search;
    uint8_t Direction = 1;
    bool SelOnly = false;
    // The tests read results back from the Values object after passing this temporary, so it has
    // to refer to the members rather than copy them. The Values object must outlive the call that
    // uses it.
    TSearchValues Refs() { return {Search, Direction, SelOnly}; }
};

// Fills in the find text alone and leaves the rest at the defaults, so that a test switches on
// just the option it examines.
TFindDialogState FindDialog(const String& text)
{
    TFindDialogState state;
    state.FindText = text;
    return state;
}

TEST(SearchCommandRules, RepeatedSearchEntersTheHistoryOnce)
{
    // Direction 1 is already the stored one, so the first take differs by its text alone and the
    // second by nothing.
    Values v;
    const TFindDialogState dialog = FindDialog(u"abc");
    EXPECT_TRUE(TakeFindDialogState(dialog, TStateTake::Search, 1, false, v.Refs()).HistoriesChanged);
    EXPECT_FALSE(TakeFindDialogState(dialog, TStateTake::Search, 1, false, v.Refs()).Taken) << "equal: not taken";
    ASSERT_EQ(v.Search.FindList.Count(), 1);
    EXPECT_EQ(v.Search.FindList[0], u"abc");
    EXPECT_EQ(v.Search.FindText, u"abc");

    // Another direction is another state: taken, and the equal entry only moves to the top.
    AddToRecentList(v.Search.FindList, u"other", false);
    // Only the direction differs here, 0 against the stored 1. "abc" was second after "other" and
    // comes back to index 0, with the count still 2.
    EXPECT_TRUE(TakeFindDialogState(dialog, TStateTake::Search, 0, false, v.Refs()).Taken);
    EXPECT_EQ(v.Direction, 0);
    ASSERT_EQ(v.Search.FindList.Count(), 2);
    EXPECT_EQ(v.Search.FindList[0], u"abc");
}

TEST(SearchCommandRules, IncrementalSearchesStayOutOfTheHistory)
{
    Values v;
    TFindDialogState dialog = FindDialog(u"ab");
    dialog.Incremental = true;
    const TStateTaken incremental = TakeFindDialogState(dialog, TStateTake::Search, 2, false, v.Refs());
    EXPECT_TRUE(incremental.Taken);
    EXPECT_FALSE(incremental.HistoriesChanged);
    EXPECT_EQ(v.Search.FindText, u"ab");
    EXPECT_TRUE(v.Search.FindIncremental);
    EXPECT_EQ(v.Search.FindList.Count(), 0);

    // Find next afterwards: the direction differs, so the text enters the history then.
    EXPECT_TRUE(TakeFindDialogState(dialog, TStateTake::Search, 1, true, v.Refs()).HistoriesChanged);
    ASSERT_EQ(v.Search.FindList.Count(), 1);

    // After an incremental search a run takes the state although it is equal.
    Values w;
    // Fills w with the same state but leaves its history empty, so the two runs below differ only
    // in the last argument.
    TakeFindDialogState(dialog, TStateTake::Search, 2, false, w.Refs());
    // The last argument tells whether the previous search was incremental. With false an equal
    // state is skipped; with true it is taken, because its text has not entered the history yet.
    EXPECT_FALSE(TakeFindDialogState(dialog, TStateTake::Run, 2, false, w.Refs()).Taken);
    const TStateTaken run = TakeFindDialogState(dialog, TStateTake::Run, 2, true, w.Refs());
    EXPECT_TRUE(run.Taken);
    EXPECT_TRUE(run.HistoriesChanged);
    ASSERT_EQ(w.Search.FindList.Count(), 1);
    EXPECT_EQ(w.Search.FindList[0], u"ab");
}

TEST(SearchCommandRules, EveryOptionCountsAndIsStored)
{
    // Each option alone makes the state differ, and taking it stores exactly that option.
    const std::pair<const char*, bool TFindDialogState::*> boxes[] = {
        {"match case", &TFindDialogState::MatchCase},   {"regex", &TFindDialogState::RegEx},
        {"romaji", &TFindDialogState::Migemo},          {"fuzzy", &TFindDialogState::Fuzzy},
        {"whole word", &TFindDialogState::WholeWord},   {"incremental", &TFindDialogState::Incremental},
        {"selection only", &TFindDialogState::ReplaceSelOnly}, {"around", &TFindDialogState::Around},
        {"close", &TFindDialogState::Close},
    };
    for (const auto& [name, box] : boxes) {
        Values v;
        // The text is the same on both sides, so the one checked box is the only difference.
        v.Search.FindText = u"x";
        TFindDialogState dialog = FindDialog(u"x");
        dialog.*box = true;
        EXPECT_TRUE(TakeFindDialogState(dialog, TStateTake::Run, 1, false, v.Refs()).Taken) << name;
        // A new option needs an entry here as well as in the table above, or its count stays 0.
        const bool stored[] = {v.Search.FindMatchCase, v.Search.FindRegEx,       v.Search.FindMigemo,
                               v.Search.FindFuzzy,     v.Search.FindWholeWord,   v.Search.FindIncremental,
                               v.SelOnly,              v.Search.FindAround,      v.Search.FindClose};
        int on = 0;
        for (bool b : stored)
            on += b ? 1 : 0;
        EXPECT_EQ(on, 1) << name;
        // The count above cannot tell which field was set. That the state now compares equal shows
        // the value landed where the comparison reads it.
        EXPECT_FALSE(TakeFindDialogState(dialog, TStateTake::Run, 1, false, v.Refs()).Taken) << name << " again";
    }
}

TEST(SearchCommandRules, ReplaceRowAndClose)
{
    // The replace dialog's run takes both texts into both histories.
    Values v;
    TFindDialogState dialog = FindDialog(u"a");
    dialog.HasReplaceBox = true;
    dialog.ReplaceText = u"b";
    EXPECT_TRUE(TakeFindDialogState(dialog, TStateTake::Run, 1, false, v.Refs()).Taken);
    EXPECT_EQ(v.Search.ReplaceText, u"b");
    ASSERT_EQ(v.Search.ReplaceList.Count(), 1);
    // Only the replace text changes between the two runs, so it alone must make the state differ.
    dialog.ReplaceText = u"c";
    EXPECT_TRUE(TakeFindDialogState(dialog, TStateTake::Run, 1, false, v.Refs()).Taken) << "the replace text counts";

    // Closing with an empty find box keeps the find text but stores the options; an empty replace
    // box is stored.
    TFindDialogState closing = FindDialog(u"");
    closing.HasReplaceBox = true;
    closing.MatchCase = true;
    EXPECT_TRUE(TakeFindDialogState(closing, TStateTake::Close, 1, false, v.Refs()).Taken);
    EXPECT_EQ(v.Search.FindText, u"a");
    EXPECT_EQ(v.Search.ReplaceText, u"");
    EXPECT_TRUE(v.Search.FindMatchCase);
    EXPECT_EQ(v.Search.FindList.Count(), 1) << "an empty text enters no history";
    EXPECT_EQ(v.Direction, 1) << "only searches set the direction";
}

TEST(SearchCommandRules, FindRegExMenu)
{
    // Reduces the menu to its entry numbers. Hidden items are listed too: 7 is among the rules
    // even while multi-line is off.
    const auto indexes = [](const TRegExMenuState& state) {
        std::vector<int> out;
        for (const TRegExMenuItem& item : FindRegExMenu(state))
            out.push_back(item.Index);
        return out;
    };
    const std::vector<int> rulesOnly{0, 1, 2, 3, 4, 5, 6, 7, 8, 11};
    EXPECT_EQ(indexes({}), rulesOnly) << "no regular expression: rules and multi-line items only";
    TRegExMenuState regex;
    regex.RegEx = true;
    const std::vector<int> all = indexes(regex);
    // The entries run from 0 to 43, which makes 44; without 9 and 10, the selection items, 42
    // remain.
    EXPECT_EQ(all.size(), 42u) << "all but the two selection items";
    EXPECT_EQ(all.back(), 43);
    regex.SelOnly = true;
    EXPECT_EQ(indexes(regex).size(), 44u);
    regex.MigemoInEffect = true;
    // Romaji drops entries 12 to 43 although RegEx is still set, while both selection items stay.
    EXPECT_EQ(indexes(regex), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})) << "romaji: no patterns";
    TRegExMenuState selOnly;
    selOnly.SelOnly = true;
    EXPECT_EQ(indexes(selOnly), rulesOnly) << "selection items need the regular expression too";

    TRegExMenuState checks;
    checks.FindInit = 3;
    checks.Multiline = true;
    checks.WordWrap = true;
    checks.RegEx = checks.SelOnly = checks.NotEOL = true;
    // With RegEx and SelOnly both on, no entry is left out, so an item's position equals its
    // index. The lookup by [7] below relies on that.
    const std::vector<TRegExMenuItem> items = FindRegExMenu(checks);
    for (const TRegExMenuItem& item : items) {
        // FindInit 3 checks item 3, Multiline 6, WordWrap 7 and NotEOL 10; item 9 stays unchecked.
        const bool expected = item.Index == 3 || item.Index == 6 || item.Index == 7 || item.Index == 10;
        EXPECT_EQ(item.Checked, expected) << item.Index;
        EXPECT_TRUE(item.Visible) << item.Index;
    }
    checks.Multiline = false;
    EXPECT_FALSE(FindRegExMenu(checks)[7].Visible) << "word wrap shows only with multi-line";

    EXPECT_EQ(RegExMenuPattern(RegExMenuEntries[41]), u"\\d");
    EXPECT_EQ(RegExMenuPattern(RegExMenuEntries[43]), u"\\");
    EXPECT_EQ(RegExMenuPattern(RegExMenuEntries[27]), u"|");
    // Entry 4 is a rule for the initial text, not a pattern, so it has nothing to insert.
    EXPECT_EQ(RegExMenuPattern(RegExMenuEntries[4]), u"");
    // The replace box has its own table, where entry 8 gives group 9: the index is one below the
    // group number.
    EXPECT_EQ(RegExMenuPattern(ReplaceRegExMenuEntries[8]), u"\\9");
}

TEST(SearchCommandRules, WebSearchAddresses)
{
    // The two expected results differ only in how blanks are written, "+" or "_". CR and LF count
    // separately, so "\r\n" gives two marks. A typed "+" becomes %2B, which keeps it apart from a
    // blank. The last case is two UTF-16 units but must come out as one four-byte UTF-8 sequence,
    // so a surrogate pair has to be joined before encoding.
    struct Case {
        const char* Name;
        String Selection;
        String Google;
        String Wikipedia;
    } cases[] = {
        {"two words", u"hello world", u"hello+world", u"hello_world"},
        {"empty", u"", u"", u""},
        {"line breaks and tabs", u"a\r\nb\tc", u"a++b+c", u"a__b_c"},
        {"kept marks", u"@!$'()*-._", u"@!$'()*-._", u"@!$'()*-._"},
        {"characters that would change the address", u"a&b=c#d?e/f+g%",
         u"a%26b%3Dc%23d%3Fe%2Ff%2Bg%25", u"a%26b%3Dc%23d%3Fe%2Ff%2Bg%25"},
        {"UTF-8 bytes in upper-case hex", u"検索", u"%E6%A4%9C%E7%B4%A2", u"%E6%A4%9C%E7%B4%A2"},
        {"a character beyond the BMP", u"\U0001F600", u"%F0%9F%98%80", u"%F0%9F%98%80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebSearchQuery(c.Selection, TWebSearch::Google), c.Google) << c.Name;
        EXPECT_EQ(WebSearchQuery(c.Selection, TWebSearch::Wikipedia), c.Wikipedia) << c.Name;
    }
    // Only the selection is encoded; the fixed part keeps its own "?", "&" and "=".
    EXPECT_EQ(WebSearchAddress(u"a b", TWebSearch::Google), u"https://www.google.co.jp/search?hl=ja&lr=lang_ja&q=a+b");
    EXPECT_EQ(WebSearchAddress(u"a b", TWebSearch::Wikipedia), u"https://ja.wikipedia.org/wiki/a_b");
}

} // namespace
