// The overlay scroll bars' window-free core: rectangles, thumb mapping, part-state rules, drag maths.
#include "framework/ScrollBarGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// A ratio computed in double precision and kept in single precision, as the thumb maths does.
float Ratio(double a, double b) noexcept { return static_cast<float>(a / b); }
// Cuts the fraction off instead of rounding, so a thumb start worked out as 26.67 pixels is drawn
// at 26.
int Trunc(double x) noexcept { return static_cast<int>(x); }

// The thumb along one axis. start/end: the system thumb's ends; barStart and barLength: the drawn
// bar; trackStart and trackLength: the drawn track; s: the system's thickness. Answers false when
// the system thumb is to be kept as it is.
bool MapThumb(int& start, int& end, int barStart, int barLength, int trackStart, int trackLength, int s, int page,
              int pagelessLength, int minLength) noexcept
{
    // Without a page the system's thumb is as long as an arrow, so its travel is the bar less 3 *
    // s. The fraction travelled is laid over the drawn track's own travel: in a bar of 200 from 0
    // with s 20, drawn arrows of 40 and a drawn thumb of 40, a system thumb at 90 has gone 70 of
    // 140 and is drawn at 40 + 80 * 0.5 = 80.
    if (page == 0) {
        const int free = barLength - 3 * s;
        if (free <= 0)
            return false;
        const float r = Ratio(start - barStart - s, free);
        start = trackStart + Trunc(static_cast<double>(trackLength - pagelessLength) * r);
        end = start + pagelessLength;
        return true;
    }
    // With a page, length and start both scale from the system's track to the drawn one. In a bar
    // of 200 from 0 with s 20 and a drawn track of 120 from 40, a system thumb from 60 to 100
    // becomes 40 * 0.75 = 30 long and starts at 40 + 120 * 0.25 = 70.
    const int free = barLength - 2 * s;
    if (free <= 0)
        return false;
    const int systemLength = end - start;
    int length = Trunc(static_cast<double>(systemLength) * Ratio(trackLength, free));
    if (length >= minLength) {
        start = trackStart + Trunc(static_cast<double>(trackLength) * Ratio(start - barStart - s, free));
    } else {
        // A thumb raised to the minimum has less room to move, so its start is scaled over the
        // travel that each thumb leaves; scaled over the whole track it would run past the end.
        // With a minimum of 40 in the bar above, a system thumb from 140 to 180 starts at 40 + 80
        // * 1 = 120 and ends at 160, where the track ends.
        length = minLength;
        const int free2 = free - systemLength;
        // The system thumb fills its track and has no travel to divide by. start and end are still
        // untouched here, so the caller keeps both as they were.
        if (free2 <= 0)
            return false;
        start = trackStart + Trunc(static_cast<double>(trackLength - length) * Ratio(start - barStart - s, free2));
    }
    end = start + length;
    return true;
}

} // namespace

