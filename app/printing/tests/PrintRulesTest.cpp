// The header and footer tokens, the paper table, the preview's zoom and the dialog's rules.
#include "app/printing/HeaderFooter.h"
#include "app/printing/PaperTable.h"
#include "app/printing/PreviewZoom.h"
#include "app/printing/PrintRules.h"

#include <gtest/gtest.h>

TEST(PrintHeaderFooter, TokensEscapesAndEndings)
{
    THeaderFooterValues v;
    v.PageCount = 3;
    v.CurrentPage = 2;
    v.FileName = u"C:\\docs\\memo.txt";
    int dates = 0;
    // Date and Time are functions, so an expansion can call them just when it meets their token.
    // One of the ten rows holds &d, so a count of 1 also shows that the others did not ask.
    v.Date = [&] { ++dates; return String(u"2026/12/15"); };
    v.Time = [] { return String(u"3:04:05"); };
    // Edge rows: && gives one &; an unknown token such as &x, or &P since case counts, loses its &
    // and keeps its letter; a & at the end is dropped.
    const struct {
        const char16_t *text, *expected;
    } cases[] = {
        {u"&p/&a ページ", u"2/3 ページ"},
        {u"&f", u"memo.txt"},
        {u"&n", u"C:\\docs\\memo.txt"},
        {u"&d &t", u"2026/12/15 3:04:05"},
        {u"a&&b", u"a&b"},
        {u"&x&P", u"xP"},
        {u"end&", u"end"},
        {u"&", u""},
        {u"", u""},
        {u"no tokens", u"no tokens"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandHeaderFooter(c.text, v), c.expected) << StringToUtf8(c.text);
    EXPECT_EQ(dates, 1); // read once per token
}

TEST(PrintPaperTable, KindsAndDriverSizes)
{
    EXPECT_EQ(String(FindPaperKind(9)->Name), u"DMPAPER_A4");
    EXPECT_EQ(FindPaperKind(9)->Width, 210);
    EXPECT_EQ(FindPaperKind(9)->Height, 297);
    EXPECT_EQ(FindPaperKind(1)->Width, 216);
    EXPECT_EQ(FindPaperKind(1)->Height, 279);
    EXPECT_EQ(FindPaperKind(4)->Width, 432);
    EXPECT_EQ(String(FindPaperKind(43)->Name), u"DMPAPER_JAPANESE_POSTCARD");
    EXPECT_EQ(String(FindPaperKind(68)->Name), u"DMPAPER_A3_EXTRA_TRANSVERSE");
    EXPECT_EQ(FindPaperKind(48)->Width, 100);
    // Kinds 1 and 68 are found above, while 0 and 69 just outside give null, so a caller must test
    // the pointer before reading a size.
    EXPECT_EQ(FindPaperKind(0), nullptr);
    EXPECT_EQ(FindPaperKind(69), nullptr);
    // Tenths of a millimetre are rounded to whole ones: 215.9 gives 216 and 279.4 gives 279, as
    // the table has for kind 1. The half in 297.5 goes up to 298.
    EXPECT_EQ(PaperSizeFromTenths({2159, 2794}), (TPoint{216, 279}));
    EXPECT_EQ(PaperSizeFromTenths({2100, 2970}), (TPoint{210, 297}));
    EXPECT_EQ(PaperSizeFromTenths({2104, 2975}), (TPoint{210, 298}));
}

TEST(PrintPreviewZoom, StepsBothWays)
{
    std::vector<int> in, out;
    // The value is pushed before the step, so the start comes first. The count ends the loop,
    // because a step in from 500 returns 500 again.
    for (int z = 75; in.size() < 6; z = ZoomInStep(z))
        in.push_back(z);
    EXPECT_EQ(in, (std::vector<int>{75, 100, 150, 200, 500, 500}));
    for (int z = 500; out.size() < 8; z = ZoomOutStep(z))
        out.push_back(z);
    EXPECT_EQ(out, (std::vector<int>{500, 200, 150, 100, 75, 50, 25, 25}));
    // A computed zoom snaps to the next listed level.
    EXPECT_EQ(ZoomInStep(63), 75);
    EXPECT_EQ(ZoomOutStep(63), 50);
    EXPECT_EQ(ZoomInStep(10), 25);
    EXPECT_EQ(ZoomOutStep(900), 500);
}

TEST(PrintPreviewZoom, FitsAndPlacement)
{
    // The paper is the page plus its offsets: 4800 + 100 + 100 = 5000 wide and 7000 high in
    // printer units. At 0.16 screen pixels per unit, 100 % gives 800 x 1120.
    TPreviewPaper p;
    p.PageWidth = 4800;
    p.PageHeight = 6800;
    p.Offsets = {100, 100, 100, 100};
    p.ScreenToPrinter = 96.0 / 600;
    // 100 % is the paper's real size on the screen.
    EXPECT_EQ(ComputeZoom(0, 100, p, {600, 400}, 17, 17).Image, (TSize{800, 1120}));
    // Whole page in a tall box fits the width, in a wide box the height.
    const TZoomResult wide = ComputeZoom(1, 75, p, {1000, 500}, 17, 17);
    EXPECT_EQ(wide.Image, (TSize{345 - 32, 483 - 32})); // d = 483, width = Round(483 x 5000 / 7000) - 32
    EXPECT_EQ(wide.Zoom, 39);                           // Round(313 x 100 / 0.16 / 5000)
    // Mode 2 fits the width alone: 600 - 17 = 583, height Round(583 x 7000 / 5000) = 816, then 32
    // off both, even though 784 is taller than the box.
    const TZoomResult width = ComputeZoom(2, 75, p, {600, 400}, 17, 17);
    EXPECT_EQ(width.Image, (TSize{583 - 32, 816 - 32}));
    // No page height: the whole-page fit changes nothing.
    TPreviewPaper empty;
    EXPECT_FALSE(ComputeZoom(1, 75, empty, {600, 400}, 17, 17).Changed);
    EXPECT_EQ(PageInPicture(p, 500, 700), (TRect{10, 10, 490, 690}));
    EXPECT_EQ(CenterOffset(500, 300), 100);
    // Half of the spare 10 pixels would be 5, but the offset does not go below 16.
    EXPECT_EQ(CenterOffset(500, 490), 16);
}

TEST(PrintPreviewBars, ToolBarClassFollowsTheWindowsSizeAndTheDpi)
{
    // Sizes that are not fixed go up one class at 144 DPI and two at 192, with 143 and 191 still
    // below the step. Fixed ones ignore the DPI and are clamped, 9 to 3 and -1 to 0.
    struct Case {
        int Size;
        bool Fixed;
        int Dpi;
        int Class;
    } cases[] = {
        {0, false, 96, 0},   {0, false, 143, 0}, {0, false, 144, 1}, {0, false, 192, 2}, {0, false, 288, 3},
        {1, false, 96, 1},   {1, false, 144, 2}, {1, false, 192, 3}, {2, false, 120, 2}, {2, false, 144, 3},
        {3, false, 96, 3},   {7, false, 191, 1}, // an unknown size grows from small
        {0, true, 288, 0},   {1, true, 192, 1},  {2, true, 96, 2},   {9, true, 96, 3}, {-1, true, 96, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewToolBarClass(c.Size, c.Fixed, c.Dpi), c.Class) << c.Size << " " << c.Fixed << " " << c.Dpi;
    EXPECT_EQ(PreviewButtonSize(0), (TSize{23, 22}));
    EXPECT_EQ(PreviewButtonSize(1), (TSize{31, 30}));
    EXPECT_EQ(PreviewButtonSize(2), (TSize{39, 38}));
    EXPECT_EQ(PreviewButtonSize(3), (TSize{53, 54}));
}

TEST(PrintPreviewPlacement, MonitorMoveAndWorkArea)
{
    const TRect left{0, 0, 1280, 1024}, right{1280, 0, 3200, 1080}, lower{-800, 1024, 0, 1624};
    // The offset from the origin of From is carried over to To. Third row: 100 - 1280 - 800 =
    // -1980 and 500 + 1024 = 1524; the bottom at 2024 passes 1624, so top becomes 1124. Left may
    // stay beyond the monitor's left edge of -800.
    struct Case {
        const char* Name;
        TRect Window, From, To, Expected;
    } cases[] = {
        {"same offset on the right monitor", {100, 50, 700, 450}, left, right, {1380, 50, 1980, 450}},
        {"pulled back from the right edge", {2400, 50, 2900, 450}, right, left, {780, 50, 1280, 450}},
        {"pulled back from the bottom edge", {100, 500, 600, 1000}, right, lower, {-1980, 1124, -1480, 1624}},
        {"back to the left monitor", {1300, 10, 1900, 410}, right, left, {20, 10, 620, 410}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveToMonitor(c.Window, c.From, c.To), c.Expected) << c.Name;
    // Larger than the work area: shrunk to it; outside it: moved in.
    const TRect work{0, 0, 1280, 984};
    EXPECT_EQ(FitInWorkArea({-50, 20, 1450, 1200}, work), (TRect{0, 0, 1280, 984}));
    EXPECT_EQ(FitInWorkArea({1000, 900, 1600, 1300}, work), (TRect{680, 584, 1280, 984}));
    EXPECT_EQ(FitInWorkArea({10, 20, 610, 420}, work), (TRect{10, 20, 610, 420}));
}

// A preview with no saved placement opens tall enough to show a page (not at its 651 x 400 design
// size), about the place it was centred, inside the work area.
TEST(PrintPreviewPlacement, FirstBoundsShowAPage)
{
    // Height is nine tenths of the work area, width four fifths of that but at least the window's
    // own. First row: 984 gives 885 and 708; half the growth, 28 and 242, moves 315 to 287 and 292
    // to 50. On the low screen 684 gives 547, so 651 stays.
    struct Case {
        const char* Name;
        TRect Window, Work, Expected;
    } cases[] = {
        {"1280 x 1024 screen with a task bar", {315, 292, 966, 692}, {0, 0, 1280, 984}, {287, 50, 995, 935}},
        {"a wide screen keeps the page's proportion", {635, 340, 1286, 740}, {0, 0, 1920, 1040}, {587, 72, 1335, 1008}},
        {"a low screen keeps at least the design width", {315, 200, 966, 600}, {0, 0, 1280, 760}, {315, 58, 966, 742}},
        {"near an edge: inside the work area", {0, 0, 651, 400}, {0, 0, 1280, 984}, {0, 0, 708, 885}},
        {"a second monitor's work area", {1600, 300, 2251, 700}, {1280, 0, 3200, 1040}, {1552, 32, 2300, 968}},
    };
    for (const Case& c : cases) {
        const TRect r = FirstPreviewBounds(c.Window, c.Work);
        EXPECT_EQ(r, c.Expected) << c.Name << ": " << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height();
    }
}

TEST(PrintDialogRules, SelectionLinesAndPageRange)
{
    // Line 3 column 5 to line 7 column 0 prints lines 3 to 6, numbered from 3 (from 1 with LineColumnView).
    const TLineRange r = SelectionLineRange({4, 2}, {0, 6}, false);
    EXPECT_EQ(r.FirstLine, 3);
    EXPECT_EQ(r.LastLine, 6);
    EXPECT_EQ(r.FirstLineNumber, 3);
    EXPECT_EQ(SelectionLineRange({0, 6}, {4, 2}, true).FirstLineNumber, 1);
    EXPECT_EQ(SelectionLineRange({0, 6}, {4, 2}, true).LastLine, 6); // backwards selection
    EXPECT_EQ(SelectionLineRange({0, 4}, {3, 4}, false).LastLine, 5);   // within one line
    EXPECT_EQ(SelectionLineRange({2, 4}, {1, 6}, false).LastLine, 7);
    int from = 1, to = 20;
    FromPageChanged(40, to);
    EXPECT_EQ(to, 40);
    // The assignment yields from itself, which the call lowers to 10 so that the first page does
    // not lie after the last. The call above raises to for the same reason.
    ToPageChanged(from = 30, 10);
    EXPECT_EQ(from, 10);
    EXPECT_EQ(TokenOfMenuCaption(HeaderFooterTokenItems[0]), u"&f");
    EXPECT_EQ(TokenOfMenuCaption(HeaderFooterTokenItems[4]), u"&a");
}
