// The margins of zen mode: four resizable margins around the document with a thin frame drawn on
// their splitters, the counter text in the bottom margin, and the fade of the frame, the counter and
// the editors' decorations after 5 seconds without mouse movement.
#pragma once

#include "app/window/WindowDoors.h"
#include "base/GraphicsTypes.h"
#include "base/Types.h"
#include "base/String.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include <windows.h>

struct TChildFormSettings;
struct TWindowParts;
class TPaintBox;
class TSplitter;
class TTimer;
struct TZenAxis;

class TZenMode {
public:
    // Makes the margins, their splitters and the fade's timers, owned by the window; the margins
    // and splitters stay hidden (and without windows) until zen mode shows them.
    TZenMode(const TWindowParts& parts, TChildFormSettings& layout, ISettingsDoor& door);
    TZenMode(const TZenMode&) = delete;
    TZenMode& operator=(const TZenMode&) = delete;

    // The splitters' drag and paint handlers, the counter's painting and the timers' ticks.
    void Bind();

    // Margins PaintBox1 .. PaintBox4 and splitters Splitter1 .. Splitter4: left, top, right, bottom.
    TPaintBox* Margin(size_t side) const noexcept { return FMargins[side]; }
    TSplitter* MarginSplitter(size_t side) const noexcept { return FSplitters[side]; }
    // The remembered margins, bounded so the document keeps 200 pixels, shown with their splitters.
    void LayoutMargins();
    void HideMargins();
    // The window, its margins and their splitters in the document's background colour.
    void ApplyColors();
    // The tabs go (the documents take the zen look) and come back in the configured style.
    void HideTabs();
    void ShowTabs();
    void SplitterCanResize(size_t splitter, int newSize, bool& accept);
    void SplitterMoved(size_t splitter);
    // After the window aligned its controls: the top and bottom splitters and the bottom margin span
    // only the width between the side margins.
    void AlignInsets();
    // WM_ERASEBKGND while the tabs are hidden: only the bands around the document; false otherwise.
    bool EraseBackground(HDC dc);

    // The counter in the bottom margin.
    bool CounterVisible() const;
    void SetCounterText(const String& text);
    const TRect& CounterRect() const noexcept { return FCounterRect; }
    void PaintCounter();
    // Draws the counter now, straight onto the margin, as a fade step does.
    void RepaintCounter();

    // The fade: FadeShown, FadeIn, FadeHidden or FadeOut, and the level from 0 (hidden) to 1.
    uint8_t FadeState() const noexcept { return FFadeState; }
    float FadeLevel() const noexcept { return FFadeLevel; }
    void SetDecorationsShown(bool show);
    // The countdown to fading out: (re)started at 5 seconds, or stopped.
    void RestartHideCountdown();
    void StopHideCountdown();
    TTimer* HideControlTimer() const noexcept { return FHideControlTimer; }
    TTimer* AnimationTimer() const noexcept { return FAnimationTimer; }
    void HideControlTimerTimer();
    // The mouse moved over the window while the tabs are hidden: the decorations come back.
    void TrackMouse();
    // Where the mouse was last seen; a mouse message at the same place is no movement.
    void SetLastMousePos(TPoint pos) noexcept { FLastMousePos = pos; }

private:
    TColor BaseColor() const;
    TZenAxis AxisOf(size_t splitter) const;
    void SetFadeState(uint8_t state);
    void SplitterPaint(size_t splitter);
    void AnimationTimerTimer();

    const TWindowParts& FParts;
    TChildFormSettings& FLayout; // the margins' sizes (section "ChildForm")
    ISettingsDoor& FDoor;
    std::array<TPaintBox*, 4> FMargins{};   // owned by the window
    std::array<TSplitter*, 4> FSplitters{}; // owned by the window
    TTimer* FHideControlTimer = nullptr;    // owned by the window
    TTimer* FAnimationTimer = nullptr;      // owned by the window
    uint8_t FFadeState = 2;
    float FFadeLevel = 0.0f;
    TRect FCounterRect;
    String FCounterText;
    TPoint FLastMousePos;
    bool FAligning = false;
};
