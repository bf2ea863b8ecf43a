// The dark scroll box: dark non-client painting, the overlays, hover, press, thumb drag and release.
#include "ui/controls/ScrollBox.h"

#include "framework/ScrollBarTheme.h"
#include "ui/controls/DarkMode.h"
#include "ui/controls/SystemApi.h"
#include "ui/controls/ThemeStyle.h"
#include "framework/GdiHandle.h"
#include "framework/Graphics.h"

#include <windowsx.h>

namespace DarkModeClasses {

namespace {

constexpr COLORREF DarkBarGround = 0x2F2F2F;

// The macros sign-extend the two halves. Coordinates are negative on a monitor left of or above
// the primary one, and during a drag outside the client area.
POINT MessagePoint(LPARAM lParam) noexcept { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// One part of the bar at the box's DPI through the per-DPI theme handles (the dark scroll-bar theme
// while dark mode is active).
void DrawPart(HDC dc, uint8_t barState, const TRect& rect, int dpi)
{
    int part = 0, state = 0;
    // An empty rectangle, or a state without a theme part, draws nothing. PaintBar relies on this
    // when there is no thumb.
    if (rect.IsEmpty() || !ScrollBarThemePart(barState, part, state))
        return;
    ThemeStyle().DrawElement(dc, TThemedElementDetails{teScrollBar, part, state},
                             RECT{rect.Left, rect.Top, rect.Right, rect.Bottom}, nullptr, dpi);
}

} // namespace

TScrollBox::TScrollBox(TComponent* owner) : ::TScrollBox(owner)
{
    FBars = std::make_unique<TOverlayScrollBars>(*this, THorzThumbRule::ScrollBox);
    // Asked afresh at each use, so a changed DPI is picked up. Before the window exists the lookup
    // gets a null handle rather than Handle().
    FBars->Dpi = [this] { return GetWindowDpi(HandleAllocated() ? Handle() : nullptr); };
    FBars->PaintBar = [this](HDC dc, bool vertical) { PaintBar(dc, vertical); };
    FBars->StatesChanged = [this] { FBars->RepaintScrollWindows(); };
    // The panel colour of the style services (the button face under the system style).
    SetColor(clBtnFace);
}

TScrollBox::~TScrollBox()
{
    // The overlays go first, so that a late paint of theirs finds no box.
    FBars.reset();
}

// Composes the whole bar in a memory bitmap and copies it to the DC in one step, so ground, track,
// thumb and arrows never show half drawn. A bar without width or height, or a failed bitmap,
// leaves the DC untouched.
void TScrollBox::PaintBar(HDC dc, bool vertical)
{
    if (!HandleAllocated() || !dc)
        return;
    using namespace BarState;
    const TBarRects r = FBars->Rects();
    const TRect bar = vertical ? r.VBar : r.HBar;
    if (bar.Width() <= 0 || bar.Height() <= 0)
        return;
    const int dpi = FBars->Dpi();
    ScopedMemoryDC memory(dc);
    TBitmapHandle bitmap(::CreateCompatibleBitmap(dc, bar.Width(), bar.Height()));
    if (!memory.Get() || !bitmap)
        return;
    const ScopedSelectObject select(memory.Get(), bitmap.Get());
    HDC mem = memory.Get();
    // The parts are drawn in the box's window coordinates.
    ::SetWindowOrgEx(mem, bar.Left, bar.Top, nullptr);
    {
        // Without the style services the bar shows this ground only.
        TBrushHandle ground(::CreateSolidBrush(DarkBarGround));
        // The window origin at the bar's corner lets window coordinates address the small bitmap:
        // a bar from x 180 to 197 lands on pixels 0 to 16. The origin goes back to 0, 0 before the
        // copy, which reads from the bitmap's own corner.
        const RECT all{bar.Left, bar.Top, bar.Right, bar.Bottom};
        ::FillRect(mem, &all, ground.Get());
    }
    if (SystemApi().ThemesInUse()) {
        const TRect a1 = vertical ? r.Up : r.Left, a2 = vertical ? r.Down : r.Right;
        const TRect thumb = vertical ? r.VThumb : r.HThumb;
        // The track is what lies between the two arrows. A vertical bar from 0 to 200 with arrows
        // ending at 17 and starting at 183 has its track from 17 to 183; the thumb is then drawn
        // over it.
        const TRect track = vertical ? TRect{bar.Left, a1.Bottom, bar.Right, a2.Top}
                                     : TRect{a1.Right, bar.Top, a2.Left, bar.Bottom};
        DrawPart(mem, vertical ? UpperTrackVertNormal : UpperTrackHorzNormal, track, dpi);
        DrawPart(mem, vertical ? FBars->States.VertThumb : FBars->States.HorzThumb, thumb, dpi);
        // No thumb means there is nothing to scroll, so both arrows are drawn disabled whatever
        // hot or pressed state is recorded for them.
        const bool empty = thumb.IsEmpty();
        const TBarStates& s = FBars->States;
        DrawPart(mem, empty ? (vertical ? UpDisabled : LeftDisabled) : (vertical ? s.Up : s.Left), a1, dpi);
        DrawPart(mem, empty ? (vertical ? DownDisabled : RightDisabled) : (vertical ? s.Down : s.Right), a2, dpi);
    }
    ::SetWindowOrgEx(mem, 0, 0, nullptr);
    ::BitBlt(dc, bar.Left, bar.Top, bar.Width(), bar.Height(), mem, 0, 0, SRCCOPY);
}

void TScrollBox::PaintSizeBox(bool dark)
{
    // Only the dark brush is created and owned here. The system's colour brush belongs to the
    // system and must not be deleted, so it never enters the handle wrapper.
    TBrushHandle brush(dark ? ::CreateSolidBrush(DarkBarGround) : nullptr);
    FBars->PaintSizeBox(dark ? brush.Get() : ::GetSysColorBrush(COLOR_BTNFACE),
                        BorderStyle() == TBorderStyle::bsSingle);
}

void TScrollBox::FillBackground(HDC dc)
{
    TBrushHandle brush(::CreateSolidBrush(ColorToRGB(Color() == clDefault ? clBtnFace : Color())));
    RECT client{};
    ::GetClientRect(Handle(), &client);
    ::FillRect(dc, &client, brush.Get());
    // The bars are painted again after the fill, so that they follow every erase of the box.
    FBars->RepaintScrollWindows();
}

void TScrollBox::UpdateNonClient()
{
    // A non-client paint that arrives while the overlays are being updated must not start a second
    // update.
    if (FBars->Updating)
        return;
    PaintSizeBox(true);
    // The overlays are made at the first dark non-client paint, and again after WndProc has freed
    // them in a light spell.
    if (!FBars->VertScrollWindow)
        FBars->CreateScrollWindows();
    FBars->UpdateScrollWindows();
    FBars->RepaintScrollWindows();
}

void TScrollBox::SetVisible(bool visible)
{
    if (DarkModeActive() && HandleAllocated())
        FBars->ShowScrollWindows(visible);
    ::TScrollBox::SetVisible(visible);
}

void TScrollBox::WndProc(TMessage& message)
{
    // The mode is asked at every message, so a switch takes effect with the next one and needs no
    // notice to the box.
    if (DarkModeActive()) {
        DarkWndProc(message);
    } else {
        // Overlays left from a dark spell would cover the system's bars with stale pictures: they go,
        // and come back at the next dark non-client paint.
        if (message.Msg == WM_NCPAINT && FBars->HasOverlays() && !FBars->Updating) {
            FBars->FreeScrollWindows();
            FBars->StopHoverTimer();
        }
        ::TScrollBox::WndProc(message);
    }
    // The end of a scroll has the non-client area computed and painted again, in both modes.
    if ((message.Msg == WM_VSCROLL || message.Msg == WM_HSCROLL) && LOWORD(message.WParam) == SB_ENDSCROLL &&
        HandleAllocated())
        ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void TScrollBox::DarkWndProc(TMessage& message)
{
    TOverlayScrollBars& bars = *FBars;
    switch (message.Msg) {
    case WM_NCPAINT:
        // The system's own non-client painting does not run while dark.
        UpdateNonClient();
        message.Result = 0;
        return;
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(message.WParam);
        // The DC belongs to the sender, so its state is put back after the fill. The result 1 then
        // says that the background is done.
        const int saved = ::SaveDC(dc);
        FillBackground(dc);
        ::RestoreDC(dc, saved);
        message.Result = 1;
        return;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
        ::TScrollBox::WndProc(message);
        // The class library's box handles the input first, since it may scroll; the overlays are
        // painted afterwards to show the new position.
        bars.RepaintScrollWindows();
        return;
    case WM_NCMOUSEMOVE:
        bars.NcMouseMove(MessagePoint(message.LParam));
        ::TScrollBox::WndProc(message);
        return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        // True means the box has taken the press itself and the system must not see it, or it
        // would start its own scroll tracking. Other presses go on to the system.
        if (bars.NcButtonDown(MessagePoint(message.LParam)))
            message.Result = 0;
        else
            ::TScrollBox::WndProc(message);
        return;
    case WM_MOUSEMOVE:
        if (!bars.HoverTracking)
            bars.StartHoverTimer();
        // While a thumb is held, each move is a drag step and stops here; the class library's box
        // does not see it as a client move.
        if (bars.ThumbPressed()) {
            bars.DragStep(MessagePoint(message.LParam));
            message.Result = 0;
            return;
        }
        bars.ClientMouseMove();
        ::TScrollBox::WndProc(message);
        if (bars.ThumbDragging)
            bars.RepaintScrollWindows();
        return;
    case WM_LBUTTONUP:
        if (bars.ButtonUp())
            message.Result = 0;
        else
            ::TScrollBox::WndProc(message);
        return;
    case WM_NCLBUTTONUP: {
        // Read before NcButtonUp, which can end the press. A release that belonged to the thumb is
        // kept from the class library's box, just as its press was.
        const bool released = bars.ThumbPressed();
        const bool repaint = bars.NcButtonUp(MessagePoint(message.LParam));
        if (!released)
            ::TScrollBox::WndProc(message);
        if (repaint)
            bars.RepaintScrollWindows();
        return;
    }
    case WM_CAPTURECHANGED:
        bars.CaptureChanged();
        ::TScrollBox::WndProc(message);
        return;
    case WM_SIZE:
        ::TScrollBox::WndProc(message);
        // Placed only after the class library has handled the new size, so the overlays follow the
        // new bars.
        bars.UpdateScrollWindows();
        return;
    case WM_MOVE:
        ::TScrollBox::WndProc(message);
        // Nothing moves or resizes here: SWP_FRAMECHANGED alone has the frame computed again.
        if (bars.HasOverlays())
            ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        bars.UpdateScrollWindows();
        return;
    case WM_WINDOWPOSCHANGED: {
        ::TScrollBox::WndProc(message);
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(message.LParam);
        // A hide can arrive as a position change, so the flag is tested first. Otherwise the
        // overlays are updated only while the box is really visible, which also takes its parents
        // into account.
        if (pos && (pos->flags & SWP_HIDEWINDOW))
            bars.ShowScrollWindows(false);
        else if (::IsWindowVisible(Handle()))
            bars.UpdateScrollWindows();
        return;
    }
    case WM_SHOWWINDOW:
        ::TScrollBox::WndProc(message);
        bars.ShowScrollWindows(message.WParam != 0);
        return;
    case WM_CLOSE:
        // Swallowed, because the default handling of WM_CLOSE would destroy the box's window.
        message.Result = 0;
        return;
    default:
        ::TScrollBox::WndProc(message);
    }
}

} // namespace DarkModeClasses
