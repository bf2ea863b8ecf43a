// The editor window's geometry rules.
#include "app/window/WindowGeometry.h"

#include "app/window/WindowTexts.h"
#include "base/Format.h"

#include <algorithm>
#include <cstdint>

// Only the size is scaled. Left and top are returned as saved, so 800 pixels saved at 96 DPI
// become 1200 at 144 while the corner stays put.
TBounds ScaledRestoreBounds(const TDialogPos& pos, int ppi)
{
    // Without a positive saved DPI there is no ratio to scale by, so the size is taken as it is.
    if (pos.PixelsPerInch <= 0 || pos.PixelsPerInch == ppi)
        return {pos.Left, pos.Top, pos.Width, pos.Height};
    return {pos.Left, pos.Top, MulDiv(pos.Width, ppi, pos.PixelsPerInch), MulDiv(pos.Height, ppi, pos.PixelsPerInch)};
}

TBounds PullIntoWorkArea(TBounds b, const TRect& wa)
{
    // In 64 bits: stored bounds may lie anywhere in the 32-bit range, and their sums beyond it.
    int64_t left = b.Left, top = b.Top;
    const int64_t width = b.Width, height = b.Height;
    // In a work area from 0 to 1920, a window at 1500 that is 800 wide moves to 1120.
    if (left + width > wa.Right)
        left = wa.Right - width;
    if (top + height > wa.Bottom)
        top = wa.Bottom - height;
    // This has to follow the shift from the right and bottom edges. A window 2500 wide would first
    // go to -580; here it returns to 0, and the test below cuts it to 1920.
    left = std::max<int64_t>(left, wa.Left);
    top = std::max<int64_t>(top, wa.Top);
    b.Left = static_cast<int32_t>(left);
    b.Top = static_cast<int32_t>(top);
    if (left + width > wa.Right)
        b.Width = static_cast<int32_t>(wa.Right - left);
    if (top + height > wa.Bottom)
        b.Height = static_cast<int32_t>(wa.Bottom - top);
    return b;
}

TPoint BoundsCentre(const TBounds& b) noexcept
{
    const auto centre = [](int64_t start, int64_t size) {
        // The sum is made in 64 bits and then clamped: a start of 2147483647 with size 800 gives
        // 2147484047, which comes back as 2147483647.
        const int64_t c = start + size / 2;
        return static_cast<int32_t>(std::clamp<int64_t>(c, INT32_MIN, INT32_MAX));
    };
    return {centre(b.Left, b.Width), centre(b.Top, b.Height)};
}

TBounds FitIntoWorkArea(TBounds b, const TRect& wa, const TBounds& fallback)
{
    if (b.Width <= 0)
        b.Width = fallback.Width;
    if (b.Height <= 0)
        b.Height = fallback.Height;
    // std::clamp needs its lower bound not to exceed the upper one, so an empty work area still
    // counts as one pixel. The lower bound also catches a fallback size that isn't positive.
    b.Width = std::clamp(b.Width, 1, std::max(1, wa.Width()));
    b.Height = std::clamp(b.Height, 1, std::max(1, wa.Height()));
    return PullIntoWorkArea(b, wa);
}

TNewWindowPlacement NewWindowPlacement(TNewWindowLayout layout, const TRect& wa, const TRect& m, const TBounds& source,
                                       int ppi)
{
    // Left and top margins are usually zero or negative, so the differences are what a window
    // rectangle needs beyond its visible frame. Margins of -7, 0, 7, 7 give 14 and 7.
    const int mw = m.Right - m.Left;
    const int mh = m.Bottom - m.Top;
    const int waw = wa.Width();
    const int wah = wa.Height();
    TNewWindowPlacement result;
    switch (layout) {
    case TNewWindowLayout::SplitHorz:
        result.MoveSource = true;
        // With those margins and a work area of 1920 by 1040 at the origin, the source gets -7, 0,
        // 1934, 527 and the new window -7, 520, 1934, 527. The visible frames then meet at 520.
        result.SourceBounds = {wa.Left + m.Left, wa.Top + m.Top, waw + mw, wah / 2 + mh};
        result.NewBounds = {wa.Left + m.Left, wa.Top + wah / 2 + m.Top, waw + mw, wah / 2 + mh};
        break;
    case TNewWindowLayout::SplitVert:
        result.MoveSource = true;
        // The same sum sideways: both windows are 974 wide, at -7 and 953, and their visible
        // frames meet at 960.
        result.SourceBounds = {wa.Left + m.Left, wa.Top + m.Top, waw / 2 + mw, wah + mh};
        result.NewBounds = {wa.Left + waw / 2 + m.Left, wa.Top + m.Top, waw / 2 + mw, wah + mh};
        break;
    case TNewWindowLayout::Cascade: {
        // The step is 26 pixels at 96 DPI and 39 at 144. MoveSource stays false, so the source
        // window keeps its place.
        const int d = MulDiv(26, ppi, 96);
        result.SourceBounds = source;
        result.NewBounds = {source.Left + d, source.Top + d, source.Width, source.Height};
        break;
    }
    }
    return result;
}

