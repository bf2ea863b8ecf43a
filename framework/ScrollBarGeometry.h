// The window-free core of the overlay scroll bars that the program draws itself over the system's:
// the part rectangles and the thumb mapped from the system's thumb into the drawn geometry, the part
// states (hot, hover, pressed) and their rules, the thumb-drag and scroll-here maths. The editor
// control (TNotePadEx) and the dark scroll box use it alike.
#pragma once

#include "base/Types.h"

#include <cstdint>

// The part states are ordinals of the scroll-bar theme-state enumeration, so that one byte both
// drives the hit logic and names the theme part drawn.
namespace BarState {
constexpr uint8_t UpNormal = 2, UpHot = 3, UpPressed = 4, UpDisabled = 5;
constexpr uint8_t DownNormal = 6, DownHot = 7, DownPressed = 8, DownDisabled = 9;
constexpr uint8_t LeftNormal = 10, LeftHot = 11, LeftPressed = 12, LeftDisabled = 13;
constexpr uint8_t RightNormal = 14, RightHot = 15, RightPressed = 16, RightDisabled = 17;
constexpr uint8_t UpHover = 18, DownHover = 19, LeftHover = 20, RightHover = 21;
constexpr uint8_t HorzThumbNormal = 22, HorzThumbHot = 23, HorzThumbPressed = 24;
constexpr uint8_t VertThumbNormal = 26, VertThumbHot = 27, VertThumbPressed = 28;
constexpr uint8_t UpperTrackHorzNormal = 34, UpperTrackVertNormal = 42;
} // namespace BarState

// The system metrics the geometry uses, at the DPI of the window.
struct TBarMetrics {
    int CxVScroll = 17; // SM_CXVSCROLL: width of the vertical bar
    int CyHScroll = 17; // SM_CYHSCROLL: height of the horizontal bar
    int CyVThumb = 17;  // SM_CYVTHUMB: length of an arrow of the vertical bar
    int CxHThumb = 17;  // SM_CXHTHUMB: length of an arrow of the horizontal bar
};

// What the system reports about one of its scroll bars, in the window coordinates of the control
// (client coordinates shifted by the border width). ThumbStart/ThumbEnd are the system's thumb
// ends along the bar, shifted by the border like the rest.
struct TSystemBar {
    bool Invisible = true;
    bool Unavailable = false;
    TRect Bar;
    int ThumbStart = 0;
    int ThumbEnd = 0;
    int Thickness = 0; // the system bar's thickness on the screen (its arrows are square)
};

struct TScrollRange {
    int Min = 0;
    int Max = 0;
    int Page = 0;
    int Pos = 0;
};

// Which owner's horizontal thumb rule applies: the editor's mirrors the vertical rule with the
// horizontal metrics; the scroll box's is the thickness of a vertical arrow, keeps the system thumb
// when that equals the system's thickness, and may shrink to half an arrow.
enum class THorzThumbRule : uint8_t { Editor, ScrollBox };

// Every rectangle of both bars; empty rectangles are all zero.
struct TBarRects {
    TRect VBar, Up, Down, VTrack, VThumb;
    TRect HBar, Left, Right, HTrack, HThumb;
};

TRect VertBarRect(const TSystemBar& bar, const TBarMetrics& m) noexcept;
TRect HorzBarRect(const TSystemBar& bar, const TBarMetrics& m) noexcept;
// Arrows and tracks of a bar rectangle; a track is negative when the bar is shorter than its arrows.
TRect UpArrowRect(const TRect& vbar, const TBarMetrics& m) noexcept;
TRect DownArrowRect(const TRect& vbar, const TBarMetrics& m) noexcept;
TRect VertTrackRect(const TRect& vbar, const TBarMetrics& m) noexcept;
TRect LeftArrowRect(const TRect& hbar, const TBarMetrics& m) noexcept;
TRect RightArrowRect(const TRect& hbar, const TBarMetrics& m) noexcept;
TRect HorzTrackRect(const TRect& hbar, const TBarMetrics& m) noexcept;
// The system's thumb mapped into the drawn track (arrow lengths and minimum thumb differ).
TRect VertThumbRect(const TSystemBar& bar, const TScrollRange& range, const TBarMetrics& m) noexcept;
TRect HorzThumbRect(const TSystemBar& bar, const TScrollRange& range, const TBarMetrics& m,
                    THorzThumbRule rule) noexcept;
