// Pixel arithmetic of the owner-drawn glyphs: the grey negative of a light themed glyph, and
// one-colour glyphs made from an icon's alpha. Pixels are 32-bit, bytes blue, green, red, alpha.
#pragma once

#include <cstddef>
#include <cstdint>

// Every pixel's colour becomes the grey of its negative (luma weights 0.299, 0.587, 0.114, rounded
// to the nearest integer, ties to even); alpha stays.
void InvertToGray(uint32_t* pixels, size_t count) noexcept;
// Every pixel's blue, green and red become alpha * level / 255 (integer division); alpha stays.
void MakeMonochromeGlyph(uint32_t* pixels, size_t count, uint8_t level) noexcept;
