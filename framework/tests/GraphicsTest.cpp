// GDI objects: fonts follow their properties, canvases follow their objects, bitmaps keep their DC.
#include "framework/Bitmap.h"

#include <gtest/gtest.h>

namespace {

// Reads back what GDI itself holds for a font handle, so the checks compare the created object and
// not what TFont remembers. GetObjectW returns the number of bytes it wrote; for a null or dead
// handle that is 0, which fails the check, and the caller then gets a zeroed structure.
LOGFONTW LogFontOf(HFONT font)
{
    LOGFONTW lf{};
    EXPECT_EQ(::GetObjectW(font, sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    return lf;
}

TEST(GraphicsTest, FontHandleFollowsItsProperties)
{
    TFont font;
    font.SetPixelsPerInch(96);
    font.SetName(u"IPAGothic");
    font.SetSize(10);
    // Ten points at 96 pixels per inch are 10 * 96 / 72 = 13.33, rounded to 13. The minus sign
    // asks GDI for the character height without internal leading.
    EXPECT_EQ(font.Height(), -13);
    EXPECT_EQ(font.Size(), 10);
    font.SetCharset(SHIFTJIS_CHARSET);
    LOGFONTW lf = LogFontOf(font.Handle());
    EXPECT_EQ(FromWStr(lf.lfFaceName), u"IPAGothic");
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);

    int changes = 0;
    font.OnChange = [&] { ++changes; };
    // Three styles set in one call must count as a single change, which the counter confirms after
    // the second call that changes nothing.
    font.SetStyle(FontStyle::Bold | FontStyle::Italic | FontStyle::Fourth);
    lf = LogFontOf(font.Handle());
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfStrikeOut, 0) << "the fourth style is drawn by the editor, not by GDI";
    font.SetStyle(font.Style()); // unchanged: no event
    EXPECT_EQ(changes, 1);

    TFont copy;
    copy.Assign(font);
    EXPECT_EQ(copy.Name(), u"IPAGothic");
    EXPECT_EQ(copy.Height(), -13);
    EXPECT_EQ(copy.Style(), font.Style());
}

TEST(GraphicsTest, AnAdoptedFontHandleKeepsItsOwnFields)
{
    LOGFONTW lf{};
    lf.lfHeight = -20;
    lf.lfWeight = 0; // "don't care", as the measuring font asks for
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpyW(lf.lfFaceName, L"IPAGothic");
    TFont font;
    font.SetHandle(::CreateFontIndirectW(&lf));
    // Nothing was set on this TFont before, so its name and height can come only from the adopted
    // handle.
    EXPECT_EQ(font.Name(), u"IPAGothic");
    EXPECT_EQ(font.Height(), -20);
    EXPECT_EQ(font.LogFont().lfWeight, 0);
    // Changing a property makes a font of our own again.
    font.SetHeight(-30);
    EXPECT_EQ(LogFontOf(font.Handle()).lfHeight, -30);
    // The adopted weight of 0 is gone: the font built for the new height gets its weight from the
    // style, and a plain style means FW_NORMAL.
    EXPECT_EQ(font.LogFont().lfWeight, FW_NORMAL);
}

TEST(GraphicsTest, CanvasReselectsChangedObjectsAndRestoresTheDC)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The font a fresh DC starts with, kept for comparison once the canvas has let the DC go.
    HGDIOBJ originalFont = ::GetCurrentObject(dc, OBJ_FONT);
    {
        // The inner block ends the canvas and its objects before the DC is deleted.
        TCanvas canvas;
        canvas.Font().SetName(u"IPAGothic");
        canvas.Font().SetHeight(-16);
        canvas.SetHandle(dc);
        const int small = canvas.TextWidth(u"WWWW");
        canvas.Font().SetHeight(-32);
        // No drawing call lies between the height change and this check, so reselection cannot
        // wait for the next text output.
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), canvas.Font().Handle());
        const int large = canvas.TextWidth(u"WWWW");
        EXPECT_GT(small, 0);
        // Twice the height gives about twice the width; the two pixels allow for rounding of the
        // character widths.
        EXPECT_NEAR(large, 2 * small, 2);
        canvas.SetHandle(nullptr);
        EXPECT_EQ(::GetCurrentObject(dc, OBJ_FONT), originalFont);
    }
    ::DeleteDC(dc);
}

