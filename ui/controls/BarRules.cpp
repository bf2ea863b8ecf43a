// The window-free arithmetic of the dark bars and their extensions.
#include "BarRules.h"

#include "base/Format.h"
#include "base/Numbers.h"

#include <algorithm>

// Works out geometry, colours, arrow states and input rules for the bars and the spin edit from
// plain values. Callers pass in what they have measured or what the control reported, and get a
// new value back. Nothing is stored between calls, so the functions can be used in any order.
bool StatusGripShown(bool parentIsForm, bool parentZoomed, bool alignedTopOrLeft, bool sizeGripStyle) noexcept
{
    return parentIsForm && !parentZoomed && !alignedTopOrLeft && sizeGripStyle;
}

TRect StatusGripRect(const TRect& client, int dpi) noexcept
{
    // At 192 DPI the side is 34, so a client rectangle of 0, 0, 400, 40 gives a grip at 366, 6,
    // 400, 40.
    const int size = MulDiv(17, dpi, 96);
    return {client.Right - size, client.Bottom - size, client.Right, client.Bottom};
}

TRect StatusPaneRect(const TRect& reported, bool last, int clientWidth) noexcept
{
    TRect pane = reported;
    if (last)
        pane.Right = clientWidth + 10;
    return pane;
}

TRect StatusTextRect(const TRect& reported) noexcept
{
    return {reported.Left + 2, reported.Top + 1, reported.Right - 1, reported.Bottom - 2};
}

TRect StatusSimplePaneRect(const TRect& client, int horizontal, int vertical, int between, int clientWidth) noexcept
{
    return {horizontal + between, vertical, clientWidth + 10, client.Bottom - vertical};
}

float ProgressPosFraction(int position, int min, int max) noexcept
{
    // The equality test prevents a division by zero. A reversed range, with min above max, also
    // ends here, since every position is then below min or above max.
    if (position < min || position > max || min == max)
        return 0.0f;
    // In doubles: the differences of a wide range do not fit 32 bits.
    return static_cast<float>((static_cast<double>(position) - min) / (static_cast<double>(max) - min));
}

TRect ProgressFillRect(const TRect& bar, float fraction, bool vertical) noexcept
{
    TRect fill = bar;
    const int extent = vertical ? bar.Height() : bar.Width();
    // A bar 5 pixels wide at fraction 0.5 has 2.5 pixels to fill, which rounds to the even 2.
    const auto length = static_cast<int>(Round(static_cast<double>(extent) * static_cast<double>(fraction)));
    if (vertical)
        fill.Top = fill.Bottom - length;
    else
        fill.Right = fill.Left + length;
    return fill;
}

TColor TrackChannelColor(bool enabled) noexcept { return enabled ? DarkTrackChannel : DarkTrackDisabled; }

TColor TrackThumbColor(bool enabled, bool pressed, bool hot, TColor accent) noexcept
{
    if (!enabled)
        return DarkTrackDisabled;
    if (pressed)
        return DarkTrackThumbPressed;
    if (hot)
        return DarkTrackThumbHot;
    return accent;
}

TRect TrackChannelRect(const TRect& reported, bool vertical) noexcept
{
    if (!vertical)
        return reported;
    // A reported 10, 5, 90, 9 becomes 5, 10, 9, 90: the long side now runs down the control.
    return {reported.Top, reported.Left, reported.Bottom, reported.Right};
}

std::pair<TRect, TRect> UpDownHalves(const TRect& client, bool vertical) noexcept
{
    if (vertical) {
        // With a height of 21 from top 0, half is 10: the halves cover 0 to 10 and 11 to 21, and
        // the row between them belongs to neither.
        const int half = client.Height() / 2;
        return {{client.Left, client.Top, client.Right, client.Top + half},
                {client.Left, client.Bottom - half, client.Right, client.Bottom}};
    }
    const int half = client.Width() / 2;
    return {{client.Left, client.Top, client.Left + half, client.Bottom},
            {client.Right - half, client.Top, client.Right, client.Bottom}};
}

