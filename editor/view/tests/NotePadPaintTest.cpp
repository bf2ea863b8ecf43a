// Painting under Wine, checked on the back buffer: the rows of the update region, the bands and
// selections, runs and marks, undecodable characters, vertical writing; and a screenshot of a view.
#include "NotePadFixture.h"

#include "engine/language/NotePadParser.h"
#include "framework/DarkModeState.h"
#include "engine/text/WorkArrays.h"
#include "editor/view/CodePageClasses.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class NotePadPaintTest : public NotePadFixture {
protected:
    // Row r (0-based from the top of the view) in horizontal writing: its top pixel.
    int RowTop(int r) const { return r * View->LineHeight() + View->HeaderHeight(); }
    int TextTop(int r) const { return RowTop(r) + View->LineGap() / 2; }
    // Counts the pixels of a colour in a rectangle of the back buffer.
    int Count(const TRect& r, TColor color) const
    {
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += BackPixel(x, y) == color;
        return n;
    }
};

// Writes what the screen shows of a window as a 24-bit BMP file.
void SaveWindowPicture(HWND wnd, const char* fileName)
{
    RECT r{};
    ::GetWindowRect(wnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    const HDC screen = ::GetDC(nullptr);
    TBitmap picture;
    picture.SetSize(w, h);
    ::BitBlt(picture.Canvas().Handle(), 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::ReleaseDC(nullptr, screen);
    ::GdiFlush();
    const int stride = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = w;
    info.biHeight = -h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biSizeImage = static_cast<DWORD>(stride * h);
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info), sizeof(info));
    for (int y = 0; y < h; ++y)
        out.write(static_cast<const char*>(picture.ScanLine(y)), stride);
}

TEST_F(NotePadPaintTest, AScreenshotOfJapaneseAndAsciiTextWithTabsASelectionAndMarks)
{
    Host->SetBounds(0, 0, 640, 360);
    View->SetBounds(0, 0, 640, 360);
    Apply([](TNotePadOptions& o) {
        o.ShowTabs = true;
        o.ShowDBSpaces = true;
        o.ShowSBSpaces = true;
        o.ShowWrap = true;
        o.ShowIndentGuides = true;
        o.CRLFDifferent = true;
    });
    View->SetText(u"Vesk テキストエディタ\r\n\tタブの後 after a tab\r\n全角\u3000空白 and half spaces\r\n"
                  u"if (x) {\r\n\treturn \"文字列\";\r\n}\r\n日本語とASCIIが混ざった行です。 Mixed line.\r\n"
                  u"\u0007 is BEL\r\nlast line");
    View->SetSelStart(7);
    View->SetSelLength(10);
    PaintNow();
    SaveWindowPicture(Host->Handle(), "NotePadScreenshot.bmp");
    // The selection tints the first row from its eighth character on, and nothing before it.
    const int selectionLeft = View->PosToClient(7, 0).X;
    EXPECT_NE(BackPixel(selectionLeft + 2, RowTop(0) + 1), 0xFFFFFF);
    EXPECT_EQ(BackPixel(selectionLeft - 2, RowTop(0) + 1), 0xFFFFFF);

    // The same in vertical writing, with digit pairs upright.
    Apply([](TNotePadOptions& o) {
        o.ShowTabs = o.ShowDBSpaces = o.ShowSBSpaces = true;
        o.CRLFDifferent = true;
        o.HorzInVert = true;
    });
    View->SetVertical(true);
    View->SetText(u"縦書き 12 月の\t予定\r\n全角\u3000空白 ASCII\r\n三行目");
    View->SetSelStart(4);
    View->SetSelLength(6);
    PaintNow();
    SaveWindowPicture(Host->Handle(), "NotePadScreenshotVertical.bmp");
    const int right = View->ClientWidth() - View->HeaderHeight();
    EXPECT_GT(Count({right - View->LineHeight(), View->TextLeft(), right, View->TextLeft() + 40}, 0x000000), 20)
        << "the first row is the rightmost column";
}

