// TNotePad: the scroll-bar messages (also sent by the control itself for the wheel, with a repeat
// count in the high word), the vertical and the tilt wheel with their accumulation, and middle-button
// panning.
#include "editor/input/NotePad.h"

#include "editor/input/NotePadPanningWindow.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A scroll message the wheel sends: message, request code and repeat count.
struct WheelScroll {
    UINT Msg;
    int Code;
};

} // namespace

void TNotePad::WMScroll(TMessage& message, bool verticalBar)
{
    TCustomControl::WndProc(message);
    const int code = LOWORD(message.WParam);
    const int high = HIWORD(message.WParam);
    // The platform's bars send 0 in the high word of the line and page codes; our wheel the count.
    const int n = (code <= SB_PAGEDOWN && high > 0) ? high : 1;
    // Rows run along the vertical bar in horizontal writing and along the horizontal one (right to
    // left) in vertical writing.
    if (verticalBar != FVertical) {
        if (ScrollRows(code, n))
            message.Result = 0;
    } else if (ScrollColumns(code, n, high)) {
        message.Result = 0;
    }
}

bool TNotePad::ScrollRows(int code, int n)
{
    const int32_t V = VisibleRows;
    const int32_t M = GetScrollMargin();
    const int32_t page = V - M - 1 < 1 ? 1 : V - M - 1;
    // In vertical writing the codes of the horizontal bar point the other way.
    const int32_t sign = FVertical ? -1 : 1;
    int32_t a;
    switch (code) {
    case SB_LINEUP: a = -n * sign; break;
    case SB_LINEDOWN: a = n * sign; break;
    case SB_PAGEUP: a = -page * n * sign; break;
    case SB_PAGEDOWN: a = page * n * sign; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        ::GetScrollInfo(Handle(), FVertical ? SB_HORZ : SB_VERT, &si);
        a = FVertical ? si.nMax - si.nTrackPos - V - FTopRow + 1 : si.nTrackPos - FTopRow;
        break;
    }
    case SB_TOP: a = FVertical ? MaxTopRow() - FTopRow : -FTopRow; break;
    case SB_BOTTOM: a = FVertical ? -FTopRow : MaxTopRow() - FTopRow; break;
    default: return false;
    }
    const int32_t newTop = std::max(0, std::min(FTopRow + a, MaxTopRow()));
    if (newTop == FTopRow)
        return true;
    const int32_t moved = newTop - FTopRow;
    FTopRow = newTop;
    UpdateScrollBars();
    if (FOptions.Graphic || std::abs(moved) >= V - M - 1) {
        Invalidate();
    } else {
        // The pixels of the text band move; only the rows they expose repaint.
        const int32_t header = HeaderHeight();
        const int32_t width = ClientWidth(), height = ClientHeight();
        if (FVertical) {
            RECT band{0, 0, width - header, height};
            ScrollClientArea(band, -moved * FLineHeight, 0);
        } else {
            RECT band{0, header, width, height};
            ScrollClientArea(band, 0, -moved * FLineHeight);
        }
    }
    if (Focused())
        UpdateCaretPos();
    if (OnScroll)
        OnScroll(*this);
    return true;
}

bool TNotePad::ScrollColumns(int code, int n, int thumb)
{
    if (FColumnWidth <= 0)
        return false;
    const int32_t C = VisibleColumns;
    const int32_t F = FScrollX / FColumnWidth;
    int32_t change;
    switch (code) {
    case SB_LINEUP: change = -n; break;
    case SB_LINEDOWN: change = n; break;
    case SB_PAGEUP: change = C >= 4 ? (3 - C) * n : -n; break;
    case SB_PAGEDOWN: change = C >= 4 ? (C - 3) * n : n; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: change = thumb - F; break;
    case SB_TOP: change = -F; break;
    case SB_BOTTOM: change = ScrollColumnLimit() - C - F + 3; break;
    default: return false;
    }
    const int32_t before = FScrollX;
    SetScrollX((F + change) * FColumnWidth);
    if (FScrollX == before)
        return true;
    UpdateScrollBars();
    Invalidate();
    if (Focused())
        UpdateCaretPos();
    if (OnScroll)
        OnScroll(*this);
    return true;
}

