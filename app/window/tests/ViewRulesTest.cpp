// The window-free rules of the View commands and window modes: point sizes with half-to-even
// rounding, the font steps and captions, the zen margin layout and splitter limits, the fade, the
// backdrop values and glass extents, the dynamic command identifiers and the tool-bar icon sizes.
#include "app/common/TextHelpers.h"
#include "app/window/ViewRules.h"
#include "base/Format.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Text sizes come from pixel heights whose sign is ignored: the magnitude times 1.5 gives half
// points, which are rounded to a whole number with ties going to the even one, then halved. Height
// -13 gives 19.5, rounds to 20 and reads "10"; -14 gives exactly 21 and so keeps its half as
// "10.5".
TEST(FontRules, PointSizesRoundHalvesToEven)
{
    const struct {
        int32_t Height;
        const char16_t* Text;
    } cases[] = {
        {-16, u"12"}, {-13, u"10"}, {-15, u"11"}, {-21, u"16"}, {-17, u"13"}, // 19.5 → 20, 22.5 → 22 ...
        {-12, u"9"},  {-11, u"8"},  {-14, u"10.5"}, {-1, u"1"}, {-3, u"2"}, // 16.5 → 16, 1.5 → 2, 4.5 → 4
        {16, u"12"},  {0, u"0"},    {-32767, u"24575"},                         // 49150.5 → 49150
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontPointSizeText(c.Height), String(c.Text)) << c.Height;

    // FormatSettings is shared by the whole process, so the separator is put back below. The check
    // in between is an EXPECT, which lets the test run on to the restore even when it fails; an
    // ASSERT would return early and leave the comma in place for later tests.
    const char16_t saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = u',';
    EXPECT_EQ(FontPointSizeText(-14), u"10,5") << "the user's decimal separator";
    FormatSettings.DecimalSeparator = saved;
}

// Results are negative whatever the sign of the input: 16 grows to -17 and shrinks to -15. At the
// ends the step functions return the height unchanged (-1 stays -1, -32767 stays -32767) and the
// matching Can function says false. For a positive height CanShrinkFont is false too, although
// SmallerFontHeight still yields a value.
TEST(FontRules, LargerAndSmallerStayWithinOneAnd32767Pixels)
{
    const struct {
        int32_t Height, Larger, Smaller;
        bool CanEnlarge, CanShrink;
    } cases[] = {
        {-16, -17, -15, true, true},   {-2, -3, -1, true, true},     {-1, -2, -1, true, false},
        {16, -17, -15, true, false},   {-32766, -32767, -32765, true, true},
        {-32767, -32767, -32766, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LargerFontHeight(c.Height), c.Larger) << c.Height;
        EXPECT_EQ(SmallerFontHeight(c.Height), c.Smaller) << c.Height;
        EXPECT_EQ(CanEnlargeFont(c.Height), c.CanEnlarge) << c.Height;
        EXPECT_EQ(CanShrinkFont(c.Height), c.CanShrink) << c.Height;
    }
}

TEST(FontRules, MenuCaptionsAndStatusText)
{
    // The index is zero-based while the accelerator digit is one-based, so index 0 shows &1.
    // Ampersands in the font name are doubled, since a menu would otherwise take a single one as
    // an accelerator mark.
    EXPECT_EQ(RecentFontCaption(0, u"MS Gothic", -16), u"&1 MS Gothic, 12");
    EXPECT_EQ(RecentFontCaption(9, u"A&B", -13), u"&0 A&&B, 10") << "the tenth entry is numbered 0";
    EXPECT_EQ(RecentFontCaption(10, u"Consolas", -13), u"Consolas, 10") << "no accelerator beyond ten";
    EXPECT_EQ(RecentFontCaption(2, u"Meiryo", 0), u"&3 Meiryo") << "no size stored";

    // The second height is the current one and the third the default; the star appears only when
    // they are equal.
    EXPECT_EQ(FontSizeStatusText(u"Consolas", -17, -13), u"Consolas, 13");
    EXPECT_EQ(FontSizeStatusText(u"Consolas", -17, -17), u"Consolas, 13 *") << "the default height is marked";
    EXPECT_EQ(FontSizeStatusText(u"R&D", -16, -13), u"R&&D, 12");
}

