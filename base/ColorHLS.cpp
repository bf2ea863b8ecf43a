// Colour-dialog hue, luminance and saturation in integer arithmetic, rounding as the system does.
#include "ColorHLS.h"

#include <algorithm>

namespace {

// Converts colours between 0x00BBGGRR and hue, luminance and saturation in integers, where adding
// half the divisor before a division rounds to nearest. The forward direction works from the
// highest and lowest channel. The way back rebuilds those two levels from luminance and
// saturation, then lets HueToChannel place red, green and blue between them at hues a third of the
// circle apart.
constexpr int HLSMax = 240, RGBMax = 255;
constexpr int UndefinedHue = HLSMax * 2 / 3; // the hue of greys

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) noexcept { return r | (g << 8) | (b << 16); }

// One channel of the hue/luminance/saturation conversion (scale 0 to 240).
int HueToChannel(int low, int high, int hue) noexcept
{
    if (hue < 0)
        hue += HLSMax;
    if (hue > HLSMax)
        hue -= HLSMax;
    // The first sixth of the circle (0 to 39) rises from low to high: with low 0, high 240 and hue
    // 20 it gives (4800 + 20) / 40 = 120. The sixth before 160 falls the same way.
    if (hue < HLSMax / 6)
        return low + ((high - low) * hue + HLSMax / 12) / (HLSMax / 6);
    if (hue < HLSMax / 2)
        return high;
    if (hue < HLSMax * 2 / 3)
        return low + ((high - low) * (HLSMax * 2 / 3 - hue) + HLSMax / 12) / (HLSMax / 6);
    return low;
}

} // namespace

TColorHLS ColorRGBToHLSValue(uint32_t color) noexcept
{
    const int r = static_cast<int>(color & 0xFF), g = static_cast<int>((color >> 8) & 0xFF),
              b = static_cast<int>((color >> 16) & 0xFF);
    const int high = std::max({r, g, b}), low = std::min({r, g, b});
    TColorHLS hls;
    hls.Luminance = ((high + low) * HLSMax + RGBMax) / (2 * RGBMax);
    // Greys leave here with Saturation still 0, before the divisions by span, which would be 0.
    if (high == low) {
        hls.Hue = UndefinedHue;
        return hls;
    }
    const int span = high - low, sum = high + low;
    hls.Saturation = hls.Luminance <= HLSMax / 2 ? (span * HLSMax + sum / 2) / sum
                                                 : (span * HLSMax + (2 * RGBMax - sum) / 2) / (2 * RGBMax - sum);
    // Distance of a channel below the highest one, scaled to 0..40, a sixth of the circle.
    const auto delta = [&](int channel) { return ((high - channel) * (HLSMax / 6) + span / 2) / span; };
    if (r == high)
        hls.Hue = delta(b) - delta(g);
    else if (g == high)
        hls.Hue = HLSMax / 3 + delta(r) - delta(b);
    else
        hls.Hue = HLSMax * 2 / 3 + delta(g) - delta(r);
    // Happens when red is highest and blue exceeds green: for 255, 0, 128 the hue is 20 - 40 =
    // -20, which becomes 220.
    if (hls.Hue < 0)
        hls.Hue += HLSMax;
    if (hls.Hue > HLSMax)
        hls.Hue -= HLSMax;
    return hls;
}

uint32_t ColorHLSToRGBValue(uint16_t hue, uint16_t luminance, uint16_t saturation) noexcept
{
    const int h = hue, l = luminance, s = saturation;
    if (s == 0) {
        const auto grey = static_cast<uint32_t>(l * RGBMax / HLSMax) & 0xFF;
        return Rgb(grey, grey, grey);
    }
    // For luminance 120 and saturation 240, high is 57720 / 240 = 240 and low is 0; with hue 0
    // this gives pure red.
    const int high = l <= HLSMax / 2 ? (l * (HLSMax + s) + HLSMax / 2) / HLSMax : l + s - (l * s + HLSMax / 2) / HLSMax;
    const int low = 2 * l - high;
    const auto channel = [&](int part) {
        return static_cast<uint32_t>((HueToChannel(low, high, part) * RGBMax + HLSMax / 2) / HLSMax) & 0xFF;
    };
    return Rgb(channel(h + HLSMax / 3), channel(h), channel(h - HLSMax / 3));
}
