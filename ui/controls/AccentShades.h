// The colours derived from the system accent colour: the luminance clamp, the light shade, darker
// shades and the text colour on a fill. Portable; colours are 0x00BBGGRR.
#pragma once

#include <cstdint>

// The accent colour when the system has none (red 0, green 120, blue 215).
constexpr uint32_t DefaultAccentColor = 0xD77800;

// The registry's "AccentColor" (alpha in the high byte) with its luminance clamped to 59..179; the
// default colour when the value is missing or all bits are set.
uint32_t ClampedAccentColor(bool present, uint32_t registryValue) noexcept;
// The fixed luminance that the light shade takes for a colour of the given luminance.
int LightShadeLuminance(int luminance) noexcept;
// The clamped colour with the light shade's luminance (hue and saturation kept).
uint32_t AccentLightShade(uint32_t clamped) noexcept;
// The colour with its luminance lowered by amount (not below 0).
uint32_t LowerLuminance(uint32_t color, int amount) noexcept;
// White on a dark fill, almost black ($010101) on a light one.
uint32_t AccentTextColor(uint32_t fill) noexcept;
