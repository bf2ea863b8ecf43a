// The tab strips' rules that need no window: shortened tab texts, fills and text colours per state
// and mode, active-tab colour derivations, close-button visibility and glyph sizes per DPI.
#include "base/ColorHLS.h"
#include "ui/controls/TabButtons.h"
#include "ui/controls/TabColors.h"
#include "ui/controls/TabText.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide.
int Measure(const String& s) { return static_cast<int>(s.size()) * 10; }

// Takes hue, luminance and saturation in that order, on the Windows scale where luminance and
// saturation end at 240. The casts only narrow the plain ints to the 16-bit arguments, so the
// values must not be negative.
uint32_t Hls(int h, int l, int s)
{
    return ColorHLSToRGBValue(static_cast<uint16_t>(h), static_cast<uint16_t>(l), static_cast<uint16_t>(s));
}

} // namespace

// With Measure at 10 pixels a character, a width of 140 means room for 14 characters, so the
// expected texts can be checked by counting: "longfi...txt *" is 6 + 3 + 3 + 2 = 14. A text
// exactly as wide as the room is kept whole, as the first row shows with 10 characters in 100
// pixels. The trailing " *" marker survives the shortening in the rows that have one.
TEST(TabStrip, ShortenTabText)
{
    struct Case {
        const char* Name;
        String Text;
        int Width;
        String Expected;
    } cases[] = {
        {"fits", u"readme.txt", 100, u"readme.txt"},
        {"the name loses its end, two dots before the extension's own", u"longfilename.txt *", 140,
         u"longfi...txt *"},
        {"no extension: three dots", u"longfilename", 90, u"longfi..."},
        {"the extension shrinks once the name is one character", u"abcdef.markdown *", 70, u"a...m *"},
        {"a dot in a folder is no extension", u"C:\\a.b\\file", 60, u"C:\\..."},
        {"a marker without an extension", u"untitled *", 80, u"unt... *"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortenTabText(c.Text, c.Width, Measure), c.Expected) << c.Name;
    // A surrogate pair goes as a whole, never half of it.
    EXPECT_EQ(ShortenTabText(u"ab\U0001F600cd", 50, Measure), u"ab...");
}

// Runs TabFill and TabTextColor on the same mode and state in each row, so a fill and the text
// drawn on it cannot drift apart unnoticed.
TEST(TabStrip, FillsAndTextColoursPerStateAndMode)
{
    using S = TTabState;
    using K = TTabFillKind;
    // No fixed fill in the table equals this active colour, so a row that expects it proves that
    // the argument was used.
    const TTabColor active = 0x0080FF, activeText = 0xFFFFFF;
    struct Case {
        const char* Name;
        // Filled by position: dark, accent, highlight option, high contrast, then style and tab
        // position. Members left out keep their defaults, so {} is the light mode with tabs.
        TTabPaintMode Mode;
        S State;
        K Kind;
        TTabColor Color; // for solid fills
        // Expected only for a selected tab with the accent on. The highlight option takes its
        // place with a full fill, and dark tabs at the bottom have no bar even when selected.
        bool AccentBar;
        // clNone is expected in light mode except with the highlight option, where the text is the
        // given active text colour, or clHighlightText under high contrast.
        TTabColor Text;
    } cases[] = {
        {"dark normal", {true}, S::Normal, K::Solid, 0x2E2E2E, false, 0xB2B2B2},
        {"dark hot", {true}, S::Hot, K::Solid, 0x3D3D3D, false, 0xFAFAFA},
        {"dark selected", {true}, S::Selected, K::Solid, 0x4D4D4D, false, 0xFFFFFF},
        {"dark selected with accent", {true, true}, S::Selected, K::Solid, 0x3D3D3D, true, 0xFFFFFF},
        {"dark selected, highlight option", {true, true, true}, S::Selected, K::Solid, active, false, activeText},
        {"dark flat normal", {true, false, false, false, TTabPaintStyle::tsFlatButtons}, S::Normal, K::Solid, 0x1E1E1E, false, 0xB2B2B2},
        {"dark buttons normal", {true, false, false, false, TTabPaintStyle::tsButtons}, S::Normal, K::Solid, 0x2E2E2E, false, 0xB2B2B2},
        {"dark bottom selected is normal", {true, true, false, false, TTabPaintStyle::tsTabs, TTabPaintPosition::tpBottom}, S::Selected, K::Solid, 0x2E2E2E, false, 0xB2B2B2},
        {"dark bottom hot is normal", {true, false, false, false, TTabPaintStyle::tsTabs, TTabPaintPosition::tpBottom}, S::Hot, K::Solid, 0x2E2E2E, false, 0xB2B2B2},
        {"light normal", {}, S::Normal, K::ThemeElement, 0, false, clNone},
        {"light selected", {}, S::Selected, K::ThemeElement, 0, false, clNone},
        {"light selected with accent", {false, true}, S::Selected, K::ThemeElement, 0, true, clNone},
        {"light flat selected with accent", {false, true, false, false, TTabPaintStyle::tsFlatButtons}, S::Selected, K::Solid, 0xFFFFFF, true, clNone},
        {"light selected, highlight option", {false, false, true}, S::Selected, K::Solid, active, false, activeText},
        {"light high contrast, highlight option", {false, false, true, true}, S::Selected, K::Solid, clHighlight, false, clHighlightText},
        {"light flat hot", {false, false, false, false, TTabPaintStyle::tsFlatButtons}, S::Hot, K::Solid, 0xE3E3E3, false, clNone},
        {"light flat normal", {false, false, false, false, TTabPaintStyle::tsFlatButtons}, S::Normal, K::ParentBackground, 0, false, clNone},
    };
    for (const Case& c : cases) {
        const TTabFill fill = TabFill(c.Mode, c.State, active);
        EXPECT_EQ(fill.Kind, c.Kind) << c.Name;
        // The other kinds carry no colour of their own; the 0 in their rows is a filler and is not
        // compared.
        if (c.Kind == K::Solid) {
            EXPECT_EQ(fill.Color, c.Color) << c.Name;
        }
        EXPECT_EQ(fill.AccentBar, c.AccentBar) << c.Name;
        EXPECT_EQ(TabTextColor(c.Mode, c.State, activeText), c.Text) << c.Name;
    }
    // The light accent look shrinks the element: tabs on every side, buttons horizontally.
    const TTabFill tabs = TabFill({false, true}, S::Selected, active);
    EXPECT_EQ(std::make_pair(tabs.ShrinkX, tabs.ShrinkY), std::make_pair(1, 1));
    const TTabFill buttons = TabFill({false, true, false, false, TTabPaintStyle::tsButtons}, S::Selected, active);
    EXPECT_EQ(std::make_pair(buttons.ShrinkX, buttons.ShrinkY), std::make_pair(1, 0));
}

TEST(TabStrip, ActiveTabColourDerivations)
{
    // The four shades all differ, and the clNone checks below show their order: colour, hot, text,
    // pressed. Two swapped members would fail there.
    const TAccentShades accent{0xB36200, 0xDD7900, 0xFFFFFF, 0x884A00};
    // $FF8000 is (0, 128, 255): hue 140, luminance 120, saturation 240, not bright: saturated
    // enough for the highlight to take the luminance down by 20 and 50.
    const TActiveTabColors orange = ActiveTabColorsFor(0xFF8000, accent);
    EXPECT_EQ(orange.Color, 0xFF8000);
    EXPECT_EQ(orange.TextColor, 0xFFFFFF);
    // 120 - 20 = 100 for hot and 120 - 50 = 70 for pressed, with hue and saturation unchanged.
    EXPECT_EQ(orange.HotColor, static_cast<TColor>(Hls(140, 100, 240)));
    EXPECT_EQ(orange.PressedColor, static_cast<TColor>(Hls(140, 70, 240)));
    // White is bright with no saturation: the shadow moves the luminance 240 by -10 and -20.
    const TActiveTabColors white = ActiveTabColorsFor(0xFFFFFF, accent);
    // The text on a bright colour is 0x010101, one step off pure black, so a comparison with 0
    // would fail.
    EXPECT_EQ(white.TextColor, 0x010101);
    // Greys have no hue of their own; the Windows conversion reports 160 for them, which is why
    // white and the grey below use it.
    EXPECT_EQ(white.HotColor, static_cast<TColor>(Hls(160, 230, 0)));
    EXPECT_EQ(white.PressedColor, static_cast<TColor>(Hls(160, 220, 0)));
    // A dull dark colour: lighter through the luminance adjustment.
    const TActiveTabColors grey = ActiveTabColorsFor(0x404040, accent);
    EXPECT_EQ(grey.TextColor, 0xFFFFFF);
    // 0x404040 has luminance (64 + 64) * 240 / 510, about 60, so the hot colour lies 20 above it.
    EXPECT_EQ(grey.HotColor, static_cast<TColor>(Hls(160, 80, 0)));
    // clNone takes the accent's colours.
    const TActiveTabColors none = ActiveTabColorsFor(clNone, accent);
    EXPECT_EQ(none.Color, 0xB36200);
    EXPECT_EQ(none.HotColor, 0xDD7900);
    EXPECT_EQ(none.TextColor, 0xFFFFFF);
    EXPECT_EQ(none.PressedColor, 0x884A00);
    // Brightness: exactly half is not bright.
    EXPECT_TRUE(ColorIsBright(0xFFFFFF));
    EXPECT_FALSE(ColorIsBright(0x000000));
    // This colour and yellow both have an HLS luminance of 120, as each has one channel at 255 and
    // one at 0. Only yellow counts as bright, so the HLS luminance alone cannot decide it.
    EXPECT_FALSE(ColorIsBright(0xFF8000));
    EXPECT_TRUE(ColorIsBright(0x00FFFF)); // yellow
}

TEST(TabStrip, CloseButtonVisibilityPerSettingAndState)
{
    using P = TCloseButtonPosition;
    // A modified tab shows its button under whichever setting, even when it is not active, while a
    // tab that is not visible shows none, even with cbpOnEachTab. Without a modification, cbpNone
    // and cbpRightSideOfWindow put nothing on the tab itself.
    struct Case {
        P Position;
        bool Modified, Active, TabVisible, Visible;
    } cases[] = {
        {P::cbpNone, false, true, true, false},
        {P::cbpNone, true, false, true, true},
        {P::cbpRightSideOfWindow, false, true, true, false},
        {P::cbpRightSideOfWindow, true, false, true, true},
        {P::cbpOnActiveTab, false, true, true, true},
        {P::cbpOnActiveTab, false, false, true, false},
        {P::cbpOnActiveTab, true, false, true, true},
        {P::cbpOnActiveTab, false, true, false, false},
        {P::cbpOnEachTab, false, false, true, true},
        {P::cbpOnEachTab, true, true, false, false},
    };
    // The rows have no names, so a failure prints the setting and the three flags to tell them
    // apart.
    for (const Case& c : cases)
        EXPECT_EQ(TabCloseButtonVisible(c.Position, c.Modified, c.Active, c.TabVisible), c.Visible)
            << int(c.Position) << c.Modified << c.Active << c.TabVisible;
    // With cbpNone the second argument decides alone; cbpOnEachTab needs no help from it.
    EXPECT_FALSE(TabCloseButtonsExist(P::cbpNone, false));
    EXPECT_TRUE(TabCloseButtonsExist(P::cbpNone, true));
    EXPECT_TRUE(TabCloseButtonsExist(P::cbpOnEachTab, false));
}

TEST(TabStrip, GlyphSizesPerDpi)
{
    // Sizes grow in steps of 4 pixels for each 24 DPI, and the pairs sit on both sides of several
    // steps: 119 still gives 16 and 120 gives 20. A DPI between steps takes the lower size, and
    // from 288 on it stays at 48.
    const std::pair<int, int> sizes[] = {{96, 16}, {119, 16}, {120, 20}, {143, 20}, {144, 24}, {167, 24}, {168, 28},
                                         {192, 32}, {216, 36}, {240, 40}, {264, 44}, {287, 44}, {288, 48}, {600, 48}};
    for (auto [dpi, size] : sizes)
        EXPECT_EQ(TabGlyphSize(dpi), size) << dpi;
}