// Margins are listed as left, top, right, bottom. Left and top are limited first, against the
// current size of the opposite margin, then right and bottom against the newly found ones;
// swapping that order would change the results. In the 300 by 250 window the left one would be 300
// − 18 − 105 − 200 = −23 and is raised to 8, after which the right one gets 300 − 8 − 18 − 200 =
// 74.
TEST(ZenRules, TheLayoutLeavesTheDocument200PixelsButNeverGoesBelowTheMinimum)
{
    const TZenMargins splitters{9, 9, 9, 9};
    const struct {
        const char* Name;
        int Width, Height;
        TZenMargins Remembered, Current, Expected;
    } cases[] = {
        {"room for all", 1280, 1024, {180, 180, 180, 180}, {105, 105, 105, 105}, {180, 180, 180, 180}},
        // 800 − 18 − 105 (the right margin still at its old size) − 200 = 477; then 800 − 477 − 18 − 200.
        {"too wide: the left one takes what the old right one leaves", 800, 1024, {600, 180, 600, 180},
         {105, 105, 105, 105}, {477, 180, 105, 180}},
        {"a tiny window keeps the minimum", 300, 250, {180, 180, 180, 180}, {105, 105, 105, 105}, {8, 8, 74, 24}},
        {"a remembered margin below the minimum", 1280, 1024, {2, 180, 0, 180}, {105, 105, 105, 105}, {8, 180, 8, 180}},
    };
    for (const auto& c : cases) {
        TZenLayoutInput in;
        in.ClientWidth = c.Width;
        in.ClientHeight = c.Height;
        in.Remembered = c.Remembered;
        in.Current = c.Current;
        in.Splitters = splitters;
        EXPECT_EQ(ZenMarginLayout(in), c.Expected) << c.Name;
    }
}

TEST(ZenRules, SplittersRefuseToLeaveTheDocumentLessThan200Pixels)
{
    // An axis holds the client size, the total splitter width, the margin being dragged and the
    // opposite margin. Symmetry is judged from the margin's present size, not the new one: it ends
    // once that size exceeds (client − 200) / 2, so 400 of 1000 would still be symmetric but 401
    // is not. One-sided dragging counts the opposite margin as it stands: 1000 − 600 − 18 − 180 =
    // 202 is enough.
    const struct {
        const char* Name;
        TZenAxis Axis;
        int NewSize;
        bool Alt, Accepts, Symmetric;
    } cases[] = {
        {"symmetric 350: 1000 − 18 − 700 = 282", {1000, 18, 180, 180}, 350, false, true, true},
        {"symmetric 400: 1000 − 18 − 800 = 182", {1000, 18, 180, 180}, 400, false, false, true},
        {"with Alt only this margin grows", {1000, 18, 180, 180}, 600, true, true, false},
        {"with Alt: 1000 − 603 − 18 − 180 < 200", {1000, 18, 180, 180}, 603, true, false, false},
        {"shrinking is always accepted", {1000, 18, 500, 180}, 499, false, true, false},
        {"a margin wider than half: one-sided", {1000, 18, 401, 180}, 402, false, true, false},
        {"odd room halves towards zero: 801/2 = 400", {1001, 18, 400, 400}, 401, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZenSplitterAccepts(c.Axis, c.NewSize, c.Alt), c.Accepts) << c.Name;
        EXPECT_EQ(ZenMarginsSymmetric(c.Axis, c.Alt), c.Symmetric) << c.Name;
    }
}

