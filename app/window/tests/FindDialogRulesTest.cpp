// The find dialogs' window-free rules: the go-to-line entry, the fuzzy-options mapping both ways, the
// initial find text, mask and folder, the first placement and the grip's hit test.
#include "app/window/FindDialogRules.h"

#include <gtest/gtest.h>

namespace {

TEST(FindDialogRules, GoToLineEntry)
{
    struct Case {
        const char* Name;
        String Entry;
        bool Applied;
        // For a refused entry this is 10 again, so the caller's line must be left untouched. The
        // last row would reach 2147483657 and is held at the 32-bit maximum, while the same kind
        // of overflow without a sign is refused.
        int32_t Line; // from line 10
    } cases[] = {
        {"plus moves down", u"+5", true, 15},
        {"minus moves up", u"-3", true, 7},
        {"above the first line gives 1", u"-20", true, 1},
        {"zero gives 1", u"0", true, 1},
        {"a plain number is the line", u"25", true, 25},
        {"beyond the document is the caller's", u"99999", true, 99999},
        {"empty", u"", false, 10},
        {"not a number", u"abc", false, 10},
        {"a sign alone", u"+", false, 10},
        {"spaces", u" 5", false, 10},
        {"hexadecimal is not decimal", u"$10", false, 10},
        {"past 32 bits", u"99999999999", false, 10},
        {"relative past 32 bits stays in range", u"+2147483647", true, 2147483647},
    };
    for (const Case& c : cases) {
        // Set anew for every row, because an accepted entry is written through this variable.
        int32_t line = 10;
        EXPECT_EQ(ApplyGoToLineEntry(c.Entry, line), c.Applied) << c.Name;
        EXPECT_EQ(line, c.Line) << c.Name;
    }
}

// Opens the dialog state from stored options and converts it straight back, as pressing OK without
// a change would. The percent list stands for 66, 75, 80 and 83, the distance list for 1 to 5. A
// value between two items takes the lower one, so 78 shows index 1 and comes back as 75.
TEST(FindDialogRules, FuzzyOptionsMapping)
{
    struct Case {
        const char* Name;
        TFuzzyOptions In;
        int PercentIndex, DistanceIndex;
        // Differs from In where the lists can't show the stored value or where In carries bits
        // without a box: 0x7FFF comes back as 0x40FF, the eight low bits plus 0x4000.
        TFuzzyOptions Out; // what OK stores unchanged
    } cases[] = {
        {"the defaults", {0x403F, 66, 3}, 0, 2, {0x403F, 66, 3}},
        {"78 per cent shows 3/4 and stores 75", {0x4000, 78, 2}, 1, 1, {0x4000, 75, 2}},
        {"80 and 83", {0, 80, 1}, 2, 0, {0, 80, 1}},
        {"above 83", {0, 99, 5}, 3, 4, {0, 83, 5}},
        {"distance 9 shows 5", {0, 66, 9}, 0, 4, {0, 66, 5}},
        {"distance 0 shows 1", {0, 66, 0}, 0, 0, {0, 66, 1}},
        {"bits outside the nine are dropped", {0x7FFF, 66, 3}, 0, 2, {0x40FF, 66, 3}},
    };
    for (const Case& c : cases) {
        const TFuzzyDialogState state = FuzzyOptionsToDialog(c.In);
        EXPECT_EQ(state.PercentIndex, c.PercentIndex) << c.Name;
        EXPECT_EQ(state.DistanceIndex, c.DistanceIndex) << c.Name;
        EXPECT_EQ(FuzzyOptionsFromDialog(state), c.Out) << c.Name;
    }
    // Each box stands for its bit; no list selection stores the second item's value.
    TFuzzyDialogState state;
    // The ninth box is bit 0x4000, not 0x0100, and the first is 0x0001, which together give the
    // 0x4001 expected below.
    state.Checked[8] = true;
    state.Checked[0] = true;
    // An index of -1 means that nothing is selected in the list. It must not be used to look up a
    // value; 75 and 2 are stored instead.
    state.PercentIndex = -1;
    state.DistanceIndex = -1;
    EXPECT_EQ(FuzzyOptionsFromDialog(state), (TFuzzyOptions{0x4001, 75, 2}));
}

TEST(FindDialogRules, InitialFindText)
{
    // One string at the length limit and one just past it.
    const String long8000(8000, u'x'), long8001(8001, u'x');
    String lines100, lines101;
    for (int i = 0; i < 100; ++i)
        lines100 += u"a\n";
    // 101 line feeds. The rows append "z" so that the last line feed isn't a final one, which the
    // first row shows is dropped; the counts compared stay 100 and 101.
    lines101 = lines100 + u"\n";
    struct Case {
        const char* Name;
        // Picks the source: 0 tries selection, word, then last value; 1 selection, then last
        // value; 2 the word; 3 the last value; 4 the fixed text. A selection over a limit gives an
        // empty text and doesn't fall through to the last value.
        int Init;
        bool Editor;
        String Selection, Word, Expected;
    } cases[] = {
        {"selection without its final line feed", 0, true, u"abc\n", u"word", u"abc"},
        {"the word without a selection", 0, true, u"", u"word", u"word"},
        {"a blank word gives the last value", 0, true, u"", u"  ", u"last"},
        {"no editor: the last value", 0, false, u"abc", u"word", u"last"},
        {"1 skips the word", 1, true, u"", u"word", u"last"},
        {"2 skips the selection", 2, true, u"abc", u"word", u"word"},
        {"3 the last value", 3, true, u"abc", u"word", u"last"},
        {"4 the fixed text", 4, true, u"abc", u"word", u"fixed"},
        {"other values: empty", 7, true, u"abc", u"word", u""},
        {"8000 characters are kept", 1, true, long8000, u"", long8000},
        {"8001 are not", 1, true, long8001, u"", u""},
        {"100 line feeds are kept", 1, true, lines100 + u"z", u"", lines100 + u"z"},
        {"101 are not", 1, true, lines101 + u"z", u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InitialFindText({c.Init, c.Editor, c.Selection, c.Word, u"last", u"fixed"}), c.Expected) << c.Name;
}

TEST(FindDialogRules, InitialMaskAndFolder)
{
    // Two extensions, so that both the "*." prefix and the ";" between masks are seen.
    const std::vector<String> modeExtensions{u"txt", u"log"};
    struct Case {
        const char* Name;
        // With 0 a mode that has no extensions gives an empty mask, yet a results document or no
        // document gives the last value. With 1 only a dot in the file name counts: in "C:\a.d\b"
        // the dot belongs to the folder, so the mask is "*".
        TInitialFindMask In;
        String Expected;
    } cases[] = {
        {"the mode's extensions", {0, true, false, modeExtensions, u"C:\\a\\b.txt", u"last", u"fixed"}, u"*.txt;*.log"},
        {"a mode without extensions", {0, true, false, {}, u"C:\\a\\b.txt", u"last", u"fixed"}, u""},
        {"a results document", {0, true, true, modeExtensions, u"", u"last", u"fixed"}, u"last"},
        {"no document", {0, false, false, {}, u"", u"last", u"fixed"}, u"last"},
        {"the extension", {1, true, false, {}, u"C:\\a\\b.txt", u"last", u"fixed"}, u"*.txt"},
        {"no extension", {1, true, false, {}, u"C:\\a.d\\b", u"last", u"fixed"}, u"*"},
        {"an untitled document", {1, true, false, {}, u"", u"last", u"fixed"}, u"last"},
        {"the file name", {2, true, false, {}, u"C:\\a\\b.txt", u"last", u"fixed"}, u"b.txt"},
        {"3 the last value", {3, true, false, {}, u"C:\\a\\b.txt", u"last", u"fixed"}, u"last"},
        {"4 the fixed text", {4, true, false, {}, u"C:\\a\\b.txt", u"last", u"fixed"}, u"fixed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InitialFindMask(c.In), c.Expected) << c.Name;
    // The document's folder keeps its trailing backslash. Without a document, 0 falls back to the
    // last value, and a number past 2 gives an empty folder.
    EXPECT_EQ(InitialFindDir(0, u"C:\\a\\b.txt", u"last", u"fixed"), u"C:\\a\\");
    EXPECT_EQ(InitialFindDir(0, u"", u"last", u"fixed"), u"last");
    EXPECT_EQ(InitialFindDir(1, u"C:\\a\\b.txt", u"last", u"fixed"), u"last");
    EXPECT_EQ(InitialFindDir(2, u"C:\\a\\b.txt", u"last", u"fixed"), u"fixed");
    EXPECT_EQ(InitialFindDir(3, u"C:\\a\\b.txt", u"last", u"fixed"), u"");
}

TEST(FindDialogRules, PlacementAndGrip)
{
    const TDialogRect owner{100, 100, 800, 600};
    // Left is 100 + (800 - 400) / 2 = 300 and top is 100 + (600 - 200) / 2 = 300.
    EXPECT_EQ(CentredDialog(&owner, 1280, 1024, 400, 200, 0, 0), (TDialogRect{300, 300, 400, 200}));
    // Without an owner the desktop size is used: (1280 - 400) / 2 = 440 and (1024 - 200) / 2 =
    // 412.
    EXPECT_EQ(CentredDialog(nullptr, 1280, 1024, 400, 200, 0, 0), (TDialogRect{440, 412, 400, 200}));
    // Centring on this owner would give -650 and -350, and both are raised to 0.
    const TDialogRect small{-500, -300, 100, 100};
    EXPECT_EQ(CentredDialog(&small, 1280, 1024, 400, 200, 0, 0), (TDialogRect{0, 0, 400, 200}))
        << "not above or left of the desktop";
    const TDialogRect work{0, 0, 1280, 984};
    // The right edge would be at 1600 and the bottom at 1100, so the dialog moves back to 1280 -
    // 400 = 880 and 984 - 200 = 784, keeping its size.
    EXPECT_EQ(InsideWorkArea({1200, 900, 400, 200}, work), (TDialogRect{880, 784, 400, 200}));
    // Moving back alone would give -720 and -1016, so the left and top limits have to be applied
    // last.
    EXPECT_EQ(InsideWorkArea({10, 10, 2000, 2000}, work), (TDialogRect{0, 0, 2000, 2000}))
        << "larger than the work area: at its left and top";
    // The numbers are the WM_NCHITTEST results: 1 client, 11 right, 12 top, 15 bottom, 17 bottom
    // right, 18 a border that doesn't size.
    struct Hit {
        int Inherited;
        bool Extended, InGrip;
        int Expected;
    } hits[] = {
        {17, false, true, 11},  // the grip sizes horizontally
        {12, false, false, 18}, // top edge: no sizing
        {15, false, false, 18}, // bottom edge
        {11, false, false, 11}, // right edge sizes
        {1, false, false, 1},   // client
        {15, true, false, 15},  // extended: the system's answer
        {17, true, true, 17},
    };
    for (const Hit& h : hits)
        EXPECT_EQ(FindDialogHitTest(h.Inherited, h.Extended, h.InGrip), h.Expected) << h.Inherited << h.Extended;
}

TEST(FindDialogRulesTest, ADialogOverTheFoundTextMovesOffIt)
{
    const TDialogRect work{0, 0, 1280, 984};
    // Only the top changes in these rows. A gap of 8 is kept: below the text 150 + 18 + 8 = 176,
    // above it 850 - 200 - 8 = 642. With a height of 900 neither side fits: below text at 300 the
    // top would be 326 and is pulled up to 984 - 900 = 84; above text at 700 it would be -208 and
    // becomes 0.
    const struct {
        const char* What;
        TDialogRect Dialog, Found, Expected;
    } cases[] = {
        {"clear of the text: stays", {100, 100, 400, 200}, {600, 150, 80, 18}, {100, 100, 400, 200}},
        {"beside the row: stays", {100, 100, 400, 200}, {500, 150, 80, 18}, {100, 100, 400, 200}},
        {"touching edges do not cover", {100, 100, 400, 200}, {200, 300, 80, 18}, {100, 100, 400, 200}},
        {"covering: just below the text", {100, 100, 400, 200}, {200, 150, 80, 18}, {100, 176, 400, 200}},
        {"no room below: just above", {100, 700, 400, 200}, {200, 850, 80, 18}, {100, 642, 400, 200}},
        {"room on neither side: the larger one, inside the work area", {100, 100, 400, 900}, {200, 300, 80, 18},
         {100, 84, 400, 900}},
        {"near the top: the larger side is above", {100, 100, 400, 900}, {200, 700, 80, 18}, {100, 0, 400, 900}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DialogOffFoundText(c.Dialog, c.Found, work), c.Expected) << c.What;
}

} // namespace
