// The bars' window-free arithmetic: grip and pane rectangles, progress fill, track-bar colours,
// up-down halves and arrow states, chevron and band-information sizes, spin-edit rules.
#include "ui/controls/BarRules.h"

#include <gtest/gtest.h>

#include <cmath>

// Runs the bars' pure arithmetic, largely as tables of named cases, so a failure prints the case
// and no window is needed. The functions take rectangles, DPI, flags and numbers and answer a
// rectangle, colour, state or value. Rectangles are half-open, with Right and Bottom just outside,
// which is why two touching halves share an edge.
TEST(BarRules, StatusGripIs17PixelsScaledByDpi)
{
    const struct {
        int Dpi;
        int Size;
    } cases[] = {{96, 17}, {120, 21}, {144, 26}, {168, 30}, {192, 34}, {288, 51}};
    const TRect client{0, 0, 400, 40};
    for (const auto& c : cases) {
        // 17 * Dpi / 96, rounded to the nearest pixel with halves going up: 120 gives 21.25 and so
        // 21, 144 gives 25.5 and so 26. The square sits in the client's bottom right corner.
        const TRect grip = StatusGripRect(client, c.Dpi);
        EXPECT_EQ(grip, (TRect{400 - c.Size, 40 - c.Size, 400, 40})) << c.Dpi;
    }
}

TEST(BarRules, StatusGripShowsOnlyOnANormalFormWithTheGripStyle)
{
    const struct {
        const char* Name;
        bool Form, Zoomed, TopOrLeft, Style, Shown;
    } cases[] = {
        {"normal form", true, false, false, true, true},
        {"maximised", true, true, false, true, false},
        {"aligned top or left", true, false, true, true, false},
        {"no grip style", true, false, false, false, false},
        {"parent is no form", false, false, false, true, false},
    };
    // All four conditions must hold at once; each failing row breaks one of them and leaves the
    // others fulfilled.
    for (const auto& c : cases)
        EXPECT_EQ(StatusGripShown(c.Form, c.Zoomed, c.TopOrLeft, c.Style), c.Shown) << c.Name;
}

TEST(BarRules, StatusPanesAndTheirTextBoxes)
{
    const TRect reported{100, 2, 180, 22};
    // The last pane ends 10 pixels past the client width whatever the bar reports; the others keep
    // their rectangles.
    EXPECT_EQ(StatusPaneRect(reported, true, 300), (TRect{100, 2, 310, 22}));
    EXPECT_EQ(StatusPaneRect(reported, false, 300), reported);
    // Shrunk by one, the left one further in, the bottom one further up; the reported size decides.
    EXPECT_EQ(StatusTextRect(reported), (TRect{102, 3, 179, 20}));
    // Here the rectangle comes from the client size: the right side again ends at 300 + 10, and
    // the bottom rises by 2 from 24 to 22.
    EXPECT_EQ(StatusSimplePaneRect({0, 0, 300, 24}, 0, 2, 2, 300), (TRect{2, 2, 310, 22}));
}

TEST(BarRules, ProgressFractionAndFill)
{
    const struct {
        const char* Name;
        int Position, Min, Max;
        float Fraction;
    } fractions[] = {
        {"start", 0, 0, 100, 0.0f},      {"middle", 50, 0, 100, 0.5f},  {"end", 100, 0, 100, 1.0f},
        {"below the range", -1, 0, 100, 0.0f}, {"above the range", 101, 0, 100, 0.0f},
        {"empty range", 5, 5, 5, 0.0f},  {"offset range", 15, 10, 30, 0.25f},
        {"wide range", 1, -2147483647, 2147483647, 0.5f},
    };
    // A position outside the range counts as 0 and is not pulled to the nearer end, so 101 with a
    // Max of 100 shows nothing. Min = Max must not divide by zero, and the wide row spans
    // 4294967294, more than an int holds, so the subtraction needs a wider type.
    for (const auto& c : fractions)
        EXPECT_FLOAT_EQ(ProgressPosFraction(c.Position, c.Min, c.Max), c.Fraction) << c.Name;

    const TRect bar{2, 2, 102, 22};
    EXPECT_EQ(ProgressFillRect(bar, 1.0f, false), bar) << "the whole bar at Max";
    EXPECT_EQ(ProgressFillRect(bar, 0.0f, false), (TRect{2, 2, 2, 22}));
    EXPECT_EQ(ProgressFillRect(bar, 0.25f, false), (TRect{2, 2, 27, 22}));
    // 20 * 0.125 = 2.5 rounds to even: 2; 20 * 0.375 = 7.5 rounds to 8; from the bottom upwards.
    EXPECT_EQ(ProgressFillRect(bar, 0.125f, true), (TRect{2, 20, 102, 22}));
    EXPECT_EQ(ProgressFillRect(bar, 0.375f, true), (TRect{2, 14, 102, 22}));
}