TEST(ZenRules, AFadeTakesTenStepsAndSettles)
{
    TFadeStep step{FadeIn, 0.0f, false};
    int steps = 0;
    // The cap of 20 keeps a fade that never settles from hanging the test.
    while (step.State == FadeIn && steps < 20) {
        step = NextFadeStep(step.State, step.Level);
        ++steps;
        EXPECT_TRUE(step.Changed);
    }
    // The end level can be compared exactly because it is clamped to 1. The step count may be 10
    // or 11, since repeated float additions of about 0.1 can land just short of 1.
    EXPECT_EQ(step.State, FadeShown);
    EXPECT_EQ(step.Level, 1.0f);
    EXPECT_GE(steps, 10);
    EXPECT_LE(steps, 11);

    // Turning round halfway moves from where the level is.
    step = NextFadeStep(FadeOut, 0.45f);
    EXPECT_EQ(step.State, FadeOut);
    EXPECT_NEAR(step.Level, 0.35f, 1e-6);
    step = NextFadeStep(FadeOut, 0.05f);
    EXPECT_EQ(step.State, FadeHidden) << "clamped at 0";
    EXPECT_EQ(step.Level, 0.0f);

    // Settled states do not move.
    EXPECT_FALSE(NextFadeStep(FadeShown, 1.0f).Changed);
    EXPECT_FALSE(NextFadeStep(FadeHidden, 0.0f).Changed);
}

TEST(FrameEffectRules, BackdropValues)
{
    // Indexed by the effect number. Only 1 to 3 give a non-zero value; larger numbers, up to the
    // uint8_t maximum checked below, fall back to 0.
    const int expected[] = {0, 4, 2, 3, 0, 0};
    for (uint8_t effect = 0; effect < 6; ++effect)
        EXPECT_EQ(BackdropValue(effect), expected[effect]) << int(effect);
    EXPECT_EQ(BackdropValue(255), 0);
}

TEST(FrameEffectRules, GlassExtentsFollowTheVisibleBars)
{
    TGlassLayout base;
    base.FrameEffect = 1;
    base.PageCount = 1;
    base.CoolBarVisible = true;
    base.CoolBarHeight = 50;
    base.TabRowHeight = 24;
    base.StatusBarVisible = true;
    base.StatusBarHeight = 20;
    // Extents run left, top, right, bottom, with a 4 pixel edge on every side but the top: top is
    // 50 + 24 = 74 and bottom 20 + 4 = 24.
    EXPECT_EQ(GlassFrameFor(base), (TGlassFrame{true, 4, 74, 4, 24, false}));

    TGlassLayout bars = base;
    bars.LeftBar = 100;
    bars.RightBar = 60;
    bars.TopBar = 30;
    bars.BottomBar = 40;
    bars.OutputBarVisible = true;
    bars.OutputBarHeight = 183;
    bars.TabsEnabled = false;
    // Side bars add to their own edge. With tabs disabled the top loses the 24 of the tab row,
    // giving 50 + 30 = 80, and the bottom stacks 20 + 40 + 183 + 4 = 247.
    EXPECT_EQ(GlassFrameFor(bars), (TGlassFrame{true, 104, 80, 64, 247, false}));

    TGlassLayout zen = base;
    zen.TabsShown = false;
    zen.CoolBarVisible = false;
    zen.StatusBarVisible = false;
    EXPECT_EQ(GlassFrameFor(zen), TGlassFrame{}) << "zen without sheet of glass: no glass";
    zen.SheetOfGlass = true;
    // The tab row height still counts at the top here, although TabsShown is false; only
    // TabsEnabled removes it.
    EXPECT_EQ(GlassFrameFor(zen), (TGlassFrame{true, 4, 24, 4, 4, true})) << "sheet of glass stays";

    TGlassLayout none = base;
    none.FrameEffect = 0;
    EXPECT_EQ(GlassFrameFor(none), TGlassFrame{});
    TGlassLayout empty = base;
    empty.PageCount = 0;
    EXPECT_EQ(GlassFrameFor(empty), TGlassFrame{}) << "no page: no glass";
}

