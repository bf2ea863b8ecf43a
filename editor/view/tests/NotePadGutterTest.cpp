// The gutter, the ruler and the background picture, checked on the back buffer; and a screenshot of a
// view with line numbers, ruler, bookmarks, change marks and a picture.
#include "NotePadFixture.h"

#include "editor/view/ScrollBarSlots.h"
#include "framework/Graphic.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Puts a view into a known state, repaints it and checks single pixels or counts of one colour in
// its back buffer. Apply sets the options and lays out, Repaint fills the buffer, and BackPixel,
// Count and Strip look at it, so a change of text, caret or options shows only after another
// Repaint. The parts under test get pure colours that the text does not use, and the classic
// ruler's digits are compared with the shared masks. The closing scene checks a scroll bar marker
// instead of pixels. Colours are $00BBGGRR, so Red is 0x0000FF.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF;

class NotePadGutterTest : public NotePadFixture {
protected:
    // Counts displayed rows from the top of the window, so it fits only while the view is not
    // scrolled vertically.
    int RowTop(int r) const { return r * View->LineHeight() + View->HeaderHeight(); }
    // Counts exact matches only: blended edge pixels are left out, which is why the tests ask for
    // a handful of pixels and not for a glyph's full area. Parts of r outside the buffer give
    // clNone and add nothing for a real colour.
    int Count(const TRect& r, TColor color) const
    {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += BackPixel(x, y) == color;
        return n;
    }
    // The gutter beside one row. It is two pixels wider than LineNumberWidth, so its last column
    // is LineNumberWidth() + 1.
    TRect Strip(int row) const { return {0, RowTop(row), View->LineNumberWidth() + 2, RowTop(row) + View->LineHeight()}; }
    // PaintNow does nothing while the window has no update region, so the whole view is marked
    // first.
    void Repaint()
    {
        View->Invalidate();
        PaintNow();
    }
};

TEST_F(NotePadGutterTest, NumbersForLogicalLinesAndNoneOnContinuationRows)
{
    // Only the numbers are red; the text keeps its default colour and cannot add to the counts.
    Apply([](TNotePadOptions& o) { o.LineNumbers.ForeColor = Red; });
    View->SetWrapMode(TWrapMode::Columns);
    View->SetMaxLineLength(10);
    // At 10 columns the 15 letters fill row 0 and put five on row 1; "b" is row 2, and row 3 has
    // no line.
    View->SetText(String(15, u'a') + u"\nb");
    Layout();
    Repaint();
    EXPECT_GT(Count(Strip(0), Red), 5) << "line 1";
    EXPECT_EQ(Count(Strip(1), Red), 0) << "its continuation row";
    EXPECT_GT(Count(Strip(2), Red), 5) << "line 2";
    EXPECT_EQ(Count(Strip(3), Red), 0) << "no line";

    Apply([](TNotePadOptions& o) {
        o.LineNumbers.ForeColor = Red;
        o.LineColumnView = true;
    });
    View->SetWrapMode(TWrapMode::Columns);
    View->SetMaxLineLength(10);
    Layout();
    Repaint();
    EXPECT_GT(Count(Strip(1), Red), 5) << "every row is numbered";
}

