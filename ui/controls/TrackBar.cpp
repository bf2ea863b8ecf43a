// The dark track bar.
#include "TrackBar.h"

#include "AccentColor.h"
#include "BarRules.h"
#include "DarkMode.h"
#include "DarkPaint.h"
#include "SystemApi.h"

#include <commctrl.h>
#include <windowsx.h>

namespace DarkModeClasses {

// Paints the track bar and follows the mouse over its thumb while dark mode is active; otherwise
// messages go straight to the base class. WndProc updates FThumbHot and FThumbPressed from
// InThumb's hit test and invalidates the control, and the next WM_PAINT turns the flags into the
// thumb's colour in PaintChannelAndThumb. The mouse messages still reach the base class
// afterwards, which does the actual dragging.
bool TTrackBar::InThumb(int x, int y)
{
    RECT thumb{};
    ::SendMessageW(Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const POINT pt{x, y};
    return ::PtInRect(&thumb, pt) != FALSE;
}

void TTrackBar::PaintParentBackground(HDC dc)
{
    if (SystemApi().ThemesInUse())
        SystemApi().DrawThemeParentBackground(Handle(), dc, nullptr);
}

void TTrackBar::PaintChannelAndThumb(HDC dc)
{
    const auto style = static_cast<DWORD>(::GetWindowLongW(Handle(), GWL_STYLE));
    RECT channel{};
    ::SendMessageW(Handle(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    const bool enabled = ::IsWindowEnabled(Handle()) != FALSE;
    FillSolid(dc, TrackChannelRect({channel.left, channel.top, channel.right, channel.bottom}, (style & TBS_VERT) != 0),
              TrackChannelColor(enabled));
    // The thumb is filled after the channel because it lies over it.
    if (!(style & TBS_NOTHUMB)) {
        RECT thumb{};
        ::SendMessageW(Handle(), TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        const auto accent = static_cast<TColor>(SystemAccentColor().Value());
        FillSolid(dc, {thumb.left, thumb.top, thumb.right, thumb.bottom},
                  TrackThumbColor(enabled, FThumbPressed, FThumbHot, accent));
    }
    // DrawFocusRect combines with the pixels already there, so it comes last.
    if (Focused()) {
        const RECT all{0, 0, ClientWidth(), ClientHeight()};
        ::SetBkColor(dc, ColorToRGB(clBtnFace));
        ::DrawFocusRect(dc, &all);
    }
}

void TTrackBar::SetEnabled(bool enabled)
{
    ::TTrackBar::SetEnabled(enabled);
    // After the base call, so that the repaint sees the new enabled state.
    if (DarkModeActive())
        InvalidateClient(*this);
}

void TTrackBar::WndProc(TMessage& message)
{
    if (!DarkModeActive()) {
        ::TTrackBar::WndProc(message);
        return;
    }
    // Without a thumb there is nothing to be hot or pressed, and the mouse cases below only pass
    // on.
    const bool thumb = HandleAllocated() && !(::GetWindowLongW(Handle(), GWL_STYLE) & TBS_NOTHUMB);
    // Meaningful for the mouse messages only. The macros keep the sign, as a captured drag can
    // give negative coordinates.
    const int x = GET_X_LPARAM(message.LParam), y = GET_Y_LPARAM(message.LParam);
    switch (message.Msg) {
    case WM_PAINT:
        DarkBufferedPaint(
            *this, message, [this](HDC dc) { PaintParentBackground(dc); }, [this](HDC dc) { PaintChannelAndThumb(dc); });
        return;
    // Reported as erased: the buffered paint brings its own background.
    case WM_ERASEBKGND: message.Result = 1; return;
    case CN_HSCROLL:
    case CN_VSCROLL:
        InvalidateClient(*this);
        break;
    case WM_MOUSEMOVE:
        if (thumb) {
            // The class library sends no mouse-leave of its own: ask the system for one.
            if (!FLeaveTracked) {
                TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
                // Stays false if the request fails, so the next move tries again.
                FLeaveTracked = ::TrackMouseEvent(&track) != FALSE;
            }
            if (const bool hot = InThumb(x, y); hot != FThumbHot) {
                FThumbHot = hot;
                InvalidateClient(*this);
            }
        }
        break;
    case WM_LBUTTONDOWN:
        if (thumb) {
            if (InThumb(x, y))
                FThumbPressed = true;
            // Also for a click beside the thumb, which can move it.
            InvalidateClient(*this);
        }
        break;
    case WM_LBUTTONUP:
        if (thumb) {
            FThumbPressed = false;
            InvalidateClient(*this);
        }
        break;
    default: break;
    }
    ::TTrackBar::WndProc(message);
    switch (message.Msg) {
    case TBM_SETPOS:
    case WM_SETTEXT:
    case WM_ENABLE: InvalidateClient(*this); break;
    case WM_MOUSELEAVE:
        // A leave request is used up by one WM_MOUSELEAVE; clearing the flag lets the next move
        // ask again.
        FLeaveTracked = false;
        if (FThumbHot) {
            FThumbHot = false;
            InvalidateClient(*this);
        }
        break;
    default: break;
    }
}

} // namespace DarkModeClasses
