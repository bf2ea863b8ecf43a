// Grey negatives and one-colour glyphs.
#include "GlyphPixels.h"

#include <cmath>

namespace {

// Keeps the alpha byte and repeats grey in the three colour bytes; grey must not exceed 255, or it
// would spill into the neighbouring bytes.
constexpr uint32_t WithGrey(uint32_t pixel, uint32_t grey) noexcept
{
    return (pixel & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
}

} // namespace

void InvertToGray(uint32_t* pixels, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = pixels[i];
        const double blue = 255 - (p & 0xFF), green = 255 - ((p >> 8) & 0xFF), red = 255 - ((p >> 16) & 0xFF);
        // nearbyint rounds ties to even in the default rounding mode.
        const double v = std::nearbyint(red * 0.299 + green * 0.587 + blue * 0.114);
        pixels[i] = WithGrey(p, static_cast<uint32_t>(v));
    }
}

void MakeMonochromeGlyph(uint32_t* pixels, size_t count, uint8_t level) noexcept
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t alpha = pixels[i] >> 24;
        // The product is at most 65025, so it cannot overflow, and the result never exceeds alpha:
        // alpha 128 at level 100 gives 12800 / 255 = 50.
        pixels[i] = WithGrey(pixels[i], alpha * level / 255);
    }
}
