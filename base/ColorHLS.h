// Hue, luminance and saturation of a colour on the 0 to 240 scale of the system's colour dialog
// (the arithmetic of ColorRGBToHLS and ColorHLSToRGB); colours are 0x00BBGGRR.
#pragma once

#include <cstdint>

struct TColorHLS {
    int Hue = 0;
    int Luminance = 0;
    int Saturation = 0;
};

TColorHLS ColorRGBToHLSValue(uint32_t color) noexcept;
uint32_t ColorHLSToRGBValue(uint16_t hue, uint16_t luminance, uint16_t saturation) noexcept;
// The colour of hls at another luminance (0..240).
inline uint32_t WithLuminance(const TColorHLS& hls, int luminance) noexcept
{
    return ColorHLSToRGBValue(static_cast<uint16_t>(hls.Hue), static_cast<uint16_t>(luminance),
                              static_cast<uint16_t>(hls.Saturation));
}
