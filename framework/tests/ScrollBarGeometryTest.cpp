// The overlay scroll bars' core: part rectangles, the system thumb mapped into the drawn track, the
// part-state rules before and on Windows 11, thumb-drag and scroll-here positions.
#include "framework/ScrollBarGeometry.h"

#include <gtest/gtest.h>

namespace {

// A vertical system bar at the right of a 400 x 300 window: x 383..400, y 0..300.
TSystemBar VBar(int thumbStart, int thumbEnd, int height = 300)
{
    TSystemBar b;
    b.Invisible = false;
    b.Bar = {383, 0, 400, height};
    b.ThumbStart = thumbStart;
    b.ThumbEnd = thumbEnd;
    b.Thickness = 17;
    return b;
}

// The drawn arrows longer than the system's: 20 pixels against the system's 17.
constexpr TBarMetrics Drawn{17, 17, 20, 20};

} // namespace

TEST(ScrollBarGeometry, RectanglesOfTheBarsArrowsAndTracks)
{
    const TBarMetrics m{17, 16, 17, 18};
    TSystemBar v = VBar(17, 60);
    v.Bar.Right = 399; // the system's own width is not used: SM_CXVSCROLL is
    EXPECT_EQ(VertBarRect(v, m), (TRect{383, 0, 400, 300}));
    const TRect vb = VertBarRect(v, m);
    EXPECT_EQ(UpArrowRect(vb, m), (TRect{383, 0, 400, 17}));
    EXPECT_EQ(DownArrowRect(vb, m), (TRect{383, 283, 400, 300}));
    EXPECT_EQ(VertTrackRect(vb, m), (TRect{383, 17, 400, 283}));

    TSystemBar h;
    h.Invisible = false;
    h.Bar = {0, 283, 383, 299};
    const TRect hb = HorzBarRect(h, m);
    EXPECT_EQ(hb, (TRect{0, 283, 383, 299}));
    EXPECT_EQ(LeftArrowRect(hb, m), (TRect{0, 283, 18, 299}));
    EXPECT_EQ(RightArrowRect(hb, m), (TRect{365, 283, 383, 299}));
    EXPECT_EQ(HorzTrackRect(hb, m), (TRect{18, 283, 365, 299}));

    // A bar the window does not have: every rectangle is empty.
    TSystemBar gone = v;
    gone.Invisible = true;
    const TRect none = VertBarRect(gone, m);
    EXPECT_EQ(none, TRect{});
    EXPECT_EQ(UpArrowRect(none, m), TRect{});
    EXPECT_EQ(VertTrackRect(none, m), TRect{});
    EXPECT_EQ(VertThumbRect(gone, {0, 100, 10, 0}, m), TRect{});
    // A bar shorter than its two arrows: each arrow takes half, the track turns negative.
    const TRect shortBar = VertBarRect(VBar(0, 0, 20), m);
    EXPECT_EQ(UpArrowRect(shortBar, m), (TRect{383, 0, 400, 10}));
    EXPECT_EQ(DownArrowRect(shortBar, m), (TRect{383, 10, 400, 20}));
    EXPECT_LT(VertTrackRect(shortBar, m).Height(), 0);
}