TBounds DragOutBounds(TPoint cursor, const TRect& monitor, int width, int height)
{
    // For a cursor at 50 on a monitor starting at 0, the left edge is 0 and not -30. The right and
    // bottom edges aren't limited.
    return {std::max(cursor.X - 80, monitor.Left), std::max(cursor.Y - 80, monitor.Top), width, height};
}

std::array<int, 9> StatusPanelWidths(const std::array<String, 9>& texts, const std::function<int(StringView)>& measure,
                                     int frame, int statusBarWidth)
{
    static const char16_t* const samples[] = {StatusWidthSampleMode, StatusWidthSamplePosition,
                                              StatusWidthSampleSelection, StatusWidthSampleEncoding,
                                              StatusWidthSampleLineEnding};
    std::array<int, 9> widths{};
    // The sample text sets a minimum, so a panel keeps its width while its text changes within it.
    // Samples count from 0 and panels from 1, hence the shift.
    for (size_t panel = 1; panel <= 5; ++panel)
        widths[panel] = std::max(measure(samples[panel - 1]), measure(texts[panel])) + 3 * frame;
    // Panels 6 and 7 are sized by their samples alone and give nothing up later.
    widths[6] = measure(StatusWidthSampleOverwrite) + 3 * frame;
    widths[7] = measure(StatusWidthSampleReadOnly) + 3 * frame;
    widths[8] = 20;
    int rest = statusBarWidth - 2 * frame;
    for (size_t panel = 1; panel <= 8; ++panel)
        rest -= widths[panel];
    // This may be negative on a narrow bar. The nine widths add up to the bar's width less two
    // frames, and the exchange below keeps that sum.
    widths[0] = rest;
    // A message longer than the room left takes the reserve that panels 5 to 1 keep beyond their own
    // texts, so that it shows whole wherever the bar is wide enough.
    int missing = measure(texts[0]) + 3 * frame - widths[0];
    for (size_t panel = 5; panel >= 1 && missing > 0; --panel) {
        // If 50 pixels are missing and panel 5 has 20 to spare, it gives 20, and panel 4 with 40
        // to spare gives the other 30. A panel whose text is at least as wide as its sample has
        // nothing to give.
        const int give = std::min(missing, widths[panel] - (measure(texts[panel]) + 3 * frame));
        if (give <= 0)
            continue;
        widths[panel] -= give;
        widths[0] += give;
        missing -= give;
    }
    return widths;
}

int StatusPanelAt(int x, const std::array<int, 9>& widths)
{
    int end = 0;
    for (int panel = 0; panel <= 7; ++panel) {
        end += widths[static_cast<size_t>(panel)];
        // A shared edge belongs to the panel on its left: with widths 100 and 50, 100 is in panel
        // 0 and 101 in panel 1.
        if (x <= end)
            return panel;
    }
    return 8;
}

int TabImageListIndex(int dpi) noexcept
{
    // The steps lie at 150, 200 and 300 percent scaling. Values between them take the smaller
    // list, so 120 DPI still gets index 0.
    if (dpi < 144)
        return 0;
    if (dpi < 192)
        return 1;
    if (dpi < 288)
        return 2;
    return 3;
}

int StatusBarHeight(int fontHeight, int dpi, int current) noexcept
{
    if (fontHeight <= 0)
        return current;
    // The font height is already in pixels at dpi, so only the padding and the minimum are scaled.
    // At 96 DPI a height of 16 gives 21, and 12 gives the minimum of 20.
    return std::max(fontHeight + MulDiv(5, dpi, 96), MulDiv(20, dpi, 96));
}

int FixedTabWidth(uint8_t tabAdjust, int tabWidth, int dpi) noexcept { return tabAdjust == 1 ? MulDiv(tabWidth, dpi, 96) : 0; }

int OutputBarFontHeight(int fontSize, int editorFontHeight, int dpi) noexcept
{
    // A size in points becomes a height at 96 dots per inch first, as a font's Size does.
    const int height = fontSize != 0 ? -MulDiv(fontSize, 96, 72) : editorFontHeight;
    // A negative height means character height in Windows fonts. 9 points become -12, and -18 at
    // 144 DPI. The editor's height is scaled too, so it must be passed in for 96 DPI.
    return MulDiv(height, dpi, 96);
}

TColor WindowBackgroundColor(bool darkModeActive) noexcept { return darkModeActive ? DarkWindowColor : clBtnFace; }
