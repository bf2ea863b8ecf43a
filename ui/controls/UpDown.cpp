// The dark up-down control.
#include "UpDown.h"

#include "BarRules.h"
#include "DarkMode.h"
#include "DarkPaint.h"
#include "SystemApi.h"
#include "ThemeStyle.h"
#include "framework/Timer.h"

#include <vsstyle.h>
#include <windowsx.h>

namespace DarkModeClasses {

namespace {

// Paints the two arrows of an up-down control and tracks which half is hot or pressed while dark
// mode is active. WndProc turns mouse messages into flags, ArrowStates turns the flags into theme
// states, and PaintArrows draws them at the next WM_PAINT. A timer started by the first mouse move
// notices when the pointer has left and clears the hot flags. Contains leaves out the right and
// bottom edges, so two halves that share an edge never both hold a point.
bool Contains(const TRect& r, int x, int y) noexcept { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

} // namespace

TUpDown::TUpDown(TComponent* owner) : ::TUpDown(owner) {}

TUpDown::~TUpDown()
{
    // The timer's callback holds this, so it must not outlive the control.
    if (FHoverTimer)
        StopHoverTimer();
}

void TUpDown::SetRedraw(bool redraw)
{
    // Hidden controls are skipped because WM_SETREDRAW with TRUE would make the window visible.
    if (Visible() && HandleAllocated())
        ::SendMessageW(Handle(), WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
}

void TUpDown::StartHoverTimer()
{
    StopHoverTimer();
    FHoverTimer = std::make_unique<TTimer>(nullptr);
    FHoverTimer->SetInterval(100);
    FHoverTimer->OnTimer = [this](TTimer&) { HoverTimerTick(); };
    FHoverTimer->SetEnabled(true);
}

void TUpDown::StopHoverTimer()
{
    if (FHoverTimer)
        FHoverTimer->SetEnabled(false);
    FHoverTimer.reset();
}

void TUpDown::HoverTimerTick()
{
    POINT pt{};
    ::GetCursorPos(&pt);
    // Both calls use screen coordinates. While the pointer is over the control the timer keeps
    // running, and the next look comes 100 ms later.
    if (HandleAllocated() && ::WindowFromPoint(pt) == Handle())
        return;
    StopHoverTimer();
    // Without this reset the next mouse move would not start a new timer.
    FHoverTracking = false;
    ClearHot();
}

void TUpDown::ClearHot()
{
    FFirstHot = false;
    FSecondHot = false;
    InvalidateClient(*this);
}

void TUpDown::TrackHover()
{
    // Only the first move starts the timer; restarting it at each move would keep putting off its
    // tick.
    if (!FHoverTracking) {
        FHoverTracking = true;
        StartHoverTimer();
    }
}

void TUpDown::UpdatePressed(int x, int y)
{
    const auto [first, second] = UpDownHalves(ClientRect(), Orientation() == TUDOrientation::udVertical);
    // A point in neither half leaves both unpressed.
    FFirstPressed = Contains(first, x, y);
    FSecondPressed = Contains(second, x, y);
    InvalidateClient(*this);
}

std::pair<int, int> TUpDown::ArrowStates() const
{
    const bool vertical = Orientation() == TUDOrientation::udVertical;
    const bool windows11 = WindowsBuildAtLeast(BuildWindows11);
    // The first argument tells the top or left half (true) from the other.
    return {UpDownArrowState(true, vertical, FFirstPressed, FFirstHot, FHoverTracking, windows11),
            UpDownArrowState(false, vertical, FSecondPressed, FSecondHot, FHoverTracking, windows11)};
}

void TUpDown::PaintArrows(HDC dc)
{
    // Without themes only the background from WndProc is painted.
    if (!SystemApi().ThemesInUse())
        return;
    const int dpi = GetWindowDpi(Handle());
    SystemApi().DrawThemeParentBackground(Handle(), dc, nullptr);
    const auto [first, second] = UpDownHalves(ClientRect(), Orientation() == TUDOrientation::udVertical);
    const auto [firstState, secondState] = ArrowStates();
    const RECT r1{first.Left, first.Top, first.Right, first.Bottom};
    const RECT r2{second.Left, second.Top, second.Right, second.Bottom};
    ThemeStyle().DrawElement(dc, {teScrollBar, SBP_ARROWBTN, firstState}, r1, nullptr, dpi);
    ThemeStyle().DrawElement(dc, {teScrollBar, SBP_ARROWBTN, secondState}, r2, nullptr, dpi);
}

void TUpDown::WndProc(TMessage& message)
{
    if (!DarkModeActive()) {
        ::TUpDown::WndProc(message);
        return;
    }
    switch (message.Msg) {
    case WM_PAINT:
        DarkBufferedPaint(
            *this, message, [this](HDC dc) { FillBackground(*this, dc); },
            [this](HDC dc) { PaintArrows(dc); });
        return;
    case WM_NCMOUSEMOVE:
        // Starts the timer only; the hot flags change on client-area moves.
        TrackHover();
        break;
    case WM_MOUSEMOVE: {
        TrackHover();
        ::TUpDown::WndProc(message);
        const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
        const auto [first, second] = UpDownHalves(ClientRect(), Orientation() == TUDOrientation::udVertical);
        const bool firstHot = Contains(first, x, y), secondHot = Contains(second, x, y);
        // Repaints only when the pointer changes halves, not at each move.
        if (firstHot != FFirstHot || secondHot != FSecondHot) {
            FFirstHot = firstHot;
            FSecondHot = secondHot;
            InvalidateClient(*this);
        }
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Redraw is off while the base class handles the click, so its own drawing does not show
        // over the dark arrows. UpdatePressed must follow the switch back on, as its invalidation
        // brings the repaint.
        SetRedraw(false);
        ::TUpDown::WndProc(message);
        SetRedraw(true);
        UpdatePressed(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam));
        return;
    case WM_LBUTTONUP:
        SetRedraw(false);
        ::TUpDown::WndProc(message);
        SetRedraw(true);
        // Both are cleared wherever the button is released, even outside the half that was
        // pressed.
        FFirstPressed = false;
        FSecondPressed = false;
        InvalidateClient(*this);
        return;
    default: break;
    }
    ::TUpDown::WndProc(message);
}

} // namespace DarkModeClasses
