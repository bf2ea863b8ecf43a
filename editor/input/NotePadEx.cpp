// TNotePadEx: the style switch, the overlays following the editor, the non-client painting and the
// mouse over the own-drawn bars (hot, pressed, thumb drag, bar menus).
#include "editor/input/NotePadEx.h"

#include "base/ScopeExit.h"
#include "framework/DarkModeState.h"
#include "framework/Form.h"
#include "framework/GdiHandle.h"
#include "framework/Menus.h"

#include <windowsx.h>

#include <utility>

TNotePadEx::TNotePadEx(TComponent* owner) : TNotePad(owner)
{
    FBars = std::make_unique<TOverlayScrollBars>(*this, THorzThumbRule::Editor);
    FBars->Dpi = [this] { return BarDpi(); };
    FBars->PaintBar = [this](HDC dc, bool vertical) { PaintBar(dc, vertical); };
    FBars->DescribeBar = [this](bool vertical, const TBarRects& rects, std::vector<int32_t>& out) {
        DescribeBar(vertical, rects, out);
    };
    FBars->StatesChanged = [this] { ScrollBarsChanged(false, false); };
    FBars->RepaintedByOwner = true; // Paint invalidates them
}

TNotePadEx::~TNotePadEx()
{
    // The overlays first (a pending paint of theirs then does nothing), then the timer and bitmaps.
    FBars.reset();
    SetVertScrollBarPopupMenu(nullptr);
    SetHorzScrollBarPopupMenu(nullptr);
}

bool TNotePadEx::IsOwnSiblingWindow(HWND wnd)
{
    if (!FBars)
        return false;
    for (TOverlayScrollWindow* overlay : {FBars->VertScrollWindow.get(), FBars->HorzScrollWindow.get()})
        if (overlay && overlay->HandleAllocated() && overlay->Handle() == wnd)
            return true;
    return false;
}

int TNotePadEx::BarDpi() const
{
    if (auto* host = dynamic_cast<IEditorHost*>(Owner()))
        if (TForm* window = host->HostWindow())
            return window->PixelsPerInch();
    return 96;
}

void TNotePadEx::SetScrollBarStyle(TScrollBarStyle style)
{
    TNotePad::SetScrollBarStyle(style);
    // Styles 1 and 2 make nothing here: the overlays appear at the next non-client paint.
    if (style == TScrollBarStyle::System && FBars) {
        FBars->FreeScrollWindows();
        FBars->StopHoverTimer();
    }
}

void TNotePadEx::SetBarMenu(TPopupMenu*& field, TPopupMenu* menu)
{
    TPopupMenu* old = field;
    field = menu;
    if (old && old != menu && old != FVertScrollBarPopupMenu && old != FHorzScrollBarPopupMenu) {
        RemoveFreeNotification(old);
        old->RemoveFreeNotification(this);
    }
    if (menu)
        FreeNotification(menu);
}

void TNotePadEx::SetVertScrollBarPopupMenu(TPopupMenu* menu) { SetBarMenu(FVertScrollBarPopupMenu, menu); }

void TNotePadEx::SetHorzScrollBarPopupMenu(TPopupMenu* menu) { SetBarMenu(FHorzScrollBarPopupMenu, menu); }

void TNotePadEx::Notification(TComponent* component)
{
    TNotePad::Notification(component);
    if (component == FVertScrollBarPopupMenu)
        FVertScrollBarPopupMenu = nullptr;
    if (component == FHorzScrollBarPopupMenu)
        FHorzScrollBarPopupMenu = nullptr;
}

void TNotePadEx::InvalidateScrollBars(bool markersChanged) { ScrollBarsChanged(markersChanged, true); }

void TNotePadEx::ScrollBarsChanged(bool markersChanged, bool always)
{
    if (!FBars || FBars->Updating)
        return;
    // Asked for apart from the editor's paint: whether the editor has a paint pending is not known.
    FBars->OwnerJustPainted = false;
    if (markersChanged)
        MarkersDirty = true;
    FBarsAlways = FBarsAlways || always;
    if (FMessageDepth > 0) {
        FBarsStale = true; // invalidated once the message is handled
        return;
    }
    RefreshScrollBars();
}