bool TNotePad::PointerInside() const
{
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(const_cast<TNotePad*>(this)->Handle(), &p);
    return p.x >= 0 && p.x <= Width() && p.y >= 0 && p.y <= Height();
}

void TNotePad::WMMouseWheel(TMessage& message, bool tilt)
{
    const WORD keys = LOWORD(message.WParam);
    if ((keys & MK_CONTROL) || !PointerInside()) {
        // Ctrl+wheel belongs to the document form (zoom); a tilt there only gets the default.
        bool handled = false;
        if (!tilt && OnMouseWheel) {
            POINT p{static_cast<short>(LOWORD(message.LParam)), static_cast<short>(HIWORD(message.LParam))};
            OnMouseWheel(*this, keys, static_cast<int16_t>(HIWORD(message.WParam)), TPoint{p.x, p.y}, handled);
        }
        if (!handled)
            TCustomControl::WndProc(message);
        return;
    }
    FGesture.WheelDelta = static_cast<int16_t>(FGesture.WheelDelta + static_cast<int16_t>(HIWORD(message.WParam)));
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    message.Result = 0;
    if (FGesture.WheelDelta > -120 && FGesture.WheelDelta < 120)
        return;
    const int n = FGesture.WheelDelta / 120;
    FGesture.WheelDelta = 0;
    const bool pages = (lines & 0xFFFF) == 0xFFFF;
    const bool shift = (keys & MK_SHIFT) != 0;
    const int count = pages ? std::abs(n) : std::abs(n) * static_cast<int>(lines);
    // Towards the user (n < 0) scrolls forward; a tilt to the right (n > 0) does.
    const bool forward = tilt ? n > 0 : n < 0;
    const int line = forward ? SB_LINEDOWN : SB_LINEUP;
    const int page = forward ? SB_PAGEDOWN : SB_PAGEUP;
    WheelScroll target{};
    if (!tilt) {
        // Rows: the vertical bar, or in vertical writing the horizontal one, whose codes run right
        // to left; Shift scrolls along the rows instead.
        if (!shift)
            target = FVertical ? WheelScroll{WM_HSCROLL, pages ? (forward ? SB_PAGEUP : SB_PAGEDOWN)
                                                               : (forward ? SB_LINEUP : SB_LINEDOWN)}
                              : WheelScroll{WM_VSCROLL, pages ? page : line};
        else
            target = FVertical ? WheelScroll{WM_VSCROLL, pages ? page : line}
                              : WheelScroll{WM_HSCROLL, pages ? page : line};
    } else {
        if (!shift)
            target = FVertical ? WheelScroll{WM_VSCROLL, pages ? page : line}
                              : WheelScroll{WM_HSCROLL, pages ? page : line};
        else
            target = FVertical ? WheelScroll{WM_HSCROLL, pages ? page : line}
                              : WheelScroll{WM_VSCROLL, pages ? (forward ? SB_PAGEUP : SB_PAGEDOWN)
                                                               : (forward ? SB_LINEUP : SB_LINEDOWN)};
    }
    ::SendMessageW(Handle(), target.Msg, MAKEWPARAM(target.Code, static_cast<WORD>(count)), 0);
}

void TNotePad::WMMButtonDown(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (FPanningWindow)
        FreeComponent(FPanningWindow);
    FPanningWindow = Make<TNotePadPanningWindow>();
    const int32_t N = FStrings->GetCount(), V = VisibleRows;
    int32_t last = FOptions.TypewriterScroll ? N + V - TypewriterRow - 2 : N + GetScrollMargin();
    if (last < FTopRow + V - 1)
        last = FTopRow + V - 1;
    // Vertical panning only with more than one screen of rows.
    FPanningWindow->SetVerticalPan(last >= V);
    FPanningWindow->StartPanning(Handle(), this);
}