bool Near(TColor a, TColor b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

TEST_F(NotePadPaintTest, OnlyRowsThatMeetTheUpdateRegionRepaint)
{
    Apply();
    View->SetText(u"abc\ndef\nghi\njkl\nmno\npqr");
    PaintNow();
    TCanvas& back = View->BackBuffer().Canvas();
    back.Brush().SetColor(0xFF00FF);
    back.FillRect({0, 0, View->BackBuffer().Width(), View->BackBuffer().Height()});
    View->InvalidateLines(3, -1);
    PaintNow();
    const int right = View->ClientWidth();
    const int h = View->LineHeight();
    EXPECT_EQ(Count({0, RowTop(3), right, RowTop(3) + h}, 0xFF00FF), 0) << "the row of the region";
    EXPECT_EQ(Count({View->TextLeft(), RowTop(2), right, RowTop(2) + h}, 0xFF00FF), (right - View->TextLeft()) * h);
    EXPECT_EQ(Count({View->TextLeft(), RowTop(4), right, RowTop(4) + h}, 0xFF00FF), (right - View->TextLeft()) * h);
    EXPECT_GT(Count({View->TextLeft(), RowTop(3), right, RowTop(3) + h}, 0x000000), 0) << "its text was drawn";
}

TEST_F(NotePadPaintTest, ARowOfALongLineScrolledFarRightShowsTheClassesOfItsWholeParse)
{
    // The rows of a long line are classed only as far as they are painted: a string opened far left of
    // the screen colours what it covers up to the text area's right edge, and the text after its end
    // stays plain, as a parse of the whole row has it, on every row.
    TConfig c;
    c.QuoteSingle = true;
    View->Mode().SetConfig(c);
    Apply([](TNotePadOptions& o) { o.String.BackColor = 0x00FF00; });
    View->SetWrapMode(TWrapMode::None);
    const String row = String(2000, u'x') + u"'" + String(600, u'y') + u"'" + String(4000, u'z');
    View->SetText(row + u"\n" + row + u"\n" + row);
    Layout();
    const int cw = View->ColumnWidth();
    const int columns = (View->ClientWidth() - View->TextLeft()) / cw;
    // Scrolled into the string, and to where it ends near the text area's right edge (its closing
    // quote is column 2601).
    for (const int first : {2300, 2610 - columns}) {
        SCOPED_TRACE(testing::Message() << "first column " << first);
        View->SetScrollX(first * cw);
        View->Invalidate();
        PaintNow();
        const int edge = View->ClientWidth() - cw / 2;
        for (int r = 0; r < 3; ++r) {
            const int y = TextTop(r) + 1;
            EXPECT_EQ(BackPixel(View->TextLeft() + 2, y), 0x00FF00) << "row " << r << ", the string at the left";
            if (first == 2300) {
                EXPECT_EQ(BackPixel(edge, y), 0x00FF00) << "row " << r << ", the string at the right edge";
            } else {
                const int quote = View->PosToClient(2601, r).X;
                ASSERT_LT(quote + 2 * cw, edge);
                EXPECT_EQ(BackPixel(quote + cw / 2, y), 0x00FF00) << "row " << r << ", the closing quote";
                EXPECT_EQ(BackPixel(quote + cw + cw / 2, y), 0xFFFFFF) << "row " << r << ", past the string";
                EXPECT_EQ(BackPixel(edge, y), 0xFFFFFF) << "row " << r << ", at the right edge";
            }
        }
    }
}

TEST_F(NotePadPaintTest, RowsOfALongLineScrolledFarRightPaintAsTheSameRowsFromTheirStart)
{
    // Rows of thousands of units repeat a piece that closes its string and spans whole tab stops: the
    // screen scrolled whole pieces further right shows what it shows near the rows' start, where no
    // unit is passed over, with every kind of cell on it and a string and a selection across the left
    // edge. The piece's one tab stands early, so that the units before the edge are a long stretch
    // that no tab stop puts right again.
    TConfig c;
    c.QuoteSingle = true;
    View->Mode().SetConfig(c);
    Apply([](TNotePadOptions& o) {
        o.String.BackColor = 0x00FF00;
        o.Selection.BackColor = 0x0000FF;
        o.ShowTabs = true;
        o.ShowSBSpaces = true;
        o.ShowDBSpaces = true;
    });
    View->SetWrapMode(TWrapMode::None);
    const int cw = View->ColumnWidth();
    String piece = u"'q\u3042 b\te\u0301\U00020B9F \u3000x\x01y' \U0001F600z\u65E5\u672Cw";
    const auto pieceWidth = [&] {
        View->SetText(piece + piece);
        Layout();
        return View->PosToClient(static_cast<int32_t>(piece.size()), 0).X - View->PosToClient(0, 0).X;
    };
    while (pieceWidth() % (16 * cw) != 0)
        piece += u'p';
    const int width = pieceWidth();
    const int pieces = 100;
    String row;
    for (int i = 0; i < pieces; ++i)
        row += piece;
    View->SetText(row + u"\n" + row + u"\n" + row);
    Layout();
    // The rows' pixels from the text's left edge to the right, with the view scrolled to x.
    const auto rowsAt = [&](int x, int selectionStart) {
        View->SetSelStart(selectionStart);
        View->SetSelLength(6);
        View->SetScrollX(x);
        View->Invalidate();
        PaintNow();
        std::vector<TColor> pixels;
        for (int y = RowTop(0); y < RowTop(3); ++y)
            for (int x2 = View->TextLeft(); x2 < View->ClientWidth(); ++x2)
                pixels.push_back(BackPixel(x2, y));
        return pixels;
    };
    const int32_t farUnit = (pieces - 20) * static_cast<int32_t>(piece.size());
    // The left edge on a piece's start, inside its string and on its wide character.
    for (const int offset : {0, cw, 2 * cw + cw / 2}) {
        SCOPED_TRACE(testing::Message() << "offset " << offset);
        const std::vector<TColor> nearRows = rowsAt(offset, 1);
        ASSERT_NE(std::count(nearRows.begin(), nearRows.end(), TColor(0x00FF00)), 0) << "the string is shown";
        EXPECT_TRUE(rowsAt((pieces - 20) * width + offset, farUnit + 1) == nearRows);
    }
}

TEST_F(NotePadPaintTest, SelectionOverlaysAreFainterInTheSecondPane)
{
    Apply([](TNotePadOptions& o) {
        o.Selection.BackColor = 0x0000FF;
        o.ShowCRLF = false;
    });
    View->SetBounds(0, 0, 400, 200);
    View->SetText(u"ab\ncd");
    View->SetSelStart(0);
    View->SetSelLength(3); // the first line with its line break
    auto second = std::make_unique<TNotePadView>(nullptr);
    second->SetParent(Host.get());
    second->SetBounds(0, 220, 400, 200);
    TNotePadOptions options;
    View->GetOptions(options);
    second->SetOptions(options);
    second->SetPartner(View);
    PaintNow();
    PaintNow(*second);
    // The cell of the line break holds no glyph: only the overlay over the white background.
    const int x = View->PosToClient(2, 0).X + 3, y = TextTop(0) + 2;
    EXPECT_PRED2(Near, BackPixel(x, y), 0x9999FF) << "alpha 102 of red over white in the pane that holds the store";
    EXPECT_PRED2(Near, BackPixel(*second, x, y), 0xCCCCFF) << "alpha 51 in the other pane";
    EXPECT_EQ(BackPixel(View->PosToClient(3, 0).X + 3, y), 0xFFFFFF) << "nothing right of the break's cell";
    second.reset();
}

TEST_F(NotePadPaintTest, WithoutASelectionColourTheSelectionIsInverted)
{
    Apply([](TNotePadOptions& o) {
        o.Selection.BackColor = clNone;
        o.ShowCRLF = false;
    });
    View->SetText(u"ab\ncd");
    View->SetSelLength(3);
    PaintNow();
    EXPECT_EQ(BackPixel(View->PosToClient(2, 0).X + 3, TextTop(0) + 2), 0x000000) << "white inverted";
}

TEST_F(NotePadPaintTest, WhitespaceAndLineEndMarks)
{
    Apply([](TNotePadOptions& o) {
        o.ShowTabs = o.ShowSBSpaces = o.ShowDBSpaces = o.ShowCRLF = o.ShowEOF = true;
        o.Tab.ForeColor = 0x0000FF;
        o.SBSpace.ForeColor = 0x00FF00;
        o.DBSpace.ForeColor = 0xFF0000;
        o.CRLF.ForeColor = 0x00FFFF;
        o.Eof.ForeColor = 0xFF00FF;
    });
    View->SetText(u"a\tb c\u3000d\nx");
    PaintNow();
    const int cw = View->ColumnWidth(); // 8; a tab stop every 32 pixels
    const int T = TextTop(0), H = View->TextHeight();
    const int Y = T + View->Ascent() - View->MarkOffsetY();
    const int h = View->MarkOffsetX(), a = std::max(h / 2, 3), A = std::max(h, 3);
    const int left = View->TextLeft();

    // The tab at column 1 runs to the stop at 32; its chevron ends its first column.
    const int tab = left + cw;
    EXPECT_EQ(BackPixel(tab + cw - 1, Y), 0x0000FF);
    EXPECT_EQ(BackPixel(tab + cw - 1 - (a - 1), Y - (a - 1)), 0x0000FF);
    EXPECT_EQ(BackPixel(tab + cw - 1 - (a - 1), Y + (a - 1)), 0x0000FF);
    EXPECT_EQ(Count({tab + cw, T, left + 32, T + H}, 0x0000FF), 0) << "nothing past the first column";
    // "b" at 32, the space at 40: a bracket in the lowest quarter.
    const int space = left + 40;
    EXPECT_EQ(BackPixel(space + 1, T + H - 2), 0x00FF00);
    EXPECT_EQ(BackPixel(space + 1, T + (H / 4) * 3), 0x00FF00);
    EXPECT_EQ(BackPixel(space + 1, T + (H / 4) * 3 - 2), 0xFFFFFF) << "open at the top";
    // "c" at 48, the full-width space at 56: a box inset by two pixels.
    const int wide = left + 56;
    EXPECT_EQ(BackPixel(wide + 2, T + 2), 0xFF0000);
    EXPECT_EQ(BackPixel(wide + 16 - 2, T + H - 2), 0xFF0000);
    EXPECT_EQ(BackPixel(wide + 8, T + H / 2), 0xFFFFFF) << "a hollow box";
    // "d" at 72 ends the row: the down arrow of a line break after it.
    const int e = left + 80;
    const int Ym = T + View->Ascent() - 2 * View->MarkOffsetY() + View->MarkOffsetY() / 2;
    EXPECT_EQ(BackPixel(e + h + 1, Ym), 0x00FFFF);
    EXPECT_EQ(BackPixel(e + h + 1, Ym + View->MarkOffsetY()), 0x00FFFF) << "the arrow's tip";
    EXPECT_EQ(BackPixel(e + h + 1 - (A - 1), Ym + View->MarkOffsetY() - (A - 1)), 0x00FFFF);
    // The last row: a left arrow one pixel after its text.
    const int T1 = TextTop(1), Y1 = T1 + View->Ascent() - View->MarkOffsetY();
    EXPECT_EQ(BackPixel(left + cw + 1, Y1), 0xFF00FF);
    EXPECT_EQ(BackPixel(left + cw + 2 * h + 1, Y1), 0xFF00FF);
    EXPECT_EQ(BackPixel(left + cw, Y1), 0xFFFFFF);
}

TEST_F(NotePadPaintTest, LineEndMarksFollowTheDocumentsLineEnding)
{
    Apply([](TNotePadOptions& o) {
        o.CRLFDifferent = true;
        o.CRLF.ForeColor = 0x00FFFF;
        o.Eof.ForeColor = 0xFF00FF;
    });
    const int left = View->TextLeft(), cw = View->ColumnWidth();
    const int T = TextTop(0), h = View->MarkOffsetX();
    const int Y = T + View->Ascent() - View->MarkOffsetY();
    const int Ym = T + View->Ascent() - 2 * View->MarkOffsetY() + View->MarkOffsetY() / 2;
    const int e = left + cw; // after "a"
    struct Case {
        const char* Name;
        TLineEnding Ending;
        TPoint Marked, Clear;
    } cases[] = {
        {"CR+LF: a return arrow", leCRLF, {e + 2 * h + 1, Ym}, {e + h + 1, Ym}},
        {"CR: a left arrow", leCR, {e + 1, Y}, {e + 2 * h + 1, Ym}},
        {"LF: a down arrow", leLF, {e + h + 1, Ym}, {e + 2 * h + 1, Ym}},
    };
    for (const Case& c : cases) {
        View->SetText(u"a\nb");
        View->SetLineEnding(c.Ending);
        View->Invalidate();
        PaintNow();
        EXPECT_EQ(BackPixel(c.Marked.X, c.Marked.Y), 0x00FFFF) << c.Name;
        EXPECT_EQ(BackPixel(c.Clear.X, c.Clear.Y), 0xFFFFFF) << c.Name;
    }
    // The last row shows the text "[EOF]" one pixel after its text.
    EXPECT_GT(Count({left + cw + 1, TextTop(1), left + cw + 1 + 5 * cw, TextTop(1) + View->TextHeight()}, 0xFF00FF),
              20);
    EXPECT_EQ(Count({left, TextTop(1), left + cw, TextTop(1) + View->TextHeight()}, 0xFF00FF), 0);
}

TEST_F(NotePadPaintTest, DrawingPrimitives)
{
    Apply();
    TBitmap bitmap;
    bitmap.SetSize(32, 12);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(0xFFFFFF);
    canvas.FillRect({0, 0, 32, 12});
    canvas.Pen().SetColor(0x0000FF);
    View->DrawLine(canvas, 5, 0, 5, 10);
    View->DrawWavyLine(canvas, 10, 2, 22);
    View->DrawWavyLine(canvas, 22, 2, 28);
    ::GdiFlush();
    auto pixel = [&](int x, int y) {
        auto* p = static_cast<const uint8_t*>(bitmap.ScanLine(y)) + 3 * x;
        return p[2] | (p[1] << 8) | (p[0] << 16);
    };
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(pixel(5, y), 0x0000FF) << "line pixel " << y;
    EXPECT_EQ(pixel(5, 10), 0xFFFFFF) << "the end point is not drawn";
    // Offsets 0, 0, 1, 2, 2, 1 below the base line, again from 0 at the second call's start.
    const int offsets[] = {0, 0, 1, 2, 2, 1, 0, 0, 1, 2, 2, 1, 0, 0, 1, 2, 2, 1};
    for (int x = 10; x < 28; ++x)
        for (int y = 0; y < 12; ++y)
            EXPECT_EQ(pixel(x, y), y == 2 + offsets[x - 10] ? 0x0000FF : 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(pixel(28, 2), 0xFFFFFF) << "the wave ends before x2";

    // Text takes the cached font of the canvas font's bold and italic bits and the direction.
    canvas.Font().SetStyle(FontStyle::Italic | FontStyle::Underline);
    const char16_t text[] = u"ab";
    EXPECT_NE(View->DrawChars(canvas, text, 2, 0, 0, 20, 16, nullptr, false, true), 0);
    EXPECT_EQ(::GetCurrentObject(canvas.Handle(), OBJ_FONT), View->GetFont(FontStyle::Italic, true));
    EXPECT_EQ(canvas.Brush().Style(), TBrushStyle::bsClear);
}

TEST_F(NotePadPaintTest, CharactersTheCodePageCannotHoldAreMarked)
{
    Apply();
    View->SetText(u"aあb");
    PaintNow();
    const int left = View->TextLeft(), top = RowTop(0);
    const TColor invalid = 0x3AFFFF; // the Invalid element's default back colour
    EXPECT_EQ(BackPixel(left + 9, top), 0xFFFFFF) << "UTF-8 holds every character";
    View->SetCodePageMask(CodePageMaskOf(feWesternEuropean));
    PaintNow();
    EXPECT_EQ(BackPixel(left + 9, top), invalid);
    EXPECT_EQ(BackPixel(left + 8 + 15, top + View->LineHeight() - 1), invalid) << "the cell's full height";
    EXPECT_EQ(BackPixel(left + 7, top), 0xFFFFFF) << "the a before it";
    EXPECT_EQ(BackPixel(left + 25, top), 0xFFFFFF) << "the b after it";
    View->SetCodePageMask(CodePageMaskOf(feShiftJIS));
    PaintNow();
    EXPECT_EQ(BackPixel(left + 9, top), 0xFFFFFF) << "Shift_JIS holds hiragana";
    // A run with a back colour of its own covers the mark.
    View->SetCodePageMask(CodePageMaskOf(feWesternEuropean));
    Apply([](TNotePadOptions& o) { o.DBHiragana.BackColor = 0x00FF00; });
    PaintNow();
    EXPECT_EQ(BackPixel(left + 9, top), 0x00FF00);
}

TEST_F(NotePadPaintTest, VerticalWritingStacksRowsFromTheRight)
{
    Apply([](TNotePadOptions& o) { o.CurrentLine.BackColor = 0x00FF00; });
    View->SetVertical(true);
    Layout();
    View->SetText(u"一行目\n二行目");
    PaintNow();
    const int width = View->ClientWidth(), height = View->ClientHeight();
    const int header = View->HeaderHeight(), lh = View->LineHeight();
    // Row 0 holds the caret: its band is the column at the right edge, below the text edge.
    EXPECT_EQ(BackPixel(width - header - 2, height - 5), 0x00FF00);
    EXPECT_EQ(BackPixel(width - header - lh + 1, height - 5), 0x00FF00);
    EXPECT_EQ(BackPixel(width - header - lh - 2, height - 5), 0xFFFFFF) << "row 1 lies left of it";
    // The text runs down from the text edge: ink near the top of both columns, none at the bottom.
    EXPECT_GT(Count({width - header - lh, View->TextLeft(), width - header, View->TextLeft() + 48}, 0x000000), 10);
    EXPECT_GT(Count({width - header - 2 * lh, View->TextLeft(), width - header - lh, View->TextLeft() + 48}, 0x000000),
              10);
    EXPECT_EQ(Count({0, View->TextLeft(), width - header - 2 * lh, height}, 0x000000), 0);
}

TEST_F(NotePadPaintTest, RowBandsGuidesAndRules)
{
    Apply([](TNotePadOptions& o) {
        o.EvenLines.BackColor = 0xE0E0E0;
        o.CurrentLine.BackColor = 0x00FF00;
        o.ShowWrapLine = true;
        o.VerticalLine.ForeColor = 0x0000FF;
        o.ShowCaretLine = true;
        o.Caret.ForeColor = 0xFF0000;
        o.ShowIndentGuides = true;
        o.IndentGuides.ForeColor = 0x00FFFF;
        o.ShowCRLF = false;
        o.ShowEOF = false;
    });
    View->SetMaxLineLength(20);
    View->SetWrapMode(TWrapMode::Columns);
    Layout();
    // Line 1 wraps into two rows; line 3 is blank between two indented lines.
    View->SetText(u"zero\none two three four five six\n\tx\n\n\ty");
    View->SetSelStart(0);
    PaintNow();
    const int right = View->ClientWidth() - 2;
    const int wrapX = View->TextLeft() + 20 * View->ColumnWidth();
    EXPECT_EQ(BackPixel(right, RowTop(0) + 1), 0x00FF00) << "the caret row's band";
    EXPECT_EQ(BackPixel(right, RowTop(1) + 1), 0xE0E0E0) << "logical line 1 is even";
    EXPECT_EQ(BackPixel(right, RowTop(2) + 1), 0xE0E0E0) << "and so is its continuation row";
    EXPECT_EQ(BackPixel(right, RowTop(3) + 1), 0xFFFFFF);
    EXPECT_EQ(BackPixel(wrapX, RowTop(3) + 1), 0x0000FF) << "the wrap-column line";
    EXPECT_EQ(BackPixel(right - 10, RowTop(1) - 1), 0xFF0000) << "the caret-line rule on the caret row's last pixel row";
    // The blank row takes the guide of the indented line below it.
    EXPECT_EQ(BackPixel(View->TextLeft(), RowTop(5) + 1), 0x00FFFF);
    EXPECT_EQ(BackPixel(View->TextLeft(), RowTop(0) + 1), 0x00FF00) << "no guide on an unindented row";

    Apply([](TNotePadOptions& o) {
        o.EvenLines.BackColor = 0xE0E0E0;
        o.LineColumnView = true;
    });
    View->Invalidate();
    PaintNow();
    EXPECT_EQ(BackPixel(right, RowTop(1) + 1), 0xE0E0E0) << "in line-column view every other row";
    EXPECT_EQ(BackPixel(right, RowTop(2) + 1), 0xFFFFFF);
}

TEST_F(NotePadPaintTest, RunBackgroundsUnderlinesAndMarkers)
{
    Apply([](TNotePadOptions& o) {
        o.ShowCRLF = o.ShowEOF = false;
        o.Marker1 = {clNone, 0x00FFFF, 0};
        o.Marker2 = {clNone, 0xFFFF00, FontStyle::Underline};
        o.SBAlphabetic.ForeColor = 0x800000;
    });
    View->SetText(u"abcdefgh");
    PaintNow();
    TCanvas& canvas = View->BackBuffer().Canvas();
    auto paintRow = [&](std::vector<uint16_t> classes, std::vector<uint16_t> flags) {
        canvas.Brush().SetColor(0xFFFFFF);
        canvas.FillRect({0, 0, View->ClientWidth(), View->ClientHeight()});
        for (size_t i = 0; i < 8; ++i) {
            TokenBuffer[i] = classes[i];
            MarkBuffer[i] = flags[i];
        }
        LineBackgroundClass = 0;
        View->PaintLine(1, false, true, 0, canvas);
        ::GdiFlush();
    };
    const int left = View->TextLeft(), top = RowTop(0), bottom = top + View->LineHeight();
    const int b = TextTop(0) + View->Ascent() - View->UnderlinePos() + 1;
    // Marker 1 without underline: the whole row height in the blended colour; marker 2 with the
    // underline bit: a band of half the ascent ending just under the base line.
    paintRow({1, 1, 1, 1, 1, 1, 1, 1}, {0x1000, 0x1000, 0, 0, 0x2000, 0x2000, 0, 0});
    EXPECT_EQ(BackPixel(left + 1, top), 0x00FFFF) << "yellow multiplied with white";
    EXPECT_EQ(BackPixel(left + 1, bottom - 1), 0x00FFFF);
    // (The last pixel column of the "e" cell, clear of its glyph.)
    EXPECT_EQ(BackPixel(left + 39, top), 0xFFFFFF) << "a band leaves the top of the row";
    EXPECT_EQ(BackPixel(left + 39, b - 1), 0xFFFF00);
    EXPECT_EQ(BackPixel(left + 39, b - View->Ascent() / 2), 0xFFFF00);
    EXPECT_EQ(BackPixel(left + 39, b - View->Ascent() / 2 - 1), 0xFFFFFF);
    EXPECT_EQ(BackPixel(left + 39, b), 0xFFFFFF);
    EXPECT_EQ(BackPixel(left + 17, top), 0xFFFFFF) << "no marker";

    // Composition clauses: a thick line under the clause being converted, a selection over the
    // target not yet converted.
    const int u = TextTop(0) + View->Ascent() - View->UnderlinePos();
    paintRow({71, 71, 72, 72, 73, 73, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 0});
    const int size = View->UnderlineSize();
    // (Counted in a strip around the line, which a wide pen straddles.)
    EXPECT_EQ(Count({left, u - 2 * size, left + 16, u + 2 * size + 1}, 0x000000), 16 * 2 * size)
        << "2 x the underline size";
    EXPECT_EQ(Count({left + 16, u - 2 * size, left + 32, u + 2 * size + 1}, 0x000000), 16 * size);
    EXPECT_NE(BackPixel(left + 33, top), 0xFFFFFF) << "the unconverted target is shown like a selection";
    EXPECT_EQ(BackPixel(left + 49, top), 0xFFFFFF);
}

TEST_F(NotePadPaintTest, WavyLinesTakeTheErrorColourOfTheirBackground)
{
    Apply([](TNotePadOptions& o) {
        o.ShowCRLF = o.ShowEOF = false;
        o.SBAlphabetic.Style = FontStyle::Fourth;
        o.SBNumber = {clNone, 0x202020, FontStyle::Fourth};
    });
    View->SetText(u"ab12");
    PaintNow();
    const int left = View->TextLeft();
    const int u = TextTop(0) + View->Ascent() - View->UnderlinePos();
    EXPECT_EQ(BackPixel(left, u), 0x0000FF) << "red on a light row";
    EXPECT_EQ(BackPixel(left + 16, u), 0x363EFC) << "a lighter red on a dark run";
}

TEST_F(NotePadPaintTest, ViewsOfDifferentSizesShareTheBackBuffer)
{
    Apply();
    View->SetText(u"first");
    auto other = std::make_unique<TNotePadView>(Host.get());
    other->SetParent(Host.get());
    other->SetBounds(0, 310, 300, 150);
    PaintNow();
    EXPECT_EQ(View->BackBuffer().Width(), View->ClientWidth());
    PaintNow(*other);
    EXPECT_EQ(View->BackBuffer().Width(), other->ClientWidth()) << "the other view's paint resized it";
    EXPECT_EQ(View->BackBuffer().Height(), other->ClientHeight());
    ::ValidateRect(View->Handle(), nullptr);
    View->InvalidateLines(0, -1);
    ::UpdateWindow(View->Handle());
    RECT pending{};
    EXPECT_TRUE(::GetUpdateRect(View->Handle(), &pending, FALSE));
    EXPECT_EQ(pending.bottom - pending.top, View->ClientHeight()) << "a resize repaints the whole view";
    PaintNow();
    EXPECT_EQ(View->BackBuffer().Width(), View->ClientWidth());
}

// A view whose own size changed repaints all of itself in one paint message: the paint that found
// the back buffer of the old size painting nothing and waiting for a second message doubled the
// largest paint (and the overlays' paints after it) when a horizontal bar appeared under a typed key.
TEST_F(NotePadPaintTest, AResizedViewRepaintsInOnePaintMessage)
{
    Apply([](TNotePadOptions& o) { o.General.BackColor = 0x402010; });
    View->SetText(u"abc\ndef");
    PaintNow();
    struct TCase {
        const char* What;
        int Width, Height;
    };
    const TCase cases[] = {
        {"taller", 400, 340},
        {"shorter, as when a horizontal bar appears", 400, 283},
        {"narrower", 320, 283},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        View->SetBounds(0, 0, c.Width, c.Height);
        int paints = 0;
        MSG msg;
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            paints += msg.message == WM_PAINT && msg.hwnd == View->Handle();
            ::DispatchMessageW(&msg);
        }
        EXPECT_EQ(paints, 1);
        EXPECT_FALSE(::GetUpdateRect(View->Handle(), nullptr, FALSE));
        ::GdiFlush();
        ASSERT_EQ(View->BackBuffer().Width(), View->ClientWidth());
        ASSERT_EQ(View->BackBuffer().Height(), View->ClientHeight());
        EXPECT_EQ(BackPixel(View->ClientWidth() - 2, View->ClientHeight() - 2), 0x402010) << "the new buffer painted";
    }
}

// A view that re-wraps in its paint message (a new width with the wrap at the window's edge, a text
// just opened) paints in that message too: one that only re-wrapped left the text unpainted until a
// second paint message, behind whatever input was queued by then.
TEST_F(NotePadPaintTest, AViewThatReWrapsPaintsInTheSameMessage)
{
    Apply([](TNotePadOptions& o) { o.General.BackColor = 0x402010; });
    View->SetWrapMode(TWrapMode::Window);
    View->SetText(String(100, u'a'));
    PaintNow();
    const int32_t wrapBefore = View->Strings().WrapColumn();
    View->SetBounds(0, 0, 240, 300);
    int paints = 0;
    MSG msg;
    for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        paints += msg.message == WM_PAINT && msg.hwnd == View->Handle();
        ::DispatchMessageW(&msg);
    }
    ASSERT_LT(View->Strings().WrapColumn(), wrapBefore) << "the narrower view re-wrapped";
    EXPECT_EQ(paints, 1);
    EXPECT_FALSE(::GetUpdateRect(View->Handle(), nullptr, FALSE));
    ::GdiFlush();
    // Below the rows the background, and in the last row's first cell a glyph.
    EXPECT_EQ(BackPixel(View->ClientWidth() - 2, View->ClientHeight() - 2), 0x402010) << "the new buffer painted";
    const TPoint lastRow = View->PosToClient(0, View->Strings().GetCount() - 1);
    bool glyph = false;
    for (int x = lastRow.X; x < lastRow.X + View->ColumnWidth() && !glyph; ++x)
        for (int y = lastRow.Y; y < lastRow.Y + View->LineHeight() && !glyph; ++y)
            glyph = BackPixel(x, y) != 0x402010;
    EXPECT_TRUE(glyph) << "the last row's first character painted";
}