// Reads one pixel straight from the bitmap's memory, so callers flush GDI first and keep y below
// the height, where ScanLine gives a row. Blue lands in the low byte: the colour 0x123456 has blue
// 0x12, green 0x34 and red 0x56 and therefore reads back as 0x563412.
uint32_t Pixel24(const TBitmap& bitmap, int x, int y)
{
    auto* p = static_cast<const uint8_t*>(bitmap.ScanLine(y)) + 3 * x;
    return p[0] | (p[1] << 8) | (p[2] << 16); // BGR bytes: the same layout as COLORREF's RGB()
}

TEST(GraphicsTest, BrushesFillWithResolvedColoursAndClearBrushesFillNothing)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 2);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(0x123456);
    canvas.FillRect({0, 0, 4, 2});
    // A system colour has to be resolved before GDI can fill with it. Only the two left columns
    // are painted over, so column 3 still shows the first brush.
    canvas.Brush().SetColor(clWindowText);
    canvas.FillRect({0, 0, 2, 2});
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // Covers the whole bitmap with the clear brush; had it painted anything, the pixels read below
    // would show it.
    canvas.FillRect({0, 0, 4, 2});
    ::GdiFlush();
    const COLORREF windowText = ::GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(Pixel24(bitmap, 0, 0), (GetBValue(windowText) << 16 | GetGValue(windowText) << 8 | GetRValue(windowText)));
    EXPECT_EQ(Pixel24(bitmap, 3, 1), 0x563412u) << "DIB bytes are blue, green, red";
}

// A new height within the rows made so far keeps the bitmap and the picture in the rows both heights
// have (a new bitmap costs the first touch of its pages again); a taller one, a new width or SetSize
// make a new bitmap.
TEST(GraphicsTest, ANewHeightWithinTheRowsMadeKeepsTheBitmap)
{
    TBitmap bitmap;
    bitmap.SetSize(8, 10);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush().SetColor(0x123456);
    canvas.FillRect({0, 0, 8, 10});
    struct TCase {
        const char* What;
        int Height;
        bool Kept;
    };
    // The order matters, since each case starts from the height the one before left. Heights 7, 10
    // and 4 fit in the ten rows first made, while 12 does not. Going from 7 back to 10 also shows
    // that the hidden row 9 kept its colour.
    const TCase cases[] = {
        {"shorter", 7, true},
        {"taller within the rows made", 10, true},
        {"shorter again", 4, true},
        {"taller than the rows made", 12, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        bitmap.SetHeightKeeping(c.Height);
        EXPECT_EQ(bitmap.Height(), c.Height);
        EXPECT_EQ(bitmap.Width(), 8);
        // Must hold even when the kept bitmap still has more rows below the current height.
        EXPECT_EQ(bitmap.ScanLine(c.Height), nullptr) << "rows end at the height";
        ASSERT_NE(bitmap.ScanLine(c.Height - 1), nullptr);
        ::GdiFlush();
        // A new bitmap starts out black.
        EXPECT_EQ(Pixel24(bitmap, 7, c.Height - 1), c.Kept ? 0x563412u : 0u) << "the picture kept";
        // Drawing reaches the rows through the canvas as before.
        canvas.Brush().SetColor(0x123456);
        // Fills the full height each round, so the next case starts from a known picture.
        canvas.FillRect({0, 0, 8, c.Height});
        ::GdiFlush();
        EXPECT_EQ(Pixel24(bitmap, 0, c.Height - 1), 0x563412u);
    }
    // SetSize also resets the number of rows made. The bitmap before had twelve, so without the
    // reset height 7 would fit and the old picture would remain.
    bitmap.SetSize(8, 6); // a bitmap of six rows
    canvas.FillRect({0, 0, 8, 6});
    bitmap.SetHeightKeeping(7);
    ::GdiFlush();
    EXPECT_EQ(bitmap.Height(), 7);
    EXPECT_EQ(Pixel24(bitmap, 0, 0), 0u) << "a new bitmap beyond the six rows";
}

TEST(GraphicsTest, ChangedObjectsOfASelectedCanvasAreFreed)
{
    // GDI does not delete an object that is still selected into a DC: a handle replaced before the
    // canvas selected its successor would stay behind for good.
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Font().SetName(u"IPAGothic");
    canvas.Pen().SetColor(0x000001);
    canvas.Brush().SetColor(0x000001);
    canvas.Font().SetHeight(-10);
    // The baseline is taken after pen, brush and font have each been set, so the later count shows
    // growth alone.
    const DWORD before = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    // Starting at 2 makes each pen and brush colour differ from the one before. The height
    // alternates between -10 for even i and -11 for odd i, so the font changes too, except on the
    // first pass, where it is already -10.
    for (int i = 2; i < 202; ++i) {
        canvas.Pen().SetColor(i);
        canvas.Brush().SetColor(i);
        canvas.Font().SetHeight(-10 - i % 2);
    }
    // Leaking even one kind of object would add about 200 handles, far beyond the leeway of three.
    EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), before + 3);
}