TEST(ScrollBarGeometry, VerticalThumbMapsTheSystemThumbIntoTheDrawnTrack)
{
    struct Case {
        const char* name;
        TSystemBar bar;
        TScrollRange range;
        TBarMetrics metrics;
        TRect expected;
    };
    TSystemBar unavailable = VBar(17, 67);
    unavailable.Unavailable = true;
    const Case cases[] = {
        {"same metrics: a thumb at the top stays there", VBar(17, 67), {0, 100, 20, 0}, {}, {383, 17, 400, 67}},
        // Length 50 * 260 / 266 = 48; start 20 + 260 * 50 / 266 = 68.
        {"longer arrows shrink and shift it", VBar(67, 117), {0, 100, 20, 10}, Drawn, {383, 68, 400, 116}},
        // Below the minimum (SM_CXHTHUMB, 20): 20 long over 256 free pixels: 20 + 240 * 50 / 256 = 66.
        {"a short thumb gets the minimum length", VBar(67, 77), {0, 1000, 5, 10}, Drawn, {383, 66, 400, 86}},
        // Page 0: square, over the track less its length: 20 + 243 * 100 / 249 = 117.
        {"no page: a square thumb", VBar(117, 134), {0, 100, 0, 40}, Drawn, {383, 117, 400, 134}},
        {"no free track: the system thumb", VBar(10, 20, 30), {0, 100, 20, 10}, Drawn, {383, 10, 400, 20}},
        {"an unavailable bar has no thumb", unavailable, {0, 100, 20, 0}, Drawn, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VertThumbRect(c.bar, c.range, c.metrics), c.expected) << c.name;
}

TEST(ScrollBarGeometry, HorizontalThumbRulesOfTheEditorAndTheScrollBox)
{
    TSystemBar h;
    h.Invisible = false;
    h.Bar = {0, 283, 300, 300};
    h.Thickness = 17;
    h.ThumbStart = 67;
    h.ThumbEnd = 77; // 10 long
    const TBarMetrics m{17, 16, 20, 20};
    // The editor: 16 thick (SM_CYHSCROLL), at least 20 long (SM_CYVTHUMB): 20 + 240 * 50 / 256 = 66.
    EXPECT_EQ(HorzThumbRect(h, {0, 1000, 5, 10}, m, THorzThumbRule::Editor), (TRect{66, 283, 86, 299}));
    // The scroll box: 20 thick (SM_CYVTHUMB), at least 10 long; 10 * 260 / 266 = 9 is below it:
    // 20 + 250 * 50 / 256 = 68.
    EXPECT_EQ(HorzThumbRect(h, {0, 1000, 5, 10}, m, THorzThumbRule::ScrollBox), (TRect{68, 283, 78, 303}));
    // ... and keeps the system thumb when an arrow is as long as the system bar is thick.
    const TBarMetrics same{17, 17, 17, 17};
    EXPECT_EQ(HorzThumbRect(h, {0, 1000, 5, 10}, same, THorzThumbRule::ScrollBox), (TRect{67, 283, 77, 300}));
}

namespace {

// Both bars with thumbs: vertical x 383..400 / y 0..283, horizontal x 0..383 / y 283..300.
TBarRects Layout()
{
    TSystemBar v = VBar(100, 150, 283);
    TSystemBar h;
    h.Invisible = false;
    h.Bar = {0, 283, 383, 300};
    h.Thickness = 17;
    h.ThumbStart = 100;
    h.ThumbEnd = 150;
    return ComputeBarRects(v, {0, 100, 10, 30}, h, {0, 100, 10, 30}, TBarMetrics{}, THorzThumbRule::Editor);
}

constexpr TPoint OnVThumb{390, 120}, OnVTrack{390, 250}, OnUp{390, 5}, OnDown{390, 275}, OnRight{375, 290},
    OnHTrack{250, 290}, InText{100, 100};

} // namespace

TEST(ScrollBarRules, HoverBeforeWindows11LightsOnlyThePartUnderThePointer)
{
    using namespace BarState;
    const TBarRects r = Layout();
    TBarStates s;
    EXPECT_TRUE(BarRules::NcMouseMove(s, r, OnVThumb, false));
    EXPECT_EQ(s.VertThumb, VertThumbHot);
    EXPECT_TRUE(BarRules::NcMouseMove(s, r, OnDown, false));
    EXPECT_EQ(s.VertThumb, VertThumbNormal);
    EXPECT_EQ(s.Down, DownHot);
    EXPECT_TRUE(BarRules::NcMouseMove(s, r, OnVTrack, false));
    EXPECT_EQ(s, TBarStates{}) << "no hover look before Windows 11";
    EXPECT_FALSE(BarRules::NcMouseMove(s, r, OnVTrack, false)) << "nothing changed, nothing repaints";
    // Pressed parts are never changed by hovering.
    s.Up = UpPressed;
    BarRules::NcMouseMove(s, r, OnDown, false);
    EXPECT_EQ(s.Up, UpPressed);
}

TEST(ScrollBarRules, HoverOnWindows11LightsTheWholeBar)
{
    using namespace BarState;
    const TBarRects r = Layout();
    TBarStates s;
    EXPECT_TRUE(BarRules::NcMouseMove(s, r, OnVTrack, true));
    EXPECT_EQ(s.VertThumb, VertThumbHot);
    EXPECT_EQ(s.Up, UpHover);
    EXPECT_EQ(s.Down, DownHover);
    EXPECT_EQ(s.HorzThumb, HorzThumbNormal) << "the other bar stays idle";
    BarRules::NcMouseMove(s, r, OnUp, true);
    EXPECT_EQ(s.Up, UpHot);
    EXPECT_EQ(s.Down, DownHover) << "moving onto the other arrow keeps a hover";
    EXPECT_EQ(s.VertThumb, VertThumbHot);
    BarRules::NcMouseMove(s, r, OnHTrack, true);
    EXPECT_EQ(s.Up, UpNormal);
    EXPECT_EQ(s.VertThumb, VertThumbNormal);
    EXPECT_EQ(s.HorzThumb, HorzThumbHot);
    EXPECT_EQ(s.Right, RightHover);
    // Into the text: hot and hover parts return to normal at once.
    EXPECT_TRUE(BarRules::ClientMouseMove(s, true));
    EXPECT_EQ(s, TBarStates{});
    (void)InText;
}

TEST(ScrollBarRules, PressCaptureAndRelease)
{
    using namespace BarState;
    TBarRects r = Layout();
    TBarStates s;
    EXPECT_EQ(BarRules::NcButtonDown(s, r, OnVThumb), BarRules::TPress::VertThumb);
    EXPECT_EQ(s.VertThumb, VertThumbPressed);
    s = {};
    EXPECT_EQ(BarRules::NcButtonDown(s, r, OnRight), BarRules::TPress::None);
    EXPECT_EQ(s.Right, RightPressed);
    EXPECT_TRUE(BarRules::CaptureChanged(s)) << "the system's scroll loop ended";
    EXPECT_EQ(s.Right, RightNormal);
    // An arrow of a bar with nothing to scroll (no thumb) never shows pressed.
    TBarRects noThumb = r;
    noThumb.VThumb = {};
    s = {};
    BarRules::NcButtonDown(s, noThumb, OnDown);
    EXPECT_EQ(s.Down, DownNormal);
    // A non-client release over an arrow makes it hot, the others normal.
    s.Up = UpPressed;
    EXPECT_TRUE(BarRules::NcButtonUpArrows(s, r, OnDown));
    EXPECT_EQ(s.Down, DownHot);
    EXPECT_EQ(s.Up, UpNormal);
    // A client release: Windows 11 calms every arrow, earlier systems only pressed ones.
    s = {};
    s.Down = DownHot;
    s.Up = UpPressed;
    TBarStates before11 = s;
    BarRules::ButtonUpArrows(before11, false);
    EXPECT_EQ(before11.Down, DownHot);
    EXPECT_EQ(before11.Up, UpNormal);
    BarRules::ButtonUpArrows(s, true);
    EXPECT_EQ(s, TBarStates{});
}

TEST(ScrollBarRules, LeavingTheControlResetsStates)
{
    using namespace BarState;
    TBarStates s;
    s.VertThumb = VertThumbHot;
    s.Down = DownPressed;
    s.Left = LeftHover;
    TBarStates captured = s;
    EXPECT_FALSE(BarRules::ResetHotStates(captured, true, true)) << "Windows 11 waits while captured";
    EXPECT_EQ(captured, s);
    TBarStates win11 = s;
    EXPECT_TRUE(BarRules::ResetHotStates(win11, true, false));
    EXPECT_EQ(win11, TBarStates{});
    TBarStates before11 = s;
    EXPECT_TRUE(BarRules::ResetHotStates(before11, false, false));
    EXPECT_EQ(before11.VertThumb, VertThumbNormal);
    EXPECT_EQ(before11.Down, DownPressed);
    EXPECT_EQ(before11.Left, LeftHover);
}

TEST(ThumbDrag, StepsFollowThePointerAndClampAtTheLastPage)
{
    struct Case {
        const char* name;
        TScrollRange range;
        float dragPos;
        int32_t from, to; // screen coordinates along the bar
        bool scrolls;
        int32_t pos;
    };
    const Case cases[] = {
        // 10 pixels of a 266-pixel track over 200000 positions: 7518.8 further.
        {"positions above 65535", {0, 200000, 50, 100000}, 100000.f, 100, 110, true, 107519},
        {"clamped at max - page + 1", {0, 200000, 50, 199000}, 199000.f, 100, 200, true, 199951},
        {"no page: clamped at max", {0, 1000, 0, 990}, 990.f, 100, 200, true, 1000},
        {"upwards to the top", {0, 1000, 10, 5}, 5.f, 200, 100, true, 0},
        {"a position changed elsewhere wins", {0, 1000, 10, 500}, 20.f, 100, 100, true, 500},
    };
    for (const Case& c : cases) {
        TThumbDrag drag{c.dragPos, c.from, 40};
        int32_t pos = -1;
        // The pointer at the grab point of a thumb at 100: window coordinate 140.
        EXPECT_EQ(ThumbDragStep(drag, c.range, c.to, 140, 100, 266, pos), c.scrolls) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
        EXPECT_EQ(drag.DragMouse, c.to) << c.name;
    }
}

TEST(ThumbDrag, ThePointerMustBeOnTheFarSideOfTheGrabPoint)
{
    const TScrollRange range{0, 1000, 10, 990};
    TThumbDrag drag{990.f, 100, 40};
    int32_t pos = -1;
    // Moving down while still above the grab point (thumb 100 + 40): nothing scrolls.
    EXPECT_FALSE(ThumbDragStep(drag, range, 120, 130, 100, 266, pos));
    EXPECT_EQ(drag.DragMouse, 120);
    // Moving back up below the grab point: neither.
    EXPECT_FALSE(ThumbDragStep(drag, range, 110, 150, 100, 266, pos));
    // The dropped steps did not accumulate: the next applied step starts from the real position.
    EXPECT_TRUE(ThumbDragStep(drag, range, 100, 140, 100, 266, pos));
    EXPECT_EQ(pos, Nearest(990 - 1000.0 * 10 / 266));
}

TEST(ThumbDrag, ScrollHereCentresTheThumbOnThePoint)
{
    const TScrollRange range{0, 1000, 100, 0};
    // 1000 * (150 - 17 - 15) / 266 = 443.6
    EXPECT_EQ(ScrollHerePos(range, 150, 17, 266, 30), 444);
    EXPECT_EQ(ScrollHerePos(range, 290, 17, 266, 30), 901) << "no further than the last page";
    EXPECT_EQ(ScrollHerePos(range, 0, 17, 266, 30), 0);
    EXPECT_EQ(ScrollHerePos({0, 300000, 0, 0}, 150, 17, 266, 30), Nearest(300000.0 * 118 / 266));
    EXPECT_EQ(Nearest(2.5), 2);
    EXPECT_EQ(Nearest(3.5), 4);
}
