// The grey negative of themed glyphs and the one-colour glyphs of the tab buttons, pixel by pixel.
#include "ui/controls/GlyphPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t Bgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) { return b | (g << 8) | (r << 16) | (a << 24); }

} // namespace

TEST(GlyphPixels, InvertToGrayTakesTheLumaOfTheNegative)
{
    struct Case {
        const char* Name;
        uint32_t In, Out;
    } cases[] = {
        {"white becomes black, alpha kept", Bgra(255, 255, 255, 0x80), Bgra(0, 0, 0, 0x80)},
        {"black becomes white", Bgra(0, 0, 0, 255), Bgra(255, 255, 255, 255)},
        // The parent's grey stored as its negative comes back as itself: $282828 <- $D7D7D7.
        {"a negative grey turns back", Bgra(0xD7, 0xD7, 0xD7, 0), Bgra(0x28, 0x28, 0x28, 0)},
        // Pure red: negative (0, 255, 255) in r, g, b -> 0.587*255 + 0.114*255 = 178.755 -> 179.
        {"red", Bgra(0, 0, 255, 255), Bgra(179, 179, 179, 255)},
        // Pure blue: negative luma 0.299*255 + 0.587*255 = 225.93 -> 226.
        {"blue", Bgra(255, 0, 0, 255), Bgra(226, 226, 226, 255)},
        // (r, g, b) = (0, 250, 255): negative (255, 5, 0): 76.245 + 2.935 = 79.18 -> 79.
        {"cyan-ish", Bgra(255, 250, 0, 9), Bgra(79, 79, 79, 9)},
    };
    for (const Case& c : cases) {
        uint32_t pixel = c.In;
        InvertToGray(&pixel, 1);
        EXPECT_EQ(pixel, c.Out) << c.Name;
    }
}

TEST(GlyphPixels, InvertToGrayRoundsTiesToEven)
{
    // The pixels whose luma comes out exactly between two integers go to the even one.
    std::vector<uint32_t> pixels;
    std::vector<double> exact;
    for (uint32_t b = 0; b < 256; ++b)
        for (uint32_t r = 0; r < 256; r += 5) {
            const double v = (255.0 - r) * 0.299 + 255.0 * 0.587 + (255.0 - b) * 0.114;
            if (v - static_cast<int>(v) == 0.5) {
                pixels.push_back(Bgra(b, 0, r, 255));
                exact.push_back(v);
            }
        }
    ASSERT_FALSE(pixels.empty()) << "no exact tie found on the grid";
    InvertToGray(pixels.data(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) {
        const auto down = static_cast<uint32_t>(exact[i] - 0.5);
        const uint32_t even = down % 2 == 0 ? down : down + 1;
        EXPECT_EQ(pixels[i] & 0xFF, even) << exact[i];
    }
}

TEST(GlyphPixels, MonochromeGlyphIsAlphaTimesLevel)
{
    struct Case {
        uint32_t In;
        uint8_t Level;
        uint32_t Out;
    } cases[] = {
        {Bgra(12, 34, 56, 255), 250, Bgra(250, 250, 250, 255)},
        {Bgra(12, 34, 56, 128), 250, Bgra(125, 125, 125, 128)}, // 128 * 250 / 255 = 125.49 -> 125
        {Bgra(200, 200, 200, 128), 178, Bgra(89, 89, 89, 128)}, // 22784 / 255 = 89.35 -> 89
        {Bgra(200, 200, 200, 255), 1, Bgra(1, 1, 1, 255)},
        {Bgra(200, 200, 200, 254), 1, Bgra(0, 0, 0, 254)},
        {Bgra(99, 99, 99, 0), 250, Bgra(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        uint32_t pixel = c.In;
        MakeMonochromeGlyph(&pixel, 1, c.Level);
        EXPECT_EQ(pixel, c.Out) << std::hex << c.In << " level " << std::dec << int(c.Level);
    }
}