TEST_F(NotePadGutterTest, BookmarksAndChangesFillTheStripOrTheBar)
{
    Apply([](TNotePadOptions& o) {
        o.Bookmark.BackColor = Green;
        // Without a colour for changed lines, the strip can be green only because of the bookmark.
        o.ChangedLineNumbers.BackColor = clNone;
    });
    View->SetText(u"one\ntwo\nthree");
    Layout();
    // Starts from lines that count as unchanged, so that only the later insertions mark a line.
    View->Strings().ClearChanges();
    View->AddBookmark(1);
    Repaint();
    EXPECT_EQ(BackPixel(1, RowTop(1) + 1), Green);
    EXPECT_EQ(BackPixel(View->LineNumberWidth() + 1, RowTop(1) + 1), Green) << "the whole strip";
    EXPECT_NE(BackPixel(1, RowTop(0) + 1), Green);

    // Hidden line numbers: half a column at the left edge.
    Apply([](TNotePadOptions& o) {
        o.Bookmark.BackColor = Green;
        o.ShowLineNumbers = false;
        o.ShowChanged = true;
        o.IndicatorModified.BackColor = Red;
    });
    Repaint();
    // With 8 pixel columns the bar is 4 wide: x = 3 is inside it and x = 5 is outside.
    const int half = View->ColumnWidth() / 2;
    EXPECT_EQ(BackPixel(half - 1, RowTop(1) + 1), Green);
    EXPECT_NE(BackPixel(half + 1, RowTop(1) + 1), Green);

    // A change on the bookmarked line: its indicator is blended with the bookmark.
    View->Select(View->Strings().GetItem(1)->Offset, 0);
    View->InsertText(u"x");
    Repaint();
    const TColor mixed = BackPixel(half - 1, RowTop(1) + 1);
    EXPECT_NE(mixed, Green);
    EXPECT_NE(mixed, Red);
    // The offset is read after the first insertion, which moved the start of this line by one
    // character.
    View->Select(View->Strings().GetItem(2)->Offset, 0);
    View->InsertText(u"x");
    Repaint();
    EXPECT_EQ(BackPixel(half - 1, RowTop(2) + 1), Red) << "unblended without a bookmark";

    // Line numbers shown: a changed, bookmarked line's strip shows the blend of both colours.
    Apply([](TNotePadOptions& o) {
        o.Bookmark.BackColor = Green;
        o.ChangedLineNumbers.BackColor = Red;
    });
    Repaint();
    // This column lies to the right of the width kept for the numbers, so a digit does not cover
    // the strip's colour here.
    const TColor strip = BackPixel(View->LineNumberWidth(), RowTop(1) + 1);
    EXPECT_NE(strip, Green);
    EXPECT_NE(strip, Red);
    EXPECT_EQ(BackPixel(View->LineNumberWidth(), RowTop(2) + 1), Red) << "changed only";
    EXPECT_EQ(BackPixel(View->LineNumberWidth(), RowTop(0) + 1), White) << "neither";
}

TEST_F(NotePadGutterTest, RelativeNumbersLeftAlignTheCaretsOwnLine)
{
    Apply([](TNotePadOptions& o) {
        o.LineNumbers.ForeColor = Red;
        o.LineNumbersType = 1;
    });
    View->SetText(u"a\nb\nc\nd\ne");
    Layout();
    // The caret goes to the third of five lines, so row 0 shows a distance while row 2 is the
    // caret's own.
    View->Select(View->Strings().GetItem(2)->Offset, 0);
    Repaint();
    // The outer loop runs over x, so the first hit is the leftmost red column whatever its height.
    // A strip without red gives -1.
    auto leftmostRed = [&](int row) {
        const TRect r = Strip(row);
        for (int x = r.Left; x < r.Right; ++x)
            for (int y = r.Top; y < r.Bottom; ++y)
                if (BackPixel(x, y) == Red)
                    return x;
        return -1;
    };
    const int caretRow = leftmostRed(2), other = leftmostRed(0);
    // Needed before the comparison: a missing number on the caret's row would give -1, which is
    // less than any column.
    ASSERT_GE(caretRow, 0);
    ASSERT_GE(other, 0);
    EXPECT_LT(caretRow, other) << "the caret's line is left-aligned, the distances right-aligned";
}

TEST_F(NotePadGutterTest, VerticalWritingPutsTheNumbersAtTheTopOfEachColumn)
{
    Apply([](TNotePadOptions& o) { o.LineNumbers.ForeColor = Red; });
    View->SetVertical(true);
    View->SetText(u"縦書き\n二行目");
    Layout();
    Repaint();
    // In vertical writing the header is a band at the right edge and the columns run leftwards
    // from it. The first text column therefore ends at width - y, and the numbers lie above
    // TextLeft.
    const int width = View->ClientWidth(), y = View->HeaderHeight();
    const TRect firstColumnTop{width - y - View->LineHeight(), 0, width - y, View->TextLeft()};
    EXPECT_GT(Count(firstColumnTop, Red), 5);
    const TRect below{width - y - View->LineHeight(), View->TextLeft() + 1, width - y, View->ClientHeight()};
    EXPECT_EQ(Count(below, Red), 0);
}