TBarRects ComputeBarRects(const TSystemBar& vert, const TScrollRange& vertRange, const TSystemBar& horz,
                          const TScrollRange& horzRange, const TBarMetrics& m, THorzThumbRule rule) noexcept;

bool PtInRect(const TRect& r, TPoint p) noexcept;

// The six part states of the two bars (all normal at the start).
struct TBarStates {
    uint8_t VertThumb = BarState::VertThumbNormal;
    uint8_t Up = BarState::UpNormal;
    uint8_t Down = BarState::DownNormal;
    uint8_t HorzThumb = BarState::HorzThumbNormal;
    uint8_t Left = BarState::LeftNormal;
    uint8_t Right = BarState::RightNormal;
    friend bool operator==(const TBarStates&, const TBarStates&) = default;
};

// The rules of the part states. Each answers whether any state changed (the bars then repaint).
// win11: the Windows 11 look, where the whole bar lights its thumb and the arrows show a hover look
// while the pointer is on the track.
namespace BarRules {
// The pointer moved over the non-client area at p (window coordinates).
bool NcMouseMove(TBarStates& s, const TBarRects& r, TPoint p, bool win11) noexcept;
// The pointer moved in the client area while no thumb is pressed.
bool ClientMouseMove(TBarStates& s, bool win11) noexcept;
enum class TPress : uint8_t { None, VertThumb, HorzThumb };
// A press at p: a thumb drag starts (that thumb pressed), or the arrow under p shows pressed.
TPress NcButtonDown(TBarStates& s, const TBarRects& r, TPoint p) noexcept;
// The system's scroll-bar loop released the capture: pressed arrows return to normal.
bool CaptureChanged(TBarStates& s) noexcept;
// A client button-up with no thumb pressed.
bool ButtonUpArrows(TBarStates& s, bool win11) noexcept;
// A non-client button-up at p with no thumb pressed: the arrows become hot under p, else normal.
bool NcButtonUpArrows(TBarStates& s, const TBarRects& r, TPoint p) noexcept;
// The pointer left the control (hover timer): Windows 11 returns every part to normal unless the
// control holds the capture; earlier systems return only hot parts.
bool ResetHotStates(TBarStates& s, bool win11, bool captured) noexcept;
} // namespace BarRules

// The integer nearest to x, ties to the even one.
int32_t Nearest(double x) noexcept;

// A thumb drag in progress: the position reached (kept in single precision, as the thumb moves by
// fractions of a line), the last pointer coordinate along the bar (screen) and where the thumb was
// grabbed (pixels from its start).
struct TThumbDrag {
    float DragPos = 0;
    int32_t DragMouse = 0;
    int32_t GrabOffset = 0;
};

// One drag step for the pointer at screen coordinate `screen` along the bar. thumbStart is the
// thumb's start and `window` the pointer's coordinate, both in window coordinates. Answers whether
// the step scrolls; `pos` is then the new position.
bool ThumbDragStep(TThumbDrag& drag, const TScrollRange& range, int32_t screen, int32_t window, int32_t thumbStart,
                   int32_t trackLength, int32_t& pos) noexcept;
// The position that centres the thumb (length thumbLength) on `point` (window coordinates along the
// bar) in a track from trackStart of trackLength.
int32_t ScrollHerePos(const TScrollRange& range, int32_t point, int32_t trackStart, int32_t trackLength,
                      int32_t thumbLength) noexcept;
