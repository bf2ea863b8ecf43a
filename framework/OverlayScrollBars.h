// TOverlayScrollBars: scroll bars that a control draws itself over the system's. The system keeps its
// own non-client bars (range, page, position, arrow and page clicks with their auto-repeat); each bar
// is covered by an overlay child window of the control's parent, transparent to the mouse, into
// which the control paints its picture of the bar. This object holds the overlays, the part states,
// the hover timer and the thumb drag; its owner (the editor control TNotePadEx, the dark scroll box)
// paints the bars and decides when the handlers run.
#pragma once

#include "framework/GdiHandle.h"
#include "framework/ScrollBarGeometry.h"
#include "framework/WinControl.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TOverlayScrollBars;
class TTimer;

// Where a bar and its thumb lie and the states of the parts: a picture drawn for another layout is
// another picture.
struct TOverlayLayout {
    int Bar[4]{}, Thumb[4]{}; // left, top, right, bottom
    TBarStates States;
    friend bool operator==(const TOverlayLayout&, const TOverlayLayout&) = default;
};

// A bar's picture drawn off screen (32-bit pixels, top-down), to tell whether a repaint would change
// what an overlay shows.
struct TOverlayPicture {
    TBitmapHandle Bitmap;
    const uint32_t* Bits = nullptr; // the bitmap's own pixels
    int Width = 0, Height = 0;

    TOverlayPicture() noexcept = default;
    TOverlayPicture(TOverlayPicture&& other) noexcept { *this = std::move(other); }
    TOverlayPicture& operator=(TOverlayPicture&& other) noexcept
    {
        if (this != &other) {
            Bitmap = std::move(other.Bitmap);
            Bits = std::exchange(other.Bits, nullptr);
            Width = std::exchange(other.Width, 0);
            Height = std::exchange(other.Height, 0);
        }
        return *this;
    }
    explicit operator bool() const noexcept { return Bits != nullptr; }
    bool SameAs(const TOverlayPicture& other) const noexcept;
};

// The overlay window of one bar: it answers HTTRANSPARENT, erases nothing and lets its bars' owner
// paint the bar into its window DC.
class TOverlayScrollWindow : public TWinControl {
public:
    explicit TOverlayScrollWindow(TComponent* owner) : TWinControl(owner) {}
    TOverlayScrollBars* Bars = nullptr; // not owned; cleared before the window is freed
    bool Vertical = false;
    // What the window shows over its whole area since its last full paint (empty: not known), and
    // whether the paint that is due covers the whole window.
    TOverlayPicture Shown;
    TOverlayLayout ShownLayout; // the layout Shown was drawn for
    // With an owner that describes its bars: the description of what the window shows over its whole
    // area (kept instead of a picture), and whether it is known.
    std::vector<int32_t> ShownDescription;
    bool DescriptionKnown = false;
    bool DueWhole = false;
    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
};

// Windows 10 build 22000 or later: the Windows 11 look of the bars (hover states, lit bars).
bool IsWindows11OrLater() noexcept;

class TOverlayScrollBars {
public:
    TOverlayScrollBars(TWinControl& owner, THorzThumbRule rule);
    ~TOverlayScrollBars();
    TOverlayScrollBars(const TOverlayScrollBars&) = delete;
    TOverlayScrollBars& operator=(const TOverlayScrollBars&) = delete;

    // Supplied by the owner: the DPI of the metrics, the painting of one bar into a DC whose origin
    // maps window coordinates, and what a state change does (invalidate or repaint the overlays).
    std::function<int()> Dpi;
    std::function<void(HDC dc, bool vertical)> PaintBar;
    std::function<void()> StatesChanged;
    // Supplied by an owner that can tell cheaply what its picture of a bar depends on: appends to out
    // every input of PaintBar beyond the bar's rectangles and part states (which are described here),
    // so that equal descriptions are equal pictures. Without it a bar's picture is drawn off screen
    // to be compared.
    std::function<void(bool vertical, const TBarRects& rects, std::vector<int32_t>& out)> DescribeBar;
    // The pictures of a bar drawn so far, on screen or off (for tests).
    int BarDraws = 0;
    // The owner's own paint invalidates the overlays: while it has a paint pending, an overlay's
    // paint waits for the one that follows it (the bars are drawn once per change, not twice).
    bool RepaintedByOwner = false;
    // Set by the owner when it invalidates the overlays at the end of its own paint, and cleared by it
    // at its next message: while set, the owner has nothing pending and an overlay paints without
    // asking (a round trip to the window server under Wine).
    bool OwnerJustPainted = false;
    // The Windows 11 look; the system's answer unless a test sets it.
    bool Win11 = IsWindows11OrLater();