// Digit 0 of the classic ruler: the mask row 1 is $C7 (11000111): ink in the cell's columns 2 to 4.
TEST_F(NotePadGutterTest, ClassicRulerDigitsMatchTheGlyphMasks)
{
    Apply([](TNotePadOptions& o) {
        o.Ruler.ForeColor = Red;
        o.Ruler.BackColor = White;
    });
    ASSERT_TRUE(View->IsClassicRuler());
    View->SetText(String(40, u'a'));
    Layout();
    View->Select(33, 0); // the caret column's band away from the numbers checked
    Repaint();
    const TNotePadSharedBitmaps& shared = *NotePadSharedBitmaps();
    // A black mask pixel stands for ink. Reading one of its three bytes is enough, as the mask is
    // compared only as ink or paper.
    auto maskInk = [&](int x, int y) {
        auto* p = static_cast<const uint8_t*>(shared.RulerMaskH.ScanLine(y)) + 3 * x;
        return p[0] == 0;
    };
    const int X0 = View->TextLeft();
    const int tenth = X0 + 10 * View->ColumnWidth(); // "10": digit 1 (4 wide), then digit 0
    int checked = 0;
    for (int y = 0; y < 9; ++y) {
        // In the mask strip digit 0 takes x 0 to 5 and digit 1 starts at x 6. On screen the "1"
        // begins one pixel after the column's edge and the "0" four pixels later, at tenth + 5.
        for (int dx = 0; dx < 4; ++dx, ++checked)
            EXPECT_EQ(BackPixel(tenth + 1 + dx, y) == Red, maskInk(6 + dx, y)) << "digit 1 at " << dx << "," << y;
        for (int dx = 0; dx < 6; ++dx, ++checked)
            EXPECT_EQ(BackPixel(tenth + 5 + dx, y) == Red, maskInk(dx, y)) << "digit 0 at " << dx << "," << y;
    }
    // Nine rows of 4 + 6 pixels.
    EXPECT_EQ(checked, 90);
    // Checks the mask itself, so that the comparison above cannot pass with an empty or shifted
    // one.
    EXPECT_TRUE(maskInk(2, 1) && maskInk(3, 1) && maskInk(4, 1) && !maskInk(1, 1) && !maskInk(5, 1));
    // Ticks: a long one at column 5, a short one at column 1, a full one at column 0.
    const int H = View->GetRulerHeight();
    // Ticks rise from the ruler's lower edge: the one at column 5 is six pixels high, so H - 6 is
    // red and H - 7 is not. The one at column 1 is four high.
    EXPECT_EQ(BackPixel(X0 + 5 * View->ColumnWidth(), H - 6), Red);
    EXPECT_NE(BackPixel(X0 + 5 * View->ColumnWidth(), H - 7), Red);
    EXPECT_EQ(BackPixel(X0 + View->ColumnWidth(), H - 4), Red);
    EXPECT_NE(BackPixel(X0 + View->ColumnWidth(), H - 5), Red);
    // The caret's column is inverted: white paper becomes black.
    const int caretX0 = View->Strings().ColToX(33, 0) + View->LineNumberWidth() + 8;
    EXPECT_EQ(BackPixel(caretX0 + 1, 2), 0x000000);

    // Inverted colours with the default ruler colours: the digits in the inverse of the text colour.
    Apply([](TNotePadOptions& o) {
        o.InvertColor = true;
        o.General = TColorItem{Red, White};
    });
    View->Select(33, 0);
    Repaint();
    // Each inverse is 0xFFFFFF minus the colour: 0xFFFFFF - 0x0000FF = 0xFFFF00 for the red, and 0
    // for the white.
    const TColor ink = 0xFFFF00, paper = 0x000000; // inverse red and inverse white
    // Row 1 of digit 0 has ink in its columns 2 to 4, so offset 2 shows the ink colour and offset
    // 1 the paper.
    EXPECT_EQ(BackPixel(tenth + 5 + 2, 1), ink);
    EXPECT_EQ(BackPixel(tenth + 5 + 1, 1), paper);
}