TEST(BarRules, TrackBarColours)
{
    const TColor accent = 0xD77800;
    const struct {
        const char* Name;
        bool Enabled, Pressed, Hot;
        TColor Thumb;
    } cases[] = {
        {"normal", true, false, false, accent},
        {"hot", true, false, true, 0xF2F2F2},
        {"pressed", true, true, false, 0x767676},
        {"pressed and hot", true, true, true, 0x767676},
        {"disabled", false, false, false, 0x333333},
        {"disabled, hot and pressed", false, true, true, 0x333333},
    };
    // Disabled beats pressed, pressed beats hot, and the accent colour is left for the plain
    // enabled thumb.
    for (const auto& c : cases)
        EXPECT_EQ(TrackThumbColor(c.Enabled, c.Pressed, c.Hot, accent), c.Thumb) << c.Name;
    EXPECT_EQ(TrackChannelColor(true), 0x666666);
    EXPECT_EQ(TrackChannelColor(false), 0x333333);
    // A vertical bar's channel arrives as if it lay flat, so x and y are swapped on both corners:
    // (8,10) becomes (10,8) and (100,14) becomes (14,100).
    EXPECT_EQ(TrackChannelRect({8, 10, 100, 14}, true), (TRect{10, 8, 14, 100}));
    EXPECT_EQ(TrackChannelRect({8, 10, 100, 14}, false), (TRect{8, 10, 100, 14}));
}

TEST(BarRules, UpDownHalvesLeaveTheMiddleRowOfAnOddSize)
{
    // Each half is 21 / 2 = 10 rows: 0 to 9 above, 11 to 20 below. Row 10 belongs to neither.
    const auto [top, bottom] = UpDownHalves({0, 0, 15, 21}, true);
    EXPECT_EQ(top, (TRect{0, 0, 15, 10}));
    EXPECT_EQ(bottom, (TRect{0, 11, 15, 21}));
    const auto [even1, even2] = UpDownHalves({0, 0, 15, 20}, true);
    EXPECT_EQ(even1.Bottom, even2.Top) << "an even height splits without a gap";
    const auto [left, right] = UpDownHalves({0, 0, 31, 12}, false);
    EXPECT_EQ(left, (TRect{0, 0, 15, 12}));
    EXPECT_EQ(right, (TRect{16, 0, 31, 12}));
}

TEST(BarRules, UpDownArrowStates)
{
    const struct {
        const char* Name;
        bool First, Vertical, Pressed, Hot, Tracking, Win11;
        int State;
    } cases[] = {
        {"up normal", true, true, false, false, false, false, 1},
        {"up hot", true, true, false, true, true, false, 2},
        {"up pressed", true, true, true, true, true, false, 3},
        {"hot without tracking", true, true, false, true, false, false, 1},
        {"down normal", false, true, false, false, false, false, 5},
        {"down pressed", false, true, true, false, false, true, 7},
        {"left hot", true, false, false, true, true, true, 10},
        {"right normal", false, false, false, false, false, false, 13},
        {"idle on Windows 11: up hover", true, true, false, false, false, true, 17},
        {"idle on Windows 11: right hover", false, false, false, false, true, true, 20},
    };
    // Each direction has a block of four states, starting at 1, 5, 9 and 13 for up, down, left and
    // right; hot adds 1 and pressed adds 2, so left hot is 9 + 1 = 10. Pressed wins over hot, and
    // hot counts only while tracking. On Windows 11 an idle arrow takes one of the hover states 17
    // to 20 instead.
    for (const auto& c : cases)
        EXPECT_EQ(UpDownArrowState(c.First, c.Vertical, c.Pressed, c.Hot, c.Tracking, c.Win11), c.State) << c.Name;
}

TEST(BarRules, ChevronAndBandInfoSizes)
{
    EXPECT_EQ(ChevronImageSize(96), (TSize{19, 23}));
    EXPECT_EQ(ChevronImageSize(144), (TSize{29, 35}));
    EXPECT_EQ(ChevronImageSize(192), (TSize{38, 46}));
    EXPECT_EQ(RebarBandInfoSize(0x60000), 108u) << "common controls 6.0";
    EXPECT_EQ(RebarBandInfoSize(0x50052), 108u) << "common controls 5.82";
    // The version holds the major number in the high word and the minor in the low one; the longer
    // record is for versions above 6.0.
    EXPECT_EQ(RebarBandInfoSize(0x60001), 128u) << "common controls 6.1";
    EXPECT_EQ(RebarBandInfoSize(0x60010), 128u) << "common controls 6.16";
}