    TBarStates States;
    TThumbDrag Drag;
    bool ThumbDragging = false;
    bool HoverTracking = false;
    bool Updating = false; // overlays being made or freed: every entry point returns at once
    std::unique_ptr<TOverlayScrollWindow> VertScrollWindow, HorzScrollWindow;
    std::unique_ptr<TTimer> HoverTimer;

    // Geometry, in the owner's window coordinates (client coordinates shifted by the border).
    int BorderWidth() const;
    int Metric(int index) const;
    TBarMetrics Metrics() const;
    TSystemBar SystemBar(bool vertical) const;
    TScrollRange Range(bool vertical) const;
    TBarRects Rects() const;
    TPoint ScreenToWindow(POINT screen) const;
    TPoint ClientToWindow(POINT client) const { return {client.x + BorderWidth(), client.y + BorderWidth()}; }

    // The overlays.
    bool HasOverlays() const noexcept { return VertScrollWindow || HorzScrollWindow; }
    void CreateScrollWindows();
    void UpdateScrollWindows();
    void FreeScrollWindows();
    void ShowScrollWindows(bool show);
    void InvalidateScrollWindows();
    // Invalidates only the overlays whose picture is not the one they show: compared by their
    // descriptions when the owner describes its bars; otherwise one whose layout changed at once, the
    // others drawn off screen by draw (the owner's drawing of a bar, as PaintBar draws it) to compare.
    // A repaint that would
    // change nothing costs paint messages and their round trips to the window server (under Wine,
    // after every key), and most keys change nothing on the bars.
    void InvalidateChangedScrollWindows(const std::function<void(HDC dc, bool vertical)>& draw);
    // Invalidates and paints each overlay at once.
    void RepaintScrollWindows();
    // The corner square between the bars, filled with the brush, in the owner's window DC.
    void PaintSizeBox(HBRUSH brush, bool singleBorder);
    // The overlay's paint into its paint DC: the bar's picture through PaintBar.
    void PaintOverlay(TOverlayScrollWindow& overlay, HDC dc);

    // Mouse handling; screen points come from the non-client messages, client ones from the rest.
    // Each change of a state ends with StatesChanged.
    void NcMouseMove(POINT screen);
    void ClientMouseMove();
    // True when a thumb drag started (the message is then not passed on).
    bool NcButtonDown(POINT screen);
    // One drag step of the pressed thumb for a pointer at the client point.
    void DragStep(POINT client);
    bool ThumbPressed() const noexcept
    {
        return States.VertThumb == BarState::VertThumbPressed || States.HorzThumb == BarState::HorzThumbPressed;
    }
    // A client button-up: true when it ended a thumb drag (the owner's own button-up then does not run).
    bool ButtonUp();
    // A non-client button-up; answers whether the bars should repaint.
    bool NcButtonUp(POINT screen);
    void CaptureChanged();
    void StartHoverTimer();
    void StopHoverTimer();
    void HoverTimerTick();
    // The scroll position that centres the thumb on a screen point; posts the scroll message.
    void ScrollHere(POINT screen, bool vertical);

private:
    // The bar's rectangle in the owner's window coordinates, and its picture as PaintBar draws it.
    TRect BarRect(bool vertical) const;
    TOverlayLayout Layout(bool vertical) const;
    std::vector<int32_t> Describe(bool vertical) const;
    TOverlayPicture MakePicture(bool vertical, const std::function<void(HDC dc, bool vertical)>& draw);
    void InvalidateWhole(TOverlayScrollWindow& overlay);
    TRect OverlayRect(bool vertical, const TBarRects& rects) const;
    void PlaceOverlay(TOverlayScrollWindow& overlay, const TRect& rect, UINT flags);
    // Whether the overlay is above its siblings (the other overlay aside, when that one is the first).
    bool OnTop(TOverlayScrollWindow& overlay);
    void Changed()
    {
        if (StatesChanged)
            StatesChanged();
    }
    void PostScroll(bool vertical, int code, int32_t pos);

    TWinControl& FOwner;
    THorzThumbRule FRule;
};