TEST_F(NotePadGutterTest, TheVerticalClassicRulerRunsDownTheRightEdgeWithTurnedDigits)
{
    Apply([](TNotePadOptions& o) {
        o.Ruler.ForeColor = Red;
        o.Ruler.BackColor = White;
    });
    View->SetVertical(true);
    View->SetText(String(40, u'a'));
    Layout();
    View->Select(33, 0);
    Repaint();
    ASSERT_TRUE(View->IsClassicRuler());
    const TNotePadSharedBitmaps& shared = *NotePadSharedBitmaps();
    auto maskInk = [&](int x, int y) {
        auto* p = static_cast<const uint8_t*>(shared.RulerMaskV.ScanLine(y)) + 3 * x;
        return p[0] == 0;
    };
    // The ruler's digits take the last nine pixels of the width. A turned digit is 9 wide and 6
    // high, and it starts one pixel below the column's edge, as it starts one pixel to the right
    // in the horizontal ruler.
    const int right = View->ClientWidth(), top = View->TextLeft() + 1; // the digit 0 of column 0
    int ink = 0;
    for (int dy = 0; dy < 6; ++dy)
        for (int dx = 0; dx < 9; ++dx) {
            EXPECT_EQ(BackPixel(right - 9 + dx, top + dy) == Red, maskInk(dx, dy)) << dx << "," << dy;
            ink += maskInk(dx, dy);
        }
    // Makes sure that the match was with a real glyph and not between two blank areas.
    EXPECT_GT(ink, 10);
}

TEST_F(NotePadGutterTest, TheLineHeightRulerWritesTextDigitsAndDecorationsCanHide)
{
    Apply([](TNotePadOptions& o) {
        o.UseClassicRuler = false;
        o.Ruler.ForeColor = Red;
        o.LineNumbers.ForeColor = Red;
    });
    View->SetText(u"text");
    Layout();
    Repaint();
    EXPECT_EQ(View->GetRulerHeight(), View->LineHeight());
    // The digit is looked for two pixels in from the column's edge, and the ruler's last pixel row
    // is left out.
    const int X0 = View->TextLeft(), W = View->ColumnWidth();
    EXPECT_GT(Count({X0 + 2, 0, X0 + 2 + W, View->LineHeight() - 1}, Red), 5) << "the digit 0 as text";
    EXPECT_GT(Count(Strip(0), Red), 5);

    // Decorations hidden: with HideRuler and HideLineNumbers (the defaults) neither shows.
    View->SetShowDecorations(false);
    Repaint();
    EXPECT_EQ(Count({0, 0, View->ClientWidth(), View->LineHeight() - 1}, Red), 0);
    EXPECT_EQ(Count(Strip(0), Red), 0);
}

TEST_F(NotePadGutterTest, ScrollingByAColumnMovesTheRulerNumbers)
{
    Apply([](TNotePadOptions& o) {
        o.Ruler.ForeColor = Red;
        o.Ruler.BackColor = White;
    });
    // 300 columns of 8 pixels are 2400, far wider than the 400 pixel view, so there is room to
    // scroll.
    View->SetText(String(300, u'a'));
    Layout();
    // With the caret at column 0 that column of the ruler is drawn inverted; the last check relies
    // on it having moved away.
    View->Select(0, 0);
    Repaint();
    const int X0 = View->TextLeft(), W = View->ColumnWidth();
    // The "10" at column 10 moves one column left when the view scrolls by one column.
    const int before = Count({X0 + 10 * W + 1, 0, X0 + 10 * W + 11, 9}, Red);
    EXPECT_GT(before, 10);
    View->SetScrollX(W);
    Repaint();
    // The same 10 by 9 pixel window, 4 + 6 pixels of digits, one column further left must hold
    // exactly as much ink.
    EXPECT_EQ(Count({X0 + 9 * W + 1, 0, X0 + 9 * W + 11, 9}, Red), before);
    EXPECT_EQ(BackPixel(X0 + 1, 2), White) << "the caret's column has scrolled under the gutter";
}