void TNotePadEx::RefreshScrollBars()
{
    if (std::exchange(FBarsAlways, false))
        FBars->InvalidateScrollWindows();
    else
        FBars->InvalidateChangedScrollWindows([this](HDC dc, bool vertical) { PaintBar(dc, vertical); });
}

void TNotePadEx::InvalidateStaleScrollBars(bool afterOwnPaint)
{
    if (!FBarsStale)
        return;
    FBarsStale = false;
    // While the editor waits to paint, its paint invalidates the overlays after it: an overlay
    // invalidated now would get a paint of its own first, which only defers to the editor's. Right
    // after its own paint the editor has nothing left to paint, and the question (a round trip to
    // the window server under Wine, after every paint) is not asked; should the paint have left
    // something, the overlay's paint still waits for the editor's.
    if (!FBars || FBars->Updating ||
        (!afterOwnPaint && HandleAllocated() && ::GetUpdateRect(Handle(), nullptr, FALSE)))
        return;
    RefreshScrollBars();
    FBars->OwnerJustPainted = afterOwnPaint;
}

void TNotePadEx::ScrollHereVert(TPoint p) { FBars->ScrollHere(POINT{p.X, p.Y}, true); }

void TNotePadEx::ScrollHereHorz(TPoint p) { FBars->ScrollHere(POINT{p.X, p.Y}, false); }

void TNotePadEx::Paint()
{
    TNotePad::Paint();
    if (!OwnDrawn())
        return;
    PaintSizeBox();
    ScrollBarsChanged(false, false);
}

void TNotePadEx::PaintSizeBox()
{
    TBrushHandle brush;
    if (FScrollBarStyle == TScrollBarStyle::GeneralColors)
        brush.Reset(::CreateSolidBrush(ColorToRGB(BarBackground())));
    else if (DarkModeActive())
        brush.Reset(::CreateSolidBrush(0x2F2F2F));
    FBars->PaintSizeBox(brush ? brush.Get() : ::GetSysColorBrush(COLOR_BTNFACE),
                        FBorderStyle != TBorderStyle::bsNone);
}

bool TNotePadEx::PaintFrame()
{
    HWND wnd = Handle();
    // Without a parent there are no overlays; the dark frame is the view's own and draws no bars.
    if (!::GetParent(wnd) || (DarkModeActive() && FBorderStyle != TBorderStyle::bsNone))
        return false;
    const LONG_PTR style = ::GetWindowLongPtrW(wnd, GWL_STYLE);
    const LONG_PTR exStyle = ::GetWindowLongPtrW(wnd, GWL_EXSTYLE);
    if ((style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE)))
        return false;
    RECT r{};
    ::GetWindowRect(wnd, &r);
    ::OffsetRect(&r, -r.left, -r.top);
    const ScopedWindowDC windowDC(wnd, TWindowDCArea::Whole);
    const HDC dc = windowDC.Get();
    // The frame as the default paint draws it: the thin border outside, the sunken client edge inside.
    if (style & WS_BORDER) {
        ::FrameRect(dc, &r, ::GetSysColorBrush(COLOR_WINDOWFRAME));
        ::InflateRect(&r, -1, -1);
    }
    if (exStyle & WS_EX_CLIENTEDGE)
        ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    return true;
}

void TNotePadEx::UpdateNonClient()
{
    if (FBars->Updating)
        return;
    PaintSizeBox();
    if (!FBars->VertScrollWindow)
        FBars->CreateScrollWindows();
    FBars->UpdateScrollWindows();
    ScrollBarsChanged(false, false);
}

