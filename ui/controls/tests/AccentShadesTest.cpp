// The accent colour's clamp, light shade, darker shades and text colour, worked out by hand from the
// colour dialog's hue/luminance/saturation arithmetic.
#include "ui/controls/AccentShades.h"

#include <gtest/gtest.h>

TEST(AccentShades, ShadesOfWorkedExamples)
{
    struct Case {
        const char* Name;
        uint32_t Registry;
        uint32_t Value, Light, Fill, Dark, Text;
    } cases[] = {
        // (0,120,215): hue 138, luminance 101, saturation 240 -> light 104, fill 84, dark 64.
        {"the default blue", 0xFFD77800, 0xD77800, 0xDD7900, 0xB36200, 0x884A00, 0xFFFFFF},
        // Greys: luminance clamped up to 59 (62,62,62); light 98, fill 78, dark 58.
        {"black clamps up", 0xFF000000, 0x3E3E3E, 0x686868, 0x525252, 0x3D3D3D, 0xFFFFFF},
        // White (alpha 0, so not the all-bits value): clamped down to 179; light 116, fill 96, dark 76.
        {"white clamps down", 0x00FFFFFF, 0xBEBEBE, 0x7B7B7B, 0x666666, 0x505050, 0xFFFFFF},
        // Green (0,255,0): luminance 120 kept; light 107 gives (0,227,0), bright enough for dark text.
        {"green takes dark text", 0x0000FF00, 0x00FF00, 0x00E300, 0x00B900, 0x008E00, 0x010101},
    };
    for (const Case& c : cases) {
        const uint32_t value = ClampedAccentColor(true, c.Registry);
        EXPECT_EQ(value, c.Value) << c.Name;
        const uint32_t light = AccentLightShade(value);
        EXPECT_EQ(light, c.Light) << c.Name;
        EXPECT_EQ(LowerLuminance(light, 20), c.Fill) << c.Name;
        EXPECT_EQ(LowerLuminance(light, 40), c.Dark) << c.Name;
        EXPECT_EQ(AccentTextColor(light), c.Text) << c.Name;
    }
}

TEST(AccentShades, MissingOrAllBitsValueIsTheDefaultColour)
{
    EXPECT_EQ(ClampedAccentColor(false, 0x00123456), 0xD77800u);
    EXPECT_EQ(ClampedAccentColor(true, 0xFFFFFFFF), 0xD77800u);
    // The alpha byte is dropped, the rest is taken unchanged (red in the lowest byte).
    EXPECT_EQ(ClampedAccentColor(true, 0x80D77800), 0xD77800u);
}

TEST(AccentShades, LightShadeLuminanceTable)
{
    const std::pair<int, int> rows[] = {{0, 98},    {62, 98},   {63, 99},   {69, 99},   {70, 100},  {82, 101},
                                        {83, 102},  {95, 103},  {96, 104},  {101, 104}, {105, 104}, {106, 105},
                                        {111, 105}, {112, 106}, {124, 107}, {125, 108}, {136, 109}, {142, 110},
                                        {148, 111}, {149, 112}, {157, 112}, {158, 113}, {169, 114}, {175, 115},
                                        {176, 116}, {240, 116}};
    for (auto [luminance, shade] : rows)
        EXPECT_EQ(LightShadeLuminance(luminance), shade) << luminance;
}

TEST(AccentShades, TextColourSwitchesAtLuma127)
{
    // 0.299 * 0 + 0.587 * 188 + 0.114 * 146 is exactly 127.0 in doubles: the dark text.
    EXPECT_EQ(AccentTextColor(0x92BC00), 0x010101u);
    EXPECT_EQ(AccentTextColor(0x7E7E7E), 0xFFFFFFu); // luma 126
    EXPECT_EQ(AccentTextColor(0xFFFFFF), 0x010101u);
    EXPECT_EQ(AccentTextColor(0x000000), 0xFFFFFFu);
}
