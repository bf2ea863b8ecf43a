// Placement at show, the new-window layouts, the drag-out window, the status-bar panels and the sizes
// that follow the DPI.
#include "app/window/WindowGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(WindowGeometryTest, RestoreSizeScalesWithTheDpi)
{
    EXPECT_EQ(ScaledRestoreBounds({10, 20, 800, 600, 96}, 144), (TBounds{10, 20, 1200, 900}));
    EXPECT_EQ(ScaledRestoreBounds({10, 20, 1200, 900, 144}, 96), (TBounds{10, 20, 800, 600}));
    EXPECT_EQ(ScaledRestoreBounds({10, 20, 801, 601, 96}, 120), (TBounds{10, 20, 1001, 751})); // 1001.25, 751.25
}

TEST(WindowGeometryTest, PullIntoWorkArea)
{
    const TRect wa{0, 0, 1024, 738};
    struct Case {
        const char* name;
        TBounds in, out;
    };
    const Case cases[] = {
        {"inside stays", {10, 10, 500, 400}, {10, 10, 500, 400}},
        {"off the right edge moves left", {900, 10, 500, 400}, {524, 10, 500, 400}},
        {"off the bottom moves up", {10, 600, 500, 400}, {10, 338, 500, 400}},
        {"on a monitor that is gone", {1924, 1200, 800, 600}, {224, 138, 800, 600}},
        {"left of the monitor moves right", {-300, -50, 500, 400}, {0, 0, 500, 400}},
        {"too large shrinks", {-10, -10, 2000, 1000}, {0, 0, 1024, 738}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PullIntoWorkArea(c.in, wa), c.out) << c.name;
}

// Stored placements of any value end inside the work area of the monitor their centre chooses;
// sums of far-off values must not wrap around 32 bits.
TEST(WindowGeometryTest, AnyStoredPlacementFitsIntoTheWorkArea)
{
    const TRect wa{0, 0, 1280, 994};
    const TBounds fallback{0, 0, 651, 400};
    struct Case {
        const char* name;
        TBounds in, out;
    };
    const Case cases[] = {
        {"inside stays", {10, 10, 500, 400}, {10, 10, 500, 400}},
        {"the smallest coordinates", {INT32_MIN, INT32_MIN, 700, 500}, {0, 0, 700, 500}},
        {"the largest coordinates", {INT32_MAX, INT32_MAX, 700, 500}, {580, 494, 700, 500}},
        {"the largest size", {0, 0, INT32_MAX, INT32_MAX}, {0, 0, 1280, 994}},
        {"negative sizes take the default", {100, 100, -700, -1}, {100, 100, 651, 400}},
        {"zero sizes take the default", {100, 100, 0, 0}, {100, 100, 651, 400}},
        {"status bar below the screen", {40, 540, 700, 500}, {40, 494, 700, 500}},
        {"everything at its extreme", {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}, {0, 0, 651, 994}},
    };
    for (const Case& c : cases) {
        const TBounds out = FitIntoWorkArea(c.in, wa, fallback);
        EXPECT_EQ(out, c.out) << c.name;
        EXPECT_TRUE(out.Left >= wa.Left && out.Top >= wa.Top && out.Width > 0 && out.Height > 0 &&
                    out.Left + out.Width <= wa.Right && out.Top + out.Height <= wa.Bottom)
            << c.name;
    }
    // The centre that chooses the monitor stays in 32 bits.
    EXPECT_EQ(BoundsCentre({INT32_MAX, INT32_MIN, INT32_MAX, -2}), (TPoint{INT32_MAX, INT32_MIN}));
    EXPECT_EQ(BoundsCentre({1920, 0, 800, 600}), (TPoint{2320, 300}));
}

TEST(WindowGeometryTest, NewWindowLayouts)
{
    const TRect wa{0, 0, 1921, 1041};  // odd sizes: halves truncate
    const TRect frame{-7, 0, 7, 7};     // invisible borders of a Windows 10 frame
    const TBounds source{100, 100, 800, 600};

    const TNewWindowPlacement horz = NewWindowPlacement(TNewWindowLayout::SplitHorz, wa, frame, source, 96);
    EXPECT_TRUE(horz.MoveSource);
    EXPECT_EQ(horz.SourceBounds, (TBounds{-7, 0, 1935, 527}));
    EXPECT_EQ(horz.NewBounds, (TBounds{-7, 520, 1935, 527}));
    // The visible frames meet: the upper window's visible bottom is the lower one's visible top.
    EXPECT_EQ(horz.SourceBounds.Top + horz.SourceBounds.Height - frame.Bottom, horz.NewBounds.Top + frame.Top);

    const TNewWindowPlacement vert = NewWindowPlacement(TNewWindowLayout::SplitVert, wa, frame, source, 96);
    EXPECT_EQ(vert.SourceBounds, (TBounds{-7, 0, 974, 1048}));
    EXPECT_EQ(vert.NewBounds, (TBounds{953, 0, 974, 1048}));

    const TNewWindowPlacement cascade = NewWindowPlacement(TNewWindowLayout::Cascade, wa, frame, source, 144);
    EXPECT_FALSE(cascade.MoveSource);
    EXPECT_EQ(cascade.NewBounds, (TBounds{139, 139, 800, 600})); // 26 pixels at 96 dpi
}

TEST(WindowGeometryTest, DragOutWindowStaysOnTheCursorsMonitor)
{
    const TRect monitor{1920, 0, 3840, 1080};
    EXPECT_EQ(DragOutBounds({2500, 400}, monitor, 700, 500), (TBounds{2420, 320, 700, 500}));
    EXPECT_EQ(DragOutBounds({1950, 30}, monitor, 700, 500), (TBounds{1920, 0, 700, 500}));
}

TEST(WindowGeometryTest, StatusPanels)
{
    // Every character 6 pixels wide: the samples decide unless a text is wider.
    const auto measure = [](StringView text) { return static_cast<int>(text.size()) * 6; };
    std::array<String, 9> texts;
    texts[4] = u"Shift_JIS (a rather long encoding name)";
    const std::array<int, 9> w = StatusPanelWidths(texts, measure, 4, 1000);
    EXPECT_EQ(w[1], 4 * 6 + 12);
    EXPECT_EQ(w[2], 12 * 6 + 12);
    EXPECT_EQ(w[4], static_cast<int>(texts[4].size()) * 6 + 12);
    EXPECT_EQ(w[6], 2 * 6 + 12);
    EXPECT_EQ(w[8], 20);
    int sum = 0;
    for (int width : w)
        sum += width;
    EXPECT_EQ(sum, 1000 - 8);

    // A message wider than the room left: the panels give up what they keep beyond their own texts,
    // the last ones first, and only as much as the message needs.
    std::array<String, 9> narrow;
    narrow[0] = String(60, u'x'); // 360 pixels, 372 with its margins; 286 are left
    narrow[1] = u"Text";
    narrow[2] = u"1";
    narrow[3] = u"";
    narrow[4] = u"UTF-8";
    narrow[5] = u"LF";
    const std::array<int, 9> before = StatusPanelWidths(std::array<String, 9>{}, measure, 4, 800);
    const std::array<int, 9> n = StatusPanelWidths(narrow, measure, 4, 800);
    EXPECT_EQ(n[0], 372) << "the whole message";
    EXPECT_EQ(n[5], 2 * 6 + 12) << "down to its own text";
    EXPECT_EQ(n[4], before[4] - 8) << "then only what is still missing";
    EXPECT_EQ(n[3], before[3]) << "not needed: keeps its width";
    int narrowSum = 0;
    for (int width : n)
        narrowSum += width;
    EXPECT_EQ(narrowSum, 800 - 8);
    narrow[0] = u"short";
    EXPECT_EQ(StatusPanelWidths(narrow, measure, 4, 800), StatusPanelWidths(std::array<String, 9>{}, measure, 4, 800))
        << "a message that fits changes nothing";

    const std::array<int, 9> widths{100, 50, 50, 50, 50, 50, 20, 20, 20};
    struct Case {
        int x, panel;
    };
    for (const Case c : {Case{0, 0}, Case{100, 0}, Case{101, 1}, Case{150, 1}, Case{151, 2}, Case{360, 6},
                         Case{390, 7}, Case{391, 8}, Case{5000, 8}})
        EXPECT_EQ(StatusPanelAt(c.x, widths), c.panel) << c.x;
}

TEST(WindowGeometryTest, SizesFollowTheDpi)
{
    EXPECT_EQ(TabImageListIndex(96), 0);
    EXPECT_EQ(TabImageListIndex(120), 0);
    EXPECT_EQ(TabImageListIndex(144), 1);
    EXPECT_EQ(TabImageListIndex(191), 1);
    EXPECT_EQ(TabImageListIndex(192), 2);
    EXPECT_EQ(TabImageListIndex(288), 3);

    EXPECT_EQ(StatusBarHeight(16, 96, 7), 21);
    EXPECT_EQ(StatusBarHeight(12, 96, 7), 20);
    EXPECT_EQ(StatusBarHeight(24, 192, 7), 40);
    EXPECT_EQ(StatusBarHeight(0, 96, 7), 7); // no metrics: the height stays

    EXPECT_EQ(FixedTabWidth(1, 100, 144), 150);
    EXPECT_EQ(FixedTabWidth(0, 100, 144), 0);
    EXPECT_EQ(FixedTabWidth(2, 100, 144), 0);

    EXPECT_EQ(OutputBarFontHeight(0, -13, 96), -13);
    EXPECT_EQ(OutputBarFontHeight(0, -13, 192), -26);
    EXPECT_EQ(OutputBarFontHeight(10, -16, 192), 2 * OutputBarFontHeight(10, -16, 96));

    EXPECT_EQ(WindowBackgroundColor(true), 0x1E1E1E);
    EXPECT_EQ(WindowBackgroundColor(false), clBtnFace);
}

} // namespace