// The right and bottom edges are outside, so a point on the edge between an arrow and the track
// belongs to one of them only. An all-zero rectangle or a track of negative length holds no point.
bool PtInRect(const TRect& r, TPoint p) noexcept
{
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

TRect VertBarRect(const TSystemBar& bar, const TBarMetrics& m) noexcept
{
    if (bar.Invisible)
        return {};
    // The width comes from the metrics, not from the reported rectangle, and is measured from its
    // left edge.
    return {bar.Bar.Left, bar.Bar.Top, bar.Bar.Left + m.CxVScroll, bar.Bar.Bottom};
}

TRect HorzBarRect(const TSystemBar& bar, const TBarMetrics& m) noexcept
{
    if (bar.Invisible)
        return {};
    return {bar.Bar.Left, bar.Bar.Top, bar.Bar.Right, bar.Bar.Top + m.CyHScroll};
}

TRect UpArrowRect(const TRect& vbar, const TBarMetrics& m) noexcept
{
    if (vbar.Height() <= 0)
        return {};
    // Half the bar is the limit, so the two arrows of a short bar never overlap: a bar 20 high
    // with 17 pixel arrows gets two of 10.
    return {vbar.Left, vbar.Top, vbar.Right, vbar.Top + std::min(m.CyVThumb, vbar.Height() / 2)};
}

TRect DownArrowRect(const TRect& vbar, const TBarMetrics& m) noexcept
{
    if (vbar.Height() <= 0)
        return {};
    return {vbar.Left, vbar.Bottom - std::min(m.CyVThumb, vbar.Height() / 2), vbar.Right, vbar.Bottom};
}

TRect VertTrackRect(const TRect& vbar, const TBarMetrics& m) noexcept
{
    if (vbar.Width() <= 0)
        return {};
    // The arrow length is not capped here as it is for the arrows: a bar 20 high with 17 pixel
    // arrows gives a height of -14, which NcButtonDown tests before it lets a thumb be grabbed.
    return {vbar.Left, vbar.Top + m.CyVThumb, vbar.Right, vbar.Bottom - m.CyVThumb};
}

TRect LeftArrowRect(const TRect& hbar, const TBarMetrics& m) noexcept
{
    if (hbar.Width() <= 0)
        return {};
    return {hbar.Left, hbar.Top, hbar.Left + std::min(m.CxHThumb, hbar.Width() / 2), hbar.Bottom};
}

TRect RightArrowRect(const TRect& hbar, const TBarMetrics& m) noexcept
{
    if (hbar.Width() <= 0)
        return {};
    return {hbar.Right - std::min(m.CxHThumb, hbar.Width() / 2), hbar.Top, hbar.Right, hbar.Bottom};
}

TRect HorzTrackRect(const TRect& hbar, const TBarMetrics& m) noexcept
{
    if (hbar.Width() <= 0)
        return {};
    return {hbar.Left + m.CxHThumb, hbar.Top, hbar.Right - m.CxHThumb, hbar.Bottom};
}

TRect VertThumbRect(const TSystemBar& bar, const TScrollRange& range, const TBarMetrics& m) noexcept
{
    if (bar.Invisible || bar.Unavailable)
        return {};
    TRect t{bar.Bar.Left, bar.ThumbStart, bar.Bar.Left + m.CxVScroll, bar.ThumbEnd};
    const TRect b = VertBarRect(bar, m);
    const TRect track = VertTrackRect(b, m);
    // The answer can be ignored, because on false MapThumb leaves the system's ends in t.
    MapThumb(t.Top, t.Bottom, b.Top, b.Height(), track.Top, track.Height(), bar.Thickness, range.Page, m.CxVScroll,
             m.CxHThumb);
    return t;
}

TRect HorzThumbRect(const TSystemBar& bar, const TScrollRange& range, const TBarMetrics& m,
                    THorzThumbRule rule) noexcept
{
    if (bar.Invisible || bar.Unavailable)
        return {};
    const bool box = rule == THorzThumbRule::ScrollBox;
    // The thickness serves twice: as the height of the thumb, and below as its length when the
    // range has no page.
    const int thickness = box ? m.CyVThumb : m.CyHScroll;
    TRect t{bar.ThumbStart, bar.Bar.Top, bar.ThumbEnd, bar.Bar.Top + thickness};
    if (box && m.CyVThumb == bar.Thickness)
        return t;
    const TRect b = HorzBarRect(bar, m);
    const TRect track = HorzTrackRect(b, m);
    MapThumb(t.Left, t.Right, b.Left, b.Width(), track.Left, track.Width(), bar.Thickness, range.Page, thickness,
             box ? m.CyVThumb / 2 : m.CyVThumb);
    return t;
}

TBarRects ComputeBarRects(const TSystemBar& vert, const TScrollRange& vertRange, const TSystemBar& horz,
                          const TScrollRange& horzRange, const TBarMetrics& m, THorzThumbRule rule) noexcept
{
    // The bar rectangles come first because arrows and tracks are cut from them. An invisible bar
    // leaves all its rectangles empty; an unavailable one keeps bar, arrows and track but has an
    // empty thumb, which BarRules takes as the sign to leave that bar's arrows alone.
    TBarRects r;
    r.VBar = VertBarRect(vert, m);
    r.Up = UpArrowRect(r.VBar, m);
    r.Down = DownArrowRect(r.VBar, m);
    r.VTrack = VertTrackRect(r.VBar, m);
    r.VThumb = VertThumbRect(vert, vertRange, m);
    r.HBar = HorzBarRect(horz, m);
    r.Left = LeftArrowRect(r.HBar, m);
    r.Right = RightArrowRect(r.HBar, m);
    r.HTrack = HorzTrackRect(r.HBar, m);
    r.HThumb = HorzThumbRect(horz, horzRange, m, rule);
    return r;
}

namespace BarRules {

namespace {

// Reports only real changes, so that the callers can gather the answers and repaint no more than
// needed.
bool Set(uint8_t& state, uint8_t value) noexcept
{
    if (state == value)
        return false;
    state = value;
    return true;
}

// One arrow under the pointer: hot over it; off it a hot arrow returns to normal and, on Windows
// 11, an idle arrow shows its hover look while the pointer is on the track.
bool HoverArrow(uint8_t& state, uint8_t normal, uint8_t hot, uint8_t hover, bool over, bool overTrack,
                bool win11) noexcept
{
    if (!win11) {
        if (over && state == normal)
            return Set(state, hot);
        if (!over && state == hot)
            return Set(state, normal);
        return false;
    }
    // Each call makes one step at most. An arrow left for the track goes from hot to normal, and
    // to hover only with the next move. A pressed arrow matches none of these cases and stays
    // pressed.
    if (over && (state == normal || state == hover))
        return Set(state, hot);
    if (!over && state == hot)
        return Set(state, normal);
    if (!over && state == normal && overTrack)
        return Set(state, hover);
    return false;
}

// A pressed thumb matches neither case, so moving the pointer cannot end a drag's look.
bool HoverThumb(uint8_t& state, uint8_t normal, uint8_t hot, bool lit) noexcept
{
    if (lit && state == normal)
        return Set(state, hot);
    if (!lit && state == hot)
        return Set(state, normal);
    return false;
}

} // namespace

bool NcMouseMove(TBarStates& s, const TBarRects& r, TPoint p, bool win11) noexcept
{
    using namespace BarState;
    bool changed = false;
    // An empty thumb means that the bar is invisible or unavailable, and none of its parts react.
    const bool vert = !r.VThumb.IsEmpty(), horz = !r.HThumb.IsEmpty();
    const bool overUp = PtInRect(r.Up, p), overDown = PtInRect(r.Down, p), overVTrack = PtInRect(r.VTrack, p);
    const bool overLeft = PtInRect(r.Left, p), overRight = PtInRect(r.Right, p);
    const bool overHTrack = PtInRect(r.HTrack, p);
    // The answers are joined with |=, which runs every call; a short-circuiting || would skip the
    // remaining parts after the first change.
    if (vert)
        changed |= HoverThumb(s.VertThumb, VertThumbNormal, VertThumbHot,
                              win11 ? overVTrack || overUp || overDown : PtInRect(r.VThumb, p));
    if (horz)
        changed |= HoverThumb(s.HorzThumb, HorzThumbNormal, HorzThumbHot,
                              win11 ? overHTrack || overLeft || overRight : PtInRect(r.HThumb, p));
    if (vert) {
        changed |= HoverArrow(s.Down, DownNormal, DownHot, DownHover, overDown, overVTrack, win11);
        changed |= HoverArrow(s.Up, UpNormal, UpHot, UpHover, overUp, overVTrack, win11);
    }
    if (horz) {
        changed |= HoverArrow(s.Right, RightNormal, RightHot, RightHover, overRight, overHTrack, win11);
        changed |= HoverArrow(s.Left, LeftNormal, LeftHot, LeftHover, overLeft, overHTrack, win11);
    }
    return changed;
}

bool ClientMouseMove(TBarStates& s, bool win11) noexcept
{
    using namespace BarState;
    bool changed = false;
    if (s.HorzThumb == HorzThumbHot)
        changed |= Set(s.HorzThumb, HorzThumbNormal);
    if (s.VertThumb == VertThumbHot)
        changed |= Set(s.VertThumb, VertThumbNormal);
    // Pressed arrows are left as they are: their release is the matter of CaptureChanged and the
    // button-up rules.
    auto calm = [&](uint8_t& state, uint8_t normal, uint8_t hot, uint8_t hover) {
        if (state == hot || (win11 && state == hover))
            changed |= Set(state, normal);
    };
    calm(s.Left, LeftNormal, LeftHot, LeftHover);
    calm(s.Right, RightNormal, RightHot, RightHover);
    calm(s.Up, UpNormal, UpHot, UpHover);
    calm(s.Down, DownNormal, DownHot, DownHover);
    return changed;
}

TPress NcButtonDown(TBarStates& s, const TBarRects& r, TPoint p) noexcept
{
    using namespace BarState;
    // The thumbs are tested before the arrows, so a thumb wins where the two overlap.
    if (r.VTrack.Height() > 0 && PtInRect(r.VThumb, p)) {
        s.VertThumb = VertThumbPressed;
        return TPress::VertThumb;
    }
    if (r.HTrack.Width() > 0 && PtInRect(r.HThumb, p)) {
        s.HorzThumb = HorzThumbPressed;
        return TPress::HorzThumb;
    }
    // An arrow press also ends in None, since it starts no thumb drag; the caller sees it only in
    // the states.
    if (!r.VThumb.IsEmpty()) {
        if (PtInRect(r.Down, p))
            s.Down = DownPressed;
        if (PtInRect(r.Up, p))
            s.Up = UpPressed;
    }
    if (!r.HThumb.IsEmpty()) {
        if (PtInRect(r.Right, p))
            s.Right = RightPressed;
        if (PtInRect(r.Left, p))
            s.Left = LeftPressed;
    }
    return TPress::None;
}

bool CaptureChanged(TBarStates& s) noexcept
{
    using namespace BarState;
    bool changed = false;
    // Only arrows are released. A pressed thumb keeps its state here.
    auto release = [&](uint8_t& state, uint8_t normal, uint8_t pressed) {
        if (state == pressed)
            changed |= Set(state, normal);
    };
    release(s.Up, UpNormal, UpPressed);
    release(s.Down, DownNormal, DownPressed);
    release(s.Left, LeftNormal, LeftPressed);
    release(s.Right, RightNormal, RightPressed);
    return changed;
}

bool ButtonUpArrows(TBarStates& s, bool win11) noexcept
{
    using namespace BarState;
    if (!win11)
        return CaptureChanged(s);
    // On Windows 11 all four arrows go back to normal whatever they showed, hot and hover
    // included; earlier systems release only the pressed ones.
    bool changed = Set(s.Up, UpNormal);
    changed |= Set(s.Down, DownNormal);
    changed |= Set(s.Left, LeftNormal);
    changed |= Set(s.Right, RightNormal);
    return changed;
}

bool NcButtonUpArrows(TBarStates& s, const TBarRects& r, TPoint p) noexcept
{
    using namespace BarState;
    bool changed = false;
    // A bar without a thumb is skipped, so its arrows keep their states.
    if (!r.VThumb.IsEmpty()) {
        changed |= Set(s.Down, PtInRect(r.Down, p) ? DownHot : DownNormal);
        changed |= Set(s.Up, PtInRect(r.Up, p) ? UpHot : UpNormal);
    }
    if (!r.HThumb.IsEmpty()) {
        changed |= Set(s.Right, PtInRect(r.Right, p) ? RightHot : RightNormal);
        changed |= Set(s.Left, PtInRect(r.Left, p) ? LeftHot : LeftNormal);
    }
    return changed;
}

bool ResetHotStates(TBarStates& s, bool win11, bool captured) noexcept
{
    using namespace BarState;
    if (win11) {
        if (captured)
            return false;
        // The whole set is replaced, pressed parts included, so the change is found by comparing
        // with a copy.
        const TBarStates before = s;
        s = TBarStates{};
        return !(before == s);
    }
    bool changed = false;
    auto cool = [&](uint8_t& state, uint8_t normal, uint8_t hot) {
        if (state == hot)
            changed |= Set(state, normal);
    };
    cool(s.VertThumb, VertThumbNormal, VertThumbHot);
    cool(s.HorzThumb, HorzThumbNormal, HorzThumbHot);
    cool(s.Up, UpNormal, UpHot);
    cool(s.Down, DownNormal, DownHot);
    cool(s.Left, LeftNormal, LeftHot);
    cool(s.Right, RightNormal, RightHot);
    return changed;
}

} // namespace BarRules

// nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
int32_t Nearest(double x) noexcept { return static_cast<int32_t>(std::nearbyint(x)); }

namespace {

// Clamps a scroll position to the range and, with a page, to the last position where a whole page
// still shows.
float ClampPos(double pos, const TScrollRange& range) noexcept
{
    float p = static_cast<float>(std::clamp(pos, static_cast<double>(range.Min), static_cast<double>(range.Max)));
    // With Max 99 and Page 10 the last position is 90. The rounded value is compared, so 90.4
    // keeps its fraction while 90.6 becomes 90.
    if (range.Page > 0 && Nearest(p) > range.Max - range.Page + 1)
        p = static_cast<float>(range.Max - range.Page + 1);
    return p;
}

} // namespace

bool ThumbDragStep(TThumbDrag& drag, const TScrollRange& range, int32_t screen, int32_t window, int32_t thumbStart,
                   int32_t trackLength, int32_t& pos) noexcept
{
    // A position changed elsewhere (the wheel, a key) since the last step wins over the drag's own.
    if (Nearest(drag.DragPos) != range.Pos)
        drag.DragPos = static_cast<float>(range.Pos);
    // Subtracted in double, as Max - Min could overflow an int.
    const double span = static_cast<double>(range.Max) - range.Min;
    // Pixels become positions in the ratio of range to track: with a span of 100 on a track of
    // 400, one pixel is 0.25. The fraction stays in DragPos, so slow moves add up instead of being
    // rounded away.
    drag.DragPos = ClampPos(drag.DragPos + span * (screen - drag.DragMouse) / std::max(trackLength, 1), range);
    // The thumb follows only while the pointer is on the far side of the point where it was grabbed.
    if (screen > drag.DragMouse) {
        // The pointer's coordinate is recorded even when the step answers false, so the next step
        // counts only its own pixels. A pointer that overshot the track's start by 30 pixels thus
        // has to come back to the grab point before the thumb moves on.
        drag.DragMouse = screen;
        if (window < thumbStart + drag.GrabOffset)
            return false;
    } else if (screen < drag.DragMouse) {
        drag.DragMouse = screen;
        if (window > thumbStart + drag.GrabOffset)
            return false;
    }
    drag.DragMouse = screen;
    // Reached with an unmoved pointer too, so true does not mean that pos differs from range.Pos.
    pos = Nearest(drag.DragPos);
    return true;
}

int32_t ScrollHerePos(const TScrollRange& range, int32_t point, int32_t trackStart, int32_t trackLength,
                      int32_t thumbLength) noexcept
{
    const double span = static_cast<double>(range.Max) - range.Min;
    // Half the thumb is taken off to get the thumb's start. For a range of 0 to 100 with a page of
    // 20, a track of 200 from 17 and a thumb of 40, point 117 gives 100 * (117 - 17 - 20) / 200 =
    // 40. Points too near an end are brought into range by ClampPos.
    const float p = static_cast<float>(span * (point - trackStart - thumbLength / 2) / std::max(trackLength, 1));
    return Nearest(ClampPos(p, range));
}
