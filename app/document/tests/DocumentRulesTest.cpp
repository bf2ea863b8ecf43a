// The document form's window-free rules: untitled names and numbers, code-page masks, the close query,
// the tab chosen after a close, the last-tab rule, split geometry and the reach of a wrap change.
#include "app/document/DocumentRules.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the decisions a document form makes from plain values, without a window: names, code-page
// bits, whether closing asks, which tab follows, how a split is measured and which encodings are
// offered. The cases are mainly tables whose rows give the inputs and the expected result, with a
// label or the inputs printed on failure. The untitled numbers are different, as they come from a
// counter that outlives a call, so that case resets it before counting.
TEST(DocumentRulesTest, UntitledNumbersRunOnAndAreNeverReused)
{
    ResetUntitledNumbersForTest();
    // Declarators in one declaration are initialised from left to right, so the three calls run in
    // the order of the names.
    const int first = NextUntitledNumber(), second = NextUntitledNumber(), third = NextUntitledNumber();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(third, 3);
    // Closing the second document gives its number back to nobody.
    EXPECT_EQ(NextUntitledNumber(), 4);

    // The number is added when numbering is on and the number is not 0. So new with 3 gives new-3,
    // while memo with 0 stays memo. An empty option falls back to the built-in name.
    struct Case {
        const char16_t* Option;
        bool SeqNum;
        int Number;
        const char16_t* Name;
    } cases[] = {
        {u"", true, 3, u"無題-3"},   {u"new", true, 3, u"new-3"}, {u"", false, 3, u"無題"},
        {u"new", false, 3, u"new"}, {u"", true, 0, u"無題"},      {u"memo", true, 0, u"memo"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetUntitledName(c.Option, c.SeqNum, c.Number), c.Name) << c.Number;
}

TEST(DocumentRulesTest, CodePageMaskOfEachEncoding)
{
    // The Unicode encodings and feNone have no bit and give 0. The others have one bit each, and
    // feJIS and feShiftJIS share 0x0001.
    const std::pair<TFileEncoding, uint16_t> table[] = {
        {feNone, 0},           {feUTF16LE, 0},          {feUTF16LEBOM, 0},       {feUTF16LENoBOM, 0},
        {feUTF16BE, 0},        {feUTF16BEBOM, 0},       {feUTF16BENoBOM, 0},     {feUTF8, 0},
        {feUTF8BOM, 0},        {feUTF8NoBOM, 0},        {feUTF7, 0},             {feArabic, 0x0004},
        {feBaltic, 0x0008},    {feCentralEuropean, 0x0010}, {feChineseSimplified, 0x0020},
        {feChineseTraditional, 0x0040}, {feCyrillic, 0x0080}, {feGreek, 0x0100}, {feHebrew, 0x0200},
        {feEUC, 0x0002},       {feJIS, 0x0001},         {feShiftJIS, 0x0001},    {feKorean, 0x0400},
        {feThai, 0x0800},      {feTurkish, 0x1000},     {feVietnamese, 0x2000},  {feWesternEuropean, 0x4000},
    };
    // The count ties the table to the enumeration: an encoding added there fails here until it has
    // a row of its own.
    ASSERT_EQ(std::size(table), static_cast<size_t>(FileEncodingCount));
    for (const auto& [encoding, mask] : table)
        EXPECT_EQ(CodePageMask(encoding), mask) << int(encoding);
}

TEST(DocumentRulesTest, TheCloseQueryAsksOnlyForModifiedDocumentsWithTextOrAName)
{
    // An unmodified document closes without a question, and so does a modified one with neither
    // text nor a name, as nothing would be lost. An emptied file still asks, because its earlier
    // contents are on disk.
    struct Case {
        bool Modified, TextEmpty, FileNameEmpty, Asks;
    } cases[] = {
        {false, false, false, false}, {false, true, true, false}, // not modified
        {true, true, true, false},                                // untitled and empty
        {true, false, true, true},                                // untitled with text
        {true, true, false, true},                                // a file emptied
        {true, false, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CloseQueryAsks(c.Modified, c.TextEmpty, c.FileNameEmpty), c.Asks)
            << c.Modified << c.TextEmpty << c.FileNameEmpty;
    EXPECT_EQ(SaveChangesPrompt(u"a.txt"), u"a.txt への変更を保存しますか?");
    // The second argument tells whether the save succeeded, and it counts for Yes alone. Cancel
    // keeps the document even with true, and No lets it go even with false.
    EXPECT_FALSE(CloseAllowed(TSaveAnswer::Cancel, true));
    EXPECT_TRUE(CloseAllowed(TSaveAnswer::No, false));
    EXPECT_TRUE(CloseAllowed(TSaveAnswer::Yes, true));
    EXPECT_FALSE(CloseAllowed(TSaveAnswer::Yes, false)) << "a failed or cancelled save keeps the document";
}

TEST(DocumentRulesTest, TheTabChosenAfterAClose)
{
    // The three numbers in a state are the closed page's index, the pages left and the chosen
    // option. Going right after closing page 1 gives 1 again, because the next page has moved down
    // into its place. Closing page 3 with three pages left has nothing to its right, so the new
    // last page, 2, is taken.
    struct Case {
        const char* Name;
        TTabCloseState State;
        TTabChoice Choice;
        int Page;
    } cases[] = {
        {"discarded: the previous page", {true, true, true, 2, 3, 0, {}}, TTabChoice::PreviousPage, -1},
        {"discarded without a previous page: as usual", {true, false, true, 2, 3, 1, {}}, TTabChoice::Index, 1},
        {"left of the first is the new first", {false, false, true, 0, 3, 1, {}}, TTabChoice::Index, 0},
        {"left", {false, false, true, 2, 3, 1, {}}, TTabChoice::Index, 1},
        {"right of the last is the new last", {false, false, true, 3, 3, 2, {}}, TTabChoice::Index, 2},
        {"right", {false, false, true, 1, 3, 2, {}}, TTabChoice::Index, 1},
        // Activation order, most recent last: page 1 of this window, then a document of another window,
        // then this window's page 0, then the closing document.
        {"the last used of this window, past other windows' documents",
         {false, false, true, 2, 2, 0, {1, -1, 0, -1}}, TTabChoice::Index, 0},
        {"the last used when the closing one is not last", {false, false, true, 1, 2, 3, {0, -1, 1, -1}},
         TTabChoice::Index, 1},
        {"an inactive tab closes: the active one stays", {false, false, false, 1, 2, 1, {}}, TTabChoice::KeepActive, -1},
        {"the last tab closes", {false, false, true, 0, 0, 1, {}}, TTabChoice::None, -1},
    };
    for (const Case& c : cases) {
        // For the last-used options the activation list is searched from its end, passing over -1.
        // The list 0, -1, 1, -1 therefore gives page 1.
        const TTabCloseResult r = ChooseTabAfterClose(c.State);
        EXPECT_EQ(r.Choice, c.Choice) << c.Name;
        EXPECT_EQ(r.Page, c.Page) << c.Name;
    }

    // A new untitled document needs tabs switched on, no page left and close buttons shown. The
    // last check fails on the page count alone, as one page remains.
    EXPECT_TRUE(OpenUntitledAfterLastTab(true, 0, 2));
    EXPECT_FALSE(OpenUntitledAfterLastTab(true, 0, 0)) << "no close buttons: the window goes";
    EXPECT_FALSE(OpenUntitledAfterLastTab(false, 0, 2)) << "tabs off: the window goes";
    EXPECT_FALSE(OpenUntitledAfterLastTab(true, 1, 2));
}

TEST(DocumentRulesTest, SplitGeometryAndTheReachOfAWrapChange)
{
    // Side by side, the width is halved and rounded down: 801 gives 400, and the splitter starts
    // where the first pane ends.
    const TSplitGeometry side = SplitGeometry(801, 600, true);
    EXPECT_EQ(side.FirstPaneSize, 400);
    EXPECT_EQ(side.SplitterPos, 400);
    EXPECT_EQ(side.SplitterSize, 3);
    EXPECT_EQ(side.MinSize, 20);
    // One above the other, the height is halved instead, so 301 gives 150 and the width plays no
    // part.
    EXPECT_EQ(SplitGeometry(801, 301, false).FirstPaneSize, 150);

    // Setting 0 changes neither other documents nor the default, 1 changes the default, and 2
    // changes both. Values beyond the known ones, up to the largest a byte holds, act like 1.
    struct Case {
        uint8_t SyncWrap;
        bool All, Default;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {3, false, true}, {255, false, true}};
    for (const Case& c : cases) {
        const TWrapReach reach = WrapReach(c.SyncWrap);
        EXPECT_EQ(reach.AllDocuments, c.All) << int(c.SyncWrap);
        EXPECT_EQ(reach.NewDocumentDefault, c.Default) << int(c.SyncWrap);
    }
}

TEST(DocumentRulesTest, SaveDialogEncodingsAndPaneLooks)
{
    const std::vector<TFileEncoding> offered = SaveDialogEncodings();
    // Of the 27 encodings in the mask table, the four checked below are not offered, which leaves
    // 23. The assert comes first because the next checks index into the list.
    ASSERT_EQ(offered.size(), 23u);
    EXPECT_EQ(offered.front(), feUTF16LEBOM);
    EXPECT_EQ(offered[4], feUTF8BOM);
    EXPECT_EQ(offered.back(), feWesternEuropean);
    for (TFileEncoding detectedOnly : {feNone, feUTF16LE, feUTF16BE, feUTF8})
        EXPECT_EQ(std::count(offered.begin(), offered.end(), detectedOnly), 0) << int(detectedOnly);

    // The border follows the tabs. Without tabs the style is 1 whatever the scroll bar setting;
    // with tabs it is 0 for the system scroll bar and 2 otherwise.
    struct Case {
        bool TabVisible, SystemScrollBar;
        uint8_t Style;
        bool Border;
    } cases[] = {{false, false, 1, false}, {false, true, 1, false}, {true, true, 0, true}, {true, false, 2, true}};
    for (const Case& c : cases) {
        const TPaneLook look = PaneLook(c.TabVisible, c.SystemScrollBar);
        EXPECT_EQ(look.ScrollBarStyle, c.Style) << c.TabVisible << c.SystemScrollBar;
        EXPECT_EQ(look.Border, c.Border) << c.TabVisible << c.SystemScrollBar;
    }
}

} // namespace