TEST(BarRules, CoolBandHeadersAndGrippers)
{
    const TRect band{9, 1, 201, 31}, borders{24, 0, 0, 0};
    // The header runs from 9 + 3 to 9 + 24. The vertical band below takes its border of 20
    // downwards from the top, 10 + 20 = 30, with no shift at the start.
    EXPECT_EQ(CoolBandHeaderRect(band, borders, false), (TRect{12, 1, 33, 31}));
    EXPECT_EQ(CoolBandHeaderRect({0, 10, 30, 200}, {0, 20, 0, 0}, true), (TRect{0, 10, 30, 30}));
    EXPECT_EQ(CoolBandGripperRect(band, false, true), (TRect{11, 3, 15, 29}));
    EXPECT_EQ(CoolBandGripperRect(band, true, true), (TRect{9, 4, 201, 8}));
    EXPECT_EQ(CoolBandGripperRect(band, true, false), (TRect{9, 1, 201, 5}));
    // The band grows by one pixel on each side and is then cut to the client area: (-1,-1,301,31)
    // becomes (0,0,300,31).
    EXPECT_EQ(CoolBandPaintRect({0, 0, 300, 30}, {0, 0, 300, 60}), (TRect{0, 0, 300, 31}));
    EXPECT_EQ(CoolBandPaintRect({5, 5, 50, 30}, {0, 0, 300, 60}), (TRect{4, 4, 51, 31}));
}

TEST(BarRules, SpinEditClamping)
{
    const struct {
        const char* Name;
        int Value, Min, Max, Result;
    } cases[] = {
        {"inside", 7, 5, 10, 7},       {"below", 4, 5, 10, 5},      {"above", 11, 5, 10, 10},
        {"at the bounds", 10, 5, 10, 10}, {"no bounds when min = max = 0", -99999, 0, 0, -99999},
        {"no bounds when min = max", 1000, 3, 3, 1000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpinCheckValue(c.Value, c.Min, c.Max), c.Result) << c.Name;
    EXPECT_EQ(SpinTextValue(u"42", 5), 42);
    EXPECT_EQ(SpinTextValue(u"-3", 5), -3);
    EXPECT_EQ(SpinTextValue(u"abc", 5), 5) << "no number reads as MinValue";
    EXPECT_EQ(SpinTextValue(u"", 5), 5);
    EXPECT_EQ(SpinTextValue(u"99999999999", 5), 5) << "out of range is no number";
}

TEST(BarRules, SpinEditCharacters)
{
    const struct {
        const char* Name;
        char16_t Key;
        bool Enabled, Disabled;
    } cases[] = {
        {"digit", u'7', true, false},      {"plus", u'+', true, false},   {"minus", u'-', true, false},
        {"separator", u'.', true, false},  {"letter", u'a', false, false}, {"space", u' ', false, false},
        {"backspace", 8, true, false},     {"enter", 13, false, false},    {"Ctrl+C", 3, true, true},
        {"escape", 27, true, true},        {"full-width digit", u'７', false, false},
    };
    for (const auto& c : cases) {
        // Ctrl+C and Esc pass even with the editor off, while Backspace, which edits, goes with
        // the digits, and Enter is refused in both states.
        EXPECT_EQ(SpinIsValidChar(c.Key, u'.', true), c.Enabled) << c.Name;
        EXPECT_EQ(SpinIsValidChar(c.Key, u'.', false), c.Disabled) << c.Name << " with the editor disabled";
    }
    EXPECT_TRUE(SpinIsValidChar(u',', u',', true)) << "the program's own separator";
    EXPECT_FALSE(SpinIsValidChar(u',', u'.', true));
}

TEST(BarRules, SpinEditMinimumHeight)
{
    // Font 16 high, system font 16: 16 + 4 + 4 + 2; a bigger system font takes the smaller height.
    EXPECT_EQ(SpinMinHeight(16, 16, 1), 26);
    // The first argument is the system font's height, the second the control's own: 12 + 12 / 4 +
    // 4 * 1 + 2 = 21.
    EXPECT_EQ(SpinMinHeight(20, 12, 1), 21);
    EXPECT_EQ(SpinMinHeight(12, 20, 2), 33);
}