TEST(GraphicsTest, AnAdoptedPenIsReplacedByTheNextPropertyChange)
{
    TBitmap bitmap;
    bitmap.SetSize(4, 4);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Pen().SetColor(0x0000FF);
    LOGBRUSH lb{BS_SOLID, RGB(255, 0, 0), 0};
    // A geometric pen takes its colour from the LOGBRUSH. RGB(255, 0, 0) is 0x0000FF as a
    // COLORREF, the colour the canvas pen already has, so the two pens differ in width and ends
    // but not in colour.
    HPEN thick = ::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 3, &lb, 0, nullptr);
    canvas.Pen().SetHandle(thick);
    EXPECT_EQ(::GetCurrentObject(canvas.Handle(), OBJ_PEN), thick) << "the canvas selects the adopted pen";
    // Skipping equal values, as the font does for its style, would be wrong here: the adopted pen
    // has to give way even though the colour stays the same.
    canvas.Pen().SetColor(0x0000FF); // the value it already had
    EXPECT_NE(canvas.Pen().Handle(), thick);
    EXPECT_EQ(::GetCurrentObject(canvas.Handle(), OBJ_PEN), canvas.Pen().Handle());
}

TEST(GraphicsTest, ColorToRgbResolvesSystemColours)
{
    EXPECT_EQ(ColorToRGB(0x00123456), 0x123456u);
    // The top byte is dropped from a colour that is not a system colour.
    EXPECT_EQ(ColorToRGB(0x7F123456), 0x123456u);
    EXPECT_EQ(ColorToRGB(clWindow), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ColorToRGB(clHighlight), ::GetSysColor(COLOR_HIGHLIGHT));
}

TEST(GraphicsTest, BitmapKeepsOneDCAcrossSizesAndMeasuresAtSizeZero)
{
    TBitmap bitmap;
    TCanvas& canvas = bitmap.Canvas();
    HDC dc = canvas.Handle();
    ASSERT_NE(dc, nullptr);
    canvas.Font().SetName(u"IPAGothic");
    canvas.Font().SetHeight(-16);
    EXPECT_GT(canvas.TextWidth(u"0"), 0) << "a 0 x 0 bitmap's canvas still measures";

    bitmap.SetSize(1, 1);
    // The DC outlives the resize and merely gets the new bitmap selected, so a canvas reference or
    // DC taken earlier stays usable.
    EXPECT_EQ(canvas.Handle(), dc);
    EXPECT_EQ(::GetCurrentObject(dc, OBJ_BITMAP), bitmap.Handle());
    BITMAP info{};
    ASSERT_EQ(::GetObjectW(bitmap.Handle(), sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmBitsPixel, 24);
    EXPECT_EQ(info.bmWidth, 1);

    // Back at size zero there is no bitmap and no row to read, yet measuring goes on, because it
    // needs just the DC and its font.
    bitmap.SetSize(0, 0);
    EXPECT_EQ(bitmap.Handle(), nullptr);
    EXPECT_EQ(bitmap.ScanLine(0), nullptr);
    EXPECT_GT(canvas.TextWidth(u"0"), 0);
}

} // namespace
