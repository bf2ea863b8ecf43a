// Active-tab colours, the colour helpers and the tab fills per state and mode.
#include "TabColors.h"

#include "base/ColorHLS.h"

#include <algorithm>

namespace {

// Computes tab colours without touching a window. ActiveTabColorsFor derives the hot, pressed and
// text colours of an active tab from its own colour or, for clNone, from the accent shades;
// TabFill and TabTextColor then choose fill and text from the paint mode and tab state, taking the
// active-tab colours as arguments. Colours hold red in the lowest byte. Shades are made by moving
// the luminance in HLS, on a scale of 0 to 240.
constexpr TColor Dark3D = 0x3D3D3D, Dark4D = 0x4D4D4D, Dark2E = 0x2E2E2E, Dark1E = 0x1E1E1E;

// Drops the top byte, leaving the three channels for the HLS conversion.
uint32_t Rgb(uint32_t color) noexcept { return color & 0xFFFFFF; }

} // namespace

bool ColorIsBright(uint32_t color) noexcept
{
    const double luma = 0.299 * static_cast<double>(color & 0xFF) + 0.587 * static_cast<double>((color >> 8) & 0xFF) +
                        0.114 * static_cast<double>((color >> 16) & 0xFF);
    // True for a luma above 127.5: 0x00FFFF (yellow) has about 226 and is bright, 0xFF0000 (blue)
    // about 29 and is not.
    return 1.0 - luma / 255.0 < 0.5;
}

uint32_t ColorAdjustLuma(uint32_t color, int n) noexcept
{
    const TColorHLS hls = ColorRGBToHLSValue(Rgb(color));
    // Clamped to the HLS range: luminance 235 with n = 20 gives 240.
    return WithLuminance(hls, std::clamp(hls.Luminance + n, 0, 240));
}

uint32_t GetHighLightColor(uint32_t color, int n) noexcept
{
    const TColorHLS hls = ColorRGBToHLSValue(Rgb(color));
    // Strongly saturated colours move the other way: with n = 20, luminance 100 becomes 80 here
    // but 120 below. If the subtraction would go under 0, as with luminance 10, the colour is
    // lightened to 30 instead.
    if (hls.Saturation > 220 && hls.Luminance - n >= 0 && hls.Luminance - n <= 0xFFFF)
        return WithLuminance(hls, hls.Luminance - n);
    return ColorAdjustLuma(color, n);
}

uint32_t GetShadowColor(uint32_t color, int n) noexcept
{
    const TColorHLS hls = ColorRGBToHLSValue(Rgb(color));
    // Both paths add n, so darkening takes a negative n; a sum under 0 falls through to the clamp
    // and ends at 0.
    if (hls.Saturation >= 160 && hls.Luminance + n >= 0 && hls.Luminance + n <= 0xFFFF)
        return WithLuminance(hls, hls.Luminance + n);
    return ColorAdjustLuma(color, n);
}

TActiveTabColors ActiveTabColorsFor(TTabColor color, const TAccentShades& accent) noexcept
{
    TActiveTabColors colors;
    if (color == clNone) {
        colors.Color = accent.Color;
        colors.HotColor = accent.LightColor;
        colors.TextColor = accent.TextColor;
        colors.PressedColor = accent.DarkColor;
        return colors;
    }
    const auto rgb = static_cast<uint32_t>(color);
    colors.Color = color;
    // A bright colour gets darker steps and dark text: luminance 120 becomes 110 when hot and 100
    // when pressed. Other colours get white text and steps of 20 and 50, whose direction depends
    // on their saturation.
    if (ColorIsBright(rgb)) {
        colors.HotColor = static_cast<TColor>(GetShadowColor(rgb, -10));
        colors.TextColor = 0x010101;
        colors.PressedColor = static_cast<TColor>(GetShadowColor(rgb, -20));
    } else {
        colors.HotColor = static_cast<TColor>(GetHighLightColor(rgb, 20));
        colors.TextColor = 0xFFFFFF;
        colors.PressedColor = static_cast<TColor>(GetHighLightColor(rgb, 50));
    }
    return colors;
}

TTabFill TabFill(const TTabPaintMode& mode, TTabState state, TTabColor activeTabColor) noexcept
{
    const bool top = mode.Position == TTabPaintPosition::tpTop;
    const bool selectedTop = top && state == TTabState::Selected;
    const bool hotTop = top && state == TTabState::Hot;
    // Highlighting applies only to a selected tab at the top; in other positions selected and hot
    // tabs are filled like normal ones.
    const bool highlighted = selectedTop && (mode.AccentEnabled || mode.HighlightOn);
    const bool flat = mode.Style == TTabPaintStyle::tsFlatButtons;
    TTabFill fill;
    if (mode.Dark) {
        fill.Kind = TTabFillKind::Solid;
        // HighlightOn wins over the accent: the whole tab takes the active colour and no accent
        // bar is set.
        if (highlighted && mode.HighlightOn) {
            fill.Color = activeTabColor;
            return fill;
        }
        fill.Color = hotTop        ? Dark3D
                     : selectedTop ? (mode.AccentEnabled ? Dark3D : Dark4D)
                     : flat        ? Dark1E
                                   : Dark2E;
        fill.AccentBar = highlighted;
        return fill;
    }
    // Must precede the next two cases, so that high contrast replaces both the active-tab colour
    // and the accent look with the system colour.
    if (highlighted && mode.HighContrast) {
        fill = {TTabFillKind::Solid, clHighlight};
        return fill;
    }
    if (highlighted && mode.HighlightOn) {
        fill = {TTabFillKind::Solid, activeTabColor};
        return fill;
    }
    if (highlighted) {
        // The accent colour: the usual look, shrunk a little, with the accent bar along the bottom.
        fill.Kind = flat ? TTabFillKind::Solid : TTabFillKind::ThemeElement;
        fill.Color = flat ? clWhite : 0;
        fill.AccentBar = true;
        // tsTabs shrinks by 1 both ways, tsFlatButtons not at all, and any other style only
        // horizontally.
        fill.ShrinkX = mode.Style == TTabPaintStyle::tsFlatButtons ? 0 : 1;
        fill.ShrinkY = mode.Style == TTabPaintStyle::tsTabs ? 1 : 0;
        return fill;
    }
    // Flat tabs without a highlight, selected ones included, let the parent show through unless
    // hot; other styles keep the default fill.
    if (flat) {
        if (hotTop)
            fill = {TTabFillKind::Solid, 0xE3E3E3};
        else
            fill.Kind = TTabFillKind::ParentBackground;
    }
    return fill;
}

TTabColor TabTextColor(const TTabPaintMode& mode, TTabState state, TTabColor activeTabTextColor) noexcept
{
    const bool top = mode.Position == TTabPaintPosition::tpTop;
    const bool selectedTop = top && state == TTabState::Selected;
    if (mode.Dark) {
        if (top && state == TTabState::Hot)
            return 0xFAFAFA;
        if (selectedTop)
            return mode.HighlightOn ? activeTabTextColor : 0xFFFFFF;
        return 0xB2B2B2;
    }
    // Matches TabFill under HighlightOn: clHighlightText on clHighlight in high contrast,
    // otherwise the active-tab text on the active-tab colour.
    if (selectedTop && mode.HighlightOn)
        return mode.HighContrast ? clHighlightText : activeTabTextColor;
    return clNone;
}
