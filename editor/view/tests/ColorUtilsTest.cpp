// Colour helpers: inversion, blending, tinting, the error-mark red and colour strings.
#include "editor/view/ColorUtils.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Pins the colour arithmetic on TColor values, which hold red in the lowest byte, and the parsing
// of colour strings into them. Blending and tinting work per channel and choose their direction or
// formula by how dark a colour is. Special values such as clNone and clWindow go through the same
// functions as plain colours, and clNone is also what a malformed string yields.
TEST(ColorUtilsTest, InverseBlendTintAndErrorMark)
{
    EXPECT_EQ(InverseColor(0x123456), 0xEDCBA9);
    EXPECT_EQ(InverseColor(clNone), 0x1F000000) << "only the three low bytes change";
    EXPECT_EQ(InverseColor(clWindow), static_cast<TColor>(::GetSysColor(COLOR_WINDOW) ^ 0xFFFFFF));

    EXPECT_EQ(BlendColor(0x000000, 0xFFFFFF, 0x000000), 0x999999) << "dark back: 60 % towards B";
    EXPECT_EQ(BlendColor(0x000000, 0xFFFFFF, 0xFFFFFF), 0x000000) << "light back: multiply";
    // Multiplying per channel, red gives 0xFF * 0x80 / 0xFF = 0x80, while green and blue stay 0.
    EXPECT_EQ(BlendColor(0x0000FF, 0x808080, 0xFFFFFF), 0x000080);
    // The red step is (1 - 255) * 0.6 = -152.4, cut to -152, which gives 103 or 0x67; rounding
    // down would give 0x66.
    EXPECT_EQ(BlendColor(0xFF, 0x01, 0x202020), 0x67) << "the 60 % step truncates toward zero";

    EXPECT_EQ(TintColor(0x000000, 0.5f), 0x7F7F7F);
    EXPECT_EQ(TintColor(0xFFFFFF, 0.5f), 0x7F7F7F);
    EXPECT_EQ(TintColor(0x123456, 0.0f), 0x123456);
    EXPECT_EQ(TintColor(0x101010, 1.0f), 0xFFFFFF);
    EXPECT_EQ(TintColor(0xF0F0F0, 1.0f), 0x000000);

    EXPECT_EQ(ErrorMarkColor(0x202020), 0x363EFC);
    EXPECT_EQ(ErrorMarkColor(0xFFFFFF), 0x0000FF);
    EXPECT_EQ(ErrorMarkColor(clNone), 0x0000FF) << "no colour reads as white";
    const auto window = static_cast<TColor>(::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(ErrorMarkColor(clWindow), ErrorMarkColor(window)) << "the system colour is resolved first";
}

TEST(ColorUtilsTest, ColorStrings)
{
    struct Case {
        const char16_t* Text;
        TColor Expected;
    } cases[] = {
        {u"#123456", 0x563412}, {u"#abc", 0xCCBBAA}, {u"#ABCDEF", 0xEFCDAB},
        {u"123456", clNone},    {u"#1234", clNone},  {u"#12345G", clNone},
        {u"#", clNone},         {u"", clNone},       {u"#1234567", clNone}, {u"# 12345", clNone},
    };
    for (const Case& c : cases) {
        // Starting from 0, not clNone, makes the bad strings fail the test if the parser leaves
        // its output untouched.
        TColor color = 0;
        ParseColorString(c.Text, color);
        EXPECT_EQ(color, c.Expected) << StringToUtf8(c.Text);
    }
}

} // namespace