namespace {

POINT MessagePoint(LPARAM lParam) noexcept { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

} // namespace

void TNotePadEx::WndProc(TMessage& message)
{
    if (message.Msg == WM_THEMECHANGED) {
        FArrowPictures.clear();
        ++FThemeChanges;
    }
    if (!OwnDrawn() || !FBars) {
        TNotePad::WndProc(message);
        return;
    }
    TOverlayScrollBars& bars = *FBars;
    // Whatever this message does may leave the editor something to paint.
    bars.OwnerJustPainted = false;
    // The bars invalidated while a message runs (often several times: the markers, the range, the
    // paint) are invalidated once, when the outermost message is done.
    ++FMessageDepth;
    const ScopeExit done([this, paint = message.Msg == WM_PAINT] {
        if (--FMessageDepth == 0)
            InvalidateStaleScrollBars(paint);
    });
    switch (message.Msg) {
    case WM_NCPAINT:
        if (!PaintFrame())
            TNotePad::WndProc(message);
        UpdateNonClient();
        return;
    case WM_SIZE:
        TNotePad::WndProc(message);
        bars.UpdateScrollWindows();
        return;
    case WM_MOVE:
        TNotePad::WndProc(message);
        if (bars.HasOverlays())
            ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        bars.UpdateScrollWindows();
        return;
    case WM_WINDOWPOSCHANGED: {
        TNotePad::WndProc(message);
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(message.LParam);
        if (pos && (pos->flags & SWP_HIDEWINDOW))
            bars.ShowScrollWindows(false);
        else if (::IsWindowVisible(Handle()))
            bars.UpdateScrollWindows();
        return;
    }
    case WM_SHOWWINDOW:
        TNotePad::WndProc(message);
        bars.ShowScrollWindows(message.WParam != 0);
        return;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
    case WM_MOUSEWHEEL:
        TNotePad::WndProc(message);
        ScrollBarsChanged(false, false);
        return;
    case WM_CLOSE:
        message.Result = 0;
        return;
    case WM_NCMOUSEMOVE:
        if (!bars.HoverTracking)
            bars.StartHoverTimer();
        bars.NcMouseMove(MessagePoint(message.LParam));
        message.Result = 0;
        return;
    case WM_MOUSEMOVE:
        if (!bars.HoverTracking)
            bars.StartHoverTimer();
        if (bars.ThumbPressed()) {
            bars.DragStep(MessagePoint(message.LParam));
            message.Result = 0;
            return;
        }
        bars.ClientMouseMove();
        TNotePad::WndProc(message);
        if (bars.ThumbDragging)
            ScrollBarsChanged(false, false);
        return;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        if (bars.NcButtonDown(MessagePoint(message.LParam))) {
            message.Result = 0;
            return;
        }
        TNotePad::WndProc(message);
        return;
    case WM_NCLBUTTONUP:
        WMNCLButtonUp(message);
        return;
    case WM_LBUTTONUP:
        if (bars.ButtonUp()) {
            message.Result = 0;
            return;
        }
        TNotePad::WndProc(message);
        return;
    case WM_CAPTURECHANGED:
        bars.CaptureChanged();
        TNotePad::WndProc(message);
        return;
    case WM_CONTEXTMENU:
        WMContextMenu(message);
        return;
    default: TNotePad::WndProc(message);
    }
}

void TNotePadEx::WMNCLButtonUp(TMessage& message)
{
    TOverlayScrollBars& bars = *FBars;
    const bool released = bars.ThumbPressed();
    const bool repaint = bars.NcButtonUp(MessagePoint(message.LParam));
    if (!released)
        TNotePad::WndProc(message);
    if (repaint)
        ScrollBarsChanged(false, false);
}

void TNotePadEx::WMContextMenu(TMessage& message)
{
    if (FScrollBarStyle == TScrollBarStyle::WindowTheme) {
        const POINT screen{static_cast<int16_t>(LOWORD(message.LParam)), static_cast<int16_t>(HIWORD(message.LParam))};
        const TPoint p = FBars->ScreenToWindow(screen);
        const TBarRects r = FBars->Rects();
        TPopupMenu* menu = nullptr;
        if (PtInRect(r.VBar, p))
            menu = FVertScrollBarPopupMenu;
        else if (PtInRect(r.HBar, p))
            menu = FHorzScrollBarPopupMenu;
        if (menu && menu->AutoPopup) {
            ::SendMessageW(Handle(), WM_CANCELMODE, 0, 0);
            menu->SetPopupComponent(this);
            POINT at = screen;
            if (at.x == -1 && at.y == -1) {
                at = {0, 0};
                ::ClientToScreen(Handle(), &at);
            }
            menu->Popup(at.x, at.y);
            message.Result = 1;
            return;
        }
    }
    TNotePad::WndProc(message);
}