int UpDownArrowState(bool firstHalf, bool vertical, bool pressed, bool hot, bool hoverTracking, bool windows11) noexcept
{
    // Arrow groups in the order Up, Down, Left, Right, four states each (normal, hot, pressed,
    // disabled); the hover states follow at 17 (up) to 20 (right).
    const int arrow = vertical ? (firstHalf ? 0 : 1) : (firstHalf ? 2 : 3);
    // The tests run in order of priority. A pressed down arrow gives 1 * 4 + 3 = 7, a tracked hot
    // right arrow 3 * 4 + 2 = 14, and an idle left arrow 19 on Windows 11 or 9 elsewhere. A hot
    // half without hover tracking counts as idle.
    if (pressed)
        return arrow * 4 + 3;
    if (hot && hoverTracking)
        return arrow * 4 + 2;
    if (windows11)
        return 17 + arrow;
    return arrow * 4 + 1;
}

TSize ChevronImageSize(int dpi) noexcept { return {MulDiv(19, dpi, 96), MulDiv(23, dpi, 96)}; }

uint32_t RebarBandInfoSize(uint32_t commonControlsVersion) noexcept
{
    // With the major version in the high word, a plain comparison orders versions: 5.81 is 0x50051
    // and 6.0 is 0x60000, both below the limit.
    return commonControlsVersion < 0x60001 ? 108u : 128u;
}

TRect CoolBandHeaderRect(const TRect& band, const TRect& borders, bool vertical) noexcept
{
    if (vertical)
        return {band.Left, band.Top, band.Right, band.Top + borders.Top};
    return {band.Left + 3, band.Top, band.Left + borders.Left, band.Bottom};
}

TRect CoolBandGripperRect(const TRect& band, bool vertical, bool bandBorders) noexcept
{
    // The gripper is 4 pixels thick either way. Band borders push it down 3 pixels in a vertical
    // bar only; the horizontal one ignores them.
    if (vertical)
        return bandBorders ? TRect{band.Left, band.Top + 3, band.Right, band.Top + 7}
                           : TRect{band.Left, band.Top, band.Right, band.Top + 4};
    return {band.Left + 2, band.Top + 2, band.Left + 6, band.Bottom - 2};
}

TRect CoolBandPaintRect(const TRect& band, const TRect& client) noexcept
{
    TRect r{band.Left - 1, band.Top - 1, band.Right + 1, band.Bottom + 1};
    // A band of 0, 0, 200, 30 in a client area 200 by 100 grows to -1, -1, 201, 31 and is cut back
    // to 0, 0, 200, 31.
    r.Left = std::max(r.Left, 0);
    r.Top = std::max(r.Top, 0);
    r.Right = std::min(r.Right, client.Right);
    r.Bottom = std::min(r.Bottom, client.Bottom);
    return r;
}

int SpinCheckValue(int value, int min, int max) noexcept
{
    // Tested before the bounds, since equal limits would otherwise force every value to that one
    // number.
    if (min == max)
        return value;
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int SpinTextValue(const String& text, int min)
{
    int value = 0;
    // A number outside the bounds is returned as it is; SpinCheckValue does the clamping.
    return TryStrToInt(text, value) ? value : min;
}

bool SpinIsValidChar(char16_t key, char16_t decimalSeparator, bool editorEnabled) noexcept
{
    bool valid = key <= 255 && (key == u'+' || key == u'-' || (key >= u'0' && key <= u'9') || key == decimalSeparator);
    // Control characters get a second chance here, which lets backspace (8) through but not
    // carriage return (13).
    if (!valid)
        valid = key < 32 && key != 13;
    // With the editor disabled, control characters other than backspace still pass, such as Ctrl+C
    // (3).
    if (valid && !editorEnabled && (key >= 32 || key == 8))
        valid = false;
    return valid;
}

int SpinMinHeight(int systemTextHeight, int fontTextHeight, int borderHeight) noexcept
{
    // For a system height of 16, a font height of 13 and a border of 1, the result is 13 + 3 + 4 +
    // 2 = 22; the quarter is cut to a whole number.
    const int smaller = std::min(systemTextHeight, fontTextHeight);
    return fontTextHeight + smaller / 4 + 4 * borderHeight + 2;
}