TEST(DynamicActionRules, IdStringsAndIdentifierRanges)
{
    // Mode and macro names have a-z raised to capitals before hashing, so spellings differing only
    // in that case share one identifier. Tool and suggestion names are hashed unchanged.
    EXPECT_EQ(DynamicIdString(TDynamicKind::Modes, u"html"), u"Modes" + GetMD5IdString(u"HTML"));
    EXPECT_EQ(DynamicIdString(TDynamicKind::Modes, u"Html"), DynamicIdString(TDynamicKind::Modes, u"HTML"));
    EXPECT_EQ(DynamicIdString(TDynamicKind::Macros, u"Macros\\a.js"), u"Macros" + GetMD5IdString(u"MACROS\\A.JS"));
    EXPECT_EQ(DynamicIdString(TDynamicKind::Tools, u"grep"), u"Tools" + GetMD5IdString(u"grep")) << "kept as is";
    EXPECT_EQ(DynamicIdString(TDynamicKind::Suggests, u"word"), u"Suggests" + GetMD5IdString(u"word"));
    EXPECT_EQ(DynamicIdString(TDynamicKind::Modes, u"ä"), u"Modes" + GetMD5IdString(u"ä")) << "only a-z change";

    // Each kind owns a block of 1024 identifiers starting at 4096, and the index is the offset
    // within it: 8200 − 8192 = 8 for Tools. Kind and Index are placeholders in the rows that are
    // not dynamic.
    const struct {
        int32_t Id;
        bool Dynamic;
        TDynamicKind Kind;
        int Index;
    } cases[] = {
        {4095, false, {}, 0},
        {4096, true, TDynamicKind::Dicts, 0},
        {5120, true, TDynamicKind::Modes, 0},
        {5121, true, TDynamicKind::Modes, 1},
        {7167, true, TDynamicKind::Macros, 1023},
        {7168, true, TDynamicKind::Plugins, 0},
        {8200, true, TDynamicKind::Tools, 8},
        {9216, true, TDynamicKind::Suggests, 0},
        {10239, true, TDynamicKind::Suggests, 1023},
        {10240, false, {}, 0},
    };
    for (const auto& c : cases) {
        TDynamicKind kind{};
        // Starting at -1 shows up an index that was never written, even where 0 is expected.
        int index = -1;
        ASSERT_EQ(DynamicKindOfCommandId(c.Id, kind, index), c.Dynamic) << c.Id;
        if (c.Dynamic) {
            EXPECT_EQ(kind, c.Kind) << c.Id;
            EXPECT_EQ(index, c.Index) << c.Id;
        }
    }
}

// The setting is raised by a step that depends on the DPI, unless it is fixed: 0 at 96 and 120, 1
// at 144, 2 at 192 and 3 at 288. Setting 2 at 144 therefore gives 3. An out-of-range setting such
// as 7 counts as 0 before the step is added.
TEST(DynamicActionRules, IconSizesFollowTheSettingAndTheDpi)
{
    const struct {
        int Size;
        bool Fixed;
        int Dpi, Expected;
    } cases[] = {
        {0, false, 96, 0},  {0, false, 144, 1}, {0, false, 192, 2}, {0, false, 288, 3},
        {0, true, 144, 0},  {1, false, 96, 1},  {1, false, 144, 2}, {1, false, 192, 3},
        {2, false, 120, 2}, {2, false, 144, 3}, {3, false, 96, 3},  {7, false, 144, 1},
        {2, true, 288, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolBarImageSize(c.Size, c.Fixed, c.Dpi), c.Expected) << c.Size << " " << c.Fixed << " " << c.Dpi;
    const int widths[] = {23, 31, 39, 53}, heights[] = {22, 30, 38, 54};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(ToolBarButtonSize(s).Width, widths[s]);
        EXPECT_EQ(ToolBarButtonSize(s).Height, heights[s]);
    }
}

TEST(DynamicActionRules, NextMarkerColorIsTheLeastUsedOne)
{
    // Colour 0 is used twice, 1 once and 2 not at all; among equally rare colours the lowest wins.
    const std::vector<int> used{0, 0, 1};
    EXPECT_EQ(NextMarkerColor(0, used), 2);
    // A non-zero default is one-based, so 5 selects colour 4 regardless of use, while 0 means
    // there is no default.
    EXPECT_EQ(NextMarkerColor(5, used), 4) << "a default colour wins";
    // Colour 0 occurs twice and 1 to 7 once each, so the tie goes to 1.
    const std::vector<int> all{0, 1, 2, 3, 4, 5, 6, 7, 9, -1, 0};
    EXPECT_EQ(NextMarkerColor(0, all), 1) << "values outside 0..7 are not counted";
    EXPECT_EQ(NextMarkerColor(0, {}), 0);
}

} // namespace