TEST_F(NotePadGutterTest, TheBackgroundPictureAtItsOpacity)
{
    TBitmapGraphic picture;
    picture.Bitmap().SetSize(30, 30);
    picture.Bitmap().Canvas().Brush().SetColor(Blue);
    picture.Bitmap().Canvas().FillRect({0, 0, 30, 30});
    auto show = [&](int alpha, uint8_t align, int hm, int vm) {
        Apply([&](TNotePadOptions& o) {
            o.Graphic = &picture;
            o.AlphaBlend = alpha;
            o.GraphicAlign = align;
            o.HorzMargin = hm;
            o.VertMargin = vm;
            o.General.BackColor = White;
        });
        // An empty text leaves the picture and the background uncovered at the sampled points.
        View->SetText(u"");
        Layout();
        Repaint();
    };
    show(255, 0, 0, 0);
    EXPECT_EQ(BackPixel(2, 2), Blue) << "under the ruler";
    EXPECT_EQ(BackPixel(2, RowTop(0) + 2), Blue) << "under the gutter";
    EXPECT_EQ(BackPixel(40, 40), White) << "beyond the picture";
    show(0, 0, 0, 0);
    EXPECT_EQ(BackPixel(2, 2), White);
    // At half opacity the result only has to differ from both ends, so the rounding of the blend
    // is left open.
    show(128, 0, 0, 0);
    const TColor half = BackPixel(2, 2);
    EXPECT_NE(half, White);
    EXPECT_NE(half, Blue);

    // Tiling with margins that cancel the picture's size paints (tiles abut) instead of hanging.
    show(255, 5, -30, -45);
    // Margins of -30 and -45 on a 30 pixel tile make steps of 0 and -15, which would never reach
    // the far corner. Blue there shows that the tiles cover the whole view.
    EXPECT_EQ(BackPixel(View->ClientWidth() - 3, View->ClientHeight() - 3), Blue);
    // A margin of 10 gives a pitch of 40: the first tile covers 10 to 39 and the next starts at
    // 50. So 5 is margin, 15 is picture and 45 is the gap.
    show(255, 5, 10, 10);
    EXPECT_EQ(BackPixel(5, 5), White) << "the margin";
    EXPECT_EQ(BackPixel(15, 15), Blue);
    EXPECT_EQ(BackPixel(45, 45), White) << "between tiles";
}

// Set VESK_SHOT_SECONDS to keep the window up for a screenshot taken from outside.
TEST_F(NotePadGutterTest, AScreenshotWithLineNumbersRulerBookmarksChangesAndAPicture)
{
    Host->SetBounds(0, 0, 640, 400);
    View->SetBounds(0, 0, 640, 400);
    TBitmapGraphic picture;
    picture.Bitmap().SetSize(64, 64);
    TCanvas& c = picture.Bitmap().Canvas();
    // Paints a checkerboard of 8 pixel squares; the parity of (x + y) / 8 alternates the two
    // colours along rows and columns.
    for (int y = 0; y < 64; y += 8)
        for (int x = 0; x < 64; x += 8) {
            c.Brush().SetColor(((x + y) / 8) % 2 ? 0xE0A060 : 0x60A0E0);
            c.FillRect({x, y, x + 8, y + 8});
        }
    Apply([&](TNotePadOptions& o) {
        o.Graphic = &picture;
        o.AlphaBlend = 60;
        o.GraphicAlign = 5;
        o.HorzMargin = 16;
        o.VertMargin = 16;
        o.ShowChanged = true;
        o.ChangedLineNumbers.ForeColor = 0x0000C0;
        o.SearchString.BackColor = 0x4DB9F6;
    });
    View->SetText(u"Vesk テキストエディタ\n行番号とルーラー\nブックマークのある行\n"
                  u"変更した行 (changed line)\n保存後に変更した行\nASCII and 日本語 mixed\n"
                  u"検索語: テキスト\nlast line");
    Layout();
    // The freshly set text must not count as changed, or each line would carry a mark.
    View->Strings().ClearChanges();
    View->AddBookmark(2);
    View->Select(View->Strings().GetItem(3)->Offset + 5, 0);
    View->InsertText(u"!");
    // Placed between the two insertions so that they end up in different states: the "!" line was
    // changed before the text was marked unmodified, the "*" line after it.
    View->SetModified(false);
    View->Select(View->Strings().GetItem(4)->Offset + 9, 0);
    View->InsertText(u"*");
    View->SetSearchText(u"テキスト");
    Repaint();
    int slot = 0;
    // Looks for the first scroll bar slot that begins at row 2 or later, since how rows are shared
    // out among slots depends on the row count. Row 2 is the bookmarked line, as nothing wraps
    // here.
    while (ScrollBarSlotFirstRow(slot, View->Strings().GetCount()) < 2)
        ++slot;
    EXPECT_EQ(View->Strings().GetScrollBarMarker(slot), 4) << "the bookmark's slot";
    // Without the variable the test ends here, so ordinary runs do not wait. A value that is not a
    // number reads as 0 seconds.
    if (const char* seconds = std::getenv("VESK_SHOT_SECONDS")) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
        while (std::chrono::steady_clock::now() < until) {
            // Messages are served while waiting so that the window keeps painting, and the short
            // sleep keeps the loop from using a whole processor.
            Application().ProcessMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

} // namespace
