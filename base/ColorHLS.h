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