// A view that only got shorter or taller (a horizontal bar shown or hidden by a typed key) repaints
// the rows at its bottom edge alone, into the back buffer's bitmap of before while its rows reach,
// and shows what a whole repaint shows; the whole view repainted into a new bitmap at every such
// key, in a large file the slowest step of typing past the right edge. A view of another width, in
// vertical writing or with extra carets (drawn from the back buffer) repaints whole.
TEST_F(NotePadPaintTest, AViewThatOnlyChangedItsHeightRepaintsItsBottomRows)
{
    Apply([](TNotePadOptions& o) { o.General.BackColor = 0x402010; });
    String text;
    for (int i = 0; i < 40; ++i)
        text += u"row " + Utf8ToString(std::to_string(i)) + u" of text\n";
    View->SetText(text);
    PaintNow();
    // What the screen shows of the view's client area.
    const auto shown = [&] {
        const int w = View->ClientWidth(), h = View->ClientHeight();
        TBitmap picture;
        picture.SetSize(w, h);
        const HDC dc = ::GetDC(View->Handle());
        ::BitBlt(picture.Canvas().Handle(), 0, 0, w, h, dc, 0, 0, SRCCOPY);
        ::ReleaseDC(View->Handle(), dc);
        ::GdiFlush();
        const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
        const auto* bits = static_cast<const char*>(picture.ScanLine(0));
        return std::string(bits, bits + stride * static_cast<size_t>(h));
    };
    struct TCase {
        const char* What;
        std::function<void()> Before, After;
        int Width, Height;
        bool Whole;
        bool SameBitmap; // the back buffer's rows made so far hold the new height
    };
    TNotePadStrings& s = View->Strings();
    const TCase cases[] = {
        {"shorter, as when a horizontal bar appears", nullptr, nullptr, 400, 283, false, true},
        {"taller, as when it hides", nullptr, nullptr, 400, 300, false, true},
        {"taller by several rows", nullptr, nullptr, 400, 360, false, false},
        {"narrower", nullptr, nullptr, 380, 360, true, false},
        {"in vertical writing", [&] { View->SetVertical(true); }, [&] { View->SetVertical(false); }, 380, 343,
         true, false},
        {"with extra carets", [&] { s.AddSelection(TSelection::Create(s.Anchor(), s.Caret(), -1, 0)); },
         [&] { s.ClearSelections(); }, 380, 300, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        if (c.Before)
            c.Before();
        PaintNow();
        const int before = View->ClientHeight();
        const HBITMAP bitmap = View->BackBuffer().Handle();
        View->SetBounds(0, 0, c.Width, c.Height);
        RECT due{};
        ASSERT_TRUE(::GetUpdateRect(View->Handle(), &due, FALSE));
        if (c.Whole) {
            EXPECT_EQ(due.top, 0);
            EXPECT_EQ(due.bottom, View->ClientHeight());
        } else {
            EXPECT_GT(due.top, std::min(before, View->ClientHeight()) - 2 * View->LineHeight()) << "the bottom rows";
            EXPECT_EQ(due.bottom, View->ClientHeight());
        }
        PaintNow();
        EXPECT_EQ(View->BackBuffer().Height(), View->ClientHeight());
        if (c.SameBitmap) {
            EXPECT_EQ(View->BackBuffer().Handle(), bitmap) << "no new bitmap: its pages were touched before";
        }
        if (!c.Whole) {
            const std::string partly = shown();
            ASSERT_NE(partly.find_first_not_of(partly[0]), std::string::npos) << "the screen was read";
            View->Invalidate();
            PaintNow();
            EXPECT_TRUE(partly == shown()) << "the screen shows what a whole repaint shows";
        }
        if (c.After)
            c.After();
    }
}

// Each painted row looks up the first selection that reaches it: one that starts above the screen and
// ends on it shades the rows it covers, one below the top row its own, and the rows between none.
TEST_F(NotePadPaintTest, SelectionsFromAboveAndBelowTheTopRowShadeTheirRowsOnly)
{
    Apply([](TNotePadOptions& o) {
        o.MultiSelection.BackColor = 0x0000FF;
        o.MultiSelectEnabled = true;
        o.ShowCRLF = false;
    });
    View->SetBounds(0, 0, 400, 600);
    String text;
    for (int i = 0; i < 200; ++i)
        text += u"ab\n";
    View->SetText(text);
    TNotePadStrings& s = View->Strings();
    const auto at = [](int32_t row, int32_t column) { return TTextPosition::Create(column, row, row * 3 + column); };
    s.AddSelection(TSelection::Create(at(1, 0), at(1, 2), -1, 0));     // above the screen
    s.AddSelection(TSelection::Create(at(50, 1), at(120, 1), -1, 0));  // from above it onto it
    s.AddSelection(TSelection::Create(at(125, 2), at(126, 0), -1, 0)); // on it, with the line break
    s.MergeSelections(0);
    View->SetScrollY(115);
    ASSERT_EQ(View->TopRow(), 115);
    PaintNow();
    // The cell of a row's line break holds no glyph: the overlay over white, or white.
    const auto breakCell = [&](int32_t row) {
        return BackPixel(View->PosToClient(2, row).X + 3, TextTop(row - View->TopRow()) + 2);
    };
    EXPECT_PRED2(Near, breakCell(115), 0x9999FF) << "the selection from row 50 covers the top row";
    EXPECT_PRED2(Near, breakCell(119), 0x9999FF) << "and the rows down to its end";
    EXPECT_EQ(breakCell(122), 0xFFFFFF) << "no selection between";
    EXPECT_PRED2(Near, breakCell(125), 0x9999FF) << "the selection on row 125";
    EXPECT_EQ(breakCell(127), 0xFFFFFF) << "none after the last one";
}

TEST_F(NotePadPaintTest, ANewSelectionColourReachesThePaint)
{
    Apply([](TNotePadOptions& o) {
        o.Selection.BackColor = 0x0000FF;
        o.ShowCRLF = false;
    });
    View->SetText(u"ab\ncd");
    View->SetSelLength(3);
    PaintNow();
    const int x = View->PosToClient(2, 0).X + 3, y = TextTop(0) + 2;
    EXPECT_PRED2(Near, BackPixel(x, y), 0x9999FF);
    Apply([](TNotePadOptions& o) {
        o.Selection.BackColor = 0xFF0000;
        o.ShowCRLF = false;
    });
    View->Invalidate();
    PaintNow();
    EXPECT_PRED2(Near, BackPixel(x, y), 0xFF9999);
}

TEST_F(NotePadPaintTest, TheDarkThemeBorder)
{
    Apply();
    SetDarkModeActive(true);
    ::SetWindowPos(View->Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ::SendMessageW(View->Handle(), WM_NCPAINT, 1, 0);
    const HDC dc = ::GetWindowDC(View->Handle());
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(0x2F, 0x2F, 0x2F));
    EXPECT_EQ(::GetPixel(dc, 1, View->Height() / 2), RGB(0x2F, 0x2F, 0x2F));
    ::ReleaseDC(View->Handle(), dc);
    SetDarkModeActive(false);
}

} // namespace
