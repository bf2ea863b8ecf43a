// TAccentColor over an injected registry value; the hue/luminance/saturation arithmetic against the
// system's own ColorRGBToHLS and ColorHLSToRGB.
#include "FakeSystemApi.h"
#include "base/ColorHLS.h"
#include "ui/controls/AccentColor.h"

#include <shlwapi.h>

#include <gtest/gtest.h>

// Feeds TAccentColor a registry colour and a Windows version through FakeSystemApi, then checks
// the shades it answers and, by the fake's counter, how often it read. Colours have red in the
// lowest byte, so 0xFF00FF00 is green under an alpha byte of 0xFF. The last test compares the
// program's own HLS conversions with those of shlwapi.
TEST(AccentColor, DisabledAnswersTheDefaultsWhateverItHolds)
{
    FakeSystemApi api;
    api.Accent = 0xFF00FF00;
    TAccentColor accent;
    accent.Refresh();
    EXPECT_EQ(api.AccentReads, 0);
    // The defaults are fixed numbers, not results of the shade arithmetic: for the same blue that
    // arithmetic gives 0xB36200 as the fill, one step less green than here.
    EXPECT_EQ(accent.GetColor(), 0xB36300u);
    EXPECT_EQ(accent.GetTextColor(), 0xFFFFFFu);
    EXPECT_EQ(accent.GetDarkColor(), 0x884C00u);
    EXPECT_EQ(accent.GetLightColor(), 0xDE7B00u);
    EXPECT_EQ(accent.Value(), 0xD77800u);
}

TEST(AccentColor, EnablingReadsTheSystemColourOnceAndDerivesTheShades)
{
    FakeSystemApi api;
    api.Accent = 0xFF00FF00; // green
    TAccentColor accent;
    accent.SetEnabled(true);
    EXPECT_EQ(api.AccentReads, 1);
    EXPECT_EQ(accent.Value(), 0x00FF00u);
    EXPECT_EQ(accent.GetLightColor(), 0x00E300u);
    EXPECT_EQ(accent.GetColor(), 0x00B900u);
    EXPECT_EQ(accent.GetDarkColor(), 0x008E00u);
    EXPECT_EQ(accent.GetTextColor(), 0x010101u);
    accent.SetEnabled(true);
    EXPECT_EQ(api.AccentReads, 1) << "an unchanged value does not read again";
    // Disabled again: the defaults, even though the fields keep the green shades.
    accent.SetEnabled(false);
    EXPECT_EQ(accent.GetColor(), 0xB36300u);
}

TEST(AccentColor, MissingValueAndOldSystemsGiveTheDefaults)
{
    FakeSystemApi api;
    api.AccentPresent = false;
    TAccentColor accent;
    accent.SetEnabled(true);
    EXPECT_EQ(accent.Value(), 0xD77800u);
    api.AccentPresent = true;
    api.FakeVersion = {6, 9600};
    api.Accent = 0xFF00FF00;
    accent.Refresh();
    // The one read is SetEnabled's, which found no value but still counts. The Refresh under
    // version 6 adds none.
    EXPECT_EQ(api.AccentReads, 1) << "below Windows 10 the registry is not read";
    EXPECT_EQ(accent.Value(), 0xD77800u);
    EXPECT_EQ(accent.GetColor(), 0xB36300u);
}

TEST(ColorHLS, MatchesTheSystemsConversionsOnAGrid)
{
    // Every channel in steps of 15 (and the ends): 5,000 colours both ways.
    for (int r = 0; r <= 255; r += 15)
        for (int g = 0; g <= 255; g += 15)
            for (int b = 0; b <= 255; b += 15) {
                const auto color = static_cast<uint32_t>(RGB(r, g, b));
                WORD h = 0, l = 0, s = 0;
                ::ColorRGBToHLS(color, &h, &l, &s);
                const TColorHLS ours = ColorRGBToHLSValue(color);
                ASSERT_EQ(ours.Hue, h) << r << "," << g << "," << b;
                ASSERT_EQ(ours.Luminance, l) << r << "," << g << "," << b;
                ASSERT_EQ(ours.Saturation, s) << r << "," << g << "," << b;
                // The way back starts from the system's h, l and s, just shown equal to ours. The
                // result need not be the original colour, as rounding to whole HLS steps loses
                // some.
                ASSERT_EQ(ColorHLSToRGBValue(h, l, s), ::ColorHLSToRGB(h, l, s));
            }
}
