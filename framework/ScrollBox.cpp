// TScrollBox: ranges and positions of its two bars, scroll messages, children moved by the scroll.
#include "ScrollBox.h"

#include <algorithm>

void TControlScrollBar::SetRange(int range)
{
    // A negative range counts as 0, which hides the bar. Before the window exists only the value
    // is kept, and HandleCreated applies it.
    FRange = std::max(0, range);
    FBox.UpdateScrollBars();
}

// Goes through MoveTo because the children have to move along with the position.
void TControlScrollBar::SetPosition(int position) { FBox.MoveTo(FVertical, position); }

int TControlScrollBar::ClientExtent() const
{
    const TRect r = FBox.ClientRect();
    return FVertical ? r.Height() : r.Width();
}

// A range of 500 in a client area of 200 gives 300; content that fits gives 0.
int TControlScrollBar::MaxPosition() const { return std::max(0, FRange - ClientExtent()); }

bool TControlScrollBar::IsScrollBarVisible() const { return FRange > ClientExtent(); }

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {}

void TScrollBox::SetBorderStyle(TBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    FBorderStyle = style;
    // The border is a window style set in CreateParams, so a change needs a new window.
    RecreateWnd();
}

void TScrollBox::CreateParams(TCreateParams& params)
{
    TWinControl::CreateParams(params);
    params.WinClassName = u"TScrollBox";
    if (FBorderStyle == TBorderStyle::bsSingle)
        params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TScrollBox::HandleCreated()
{
    TWinControl::HandleCreated();
    UpdateScrollBars();
}

void TScrollBox::UpdateScrollBars()
{
    if (!HandleAllocated() || FUpdating)
        return;
    // Showing one bar narrows the client area, which may make the other one necessary.
    FUpdating = true;
    // With a client area of 200 by 200, 17 pixel bars and ranges of 190 across and 300 down, the
    // first pass shows only the vertical bar. That leaves a width of 183, and the second pass
    // shows the horizontal one. FUpdating stops the WM_SIZE that a bar causes from starting this
    // again.
    for (int pass = 0; pass < 2; ++pass)
        for (TControlScrollBar* bar : {&FHorz, &FVert}) {
            const int extent = bar->ClientExtent();
            const bool show = bar->FRange > extent;
            SCROLLINFO si{};
            si.cbSize = sizeof(si);
            si.fMask = SIF_ALL;
            // nMax is inclusive, so 499 with a page of 200 lets the system scroll to 300, the same
            // as MaxPosition.
            si.nMax = show ? bar->FRange - 1 : 0;
            si.nPage = show ? static_cast<UINT>(extent) : 0;
            si.nPos = show ? std::min(bar->FPosition, bar->MaxPosition()) : 0;
            ::SetScrollInfo(Handle(), bar->FVertical ? SB_VERT : SB_HORZ, &si, TRUE);
            ::ShowScrollBar(Handle(), bar->FVertical ? SB_VERT : SB_HORZ, show);
        }
    FUpdating = false;
    // A larger client area lowers the last position; MoveTo clamps to it and shifts the children
    // back.
    for (TControlScrollBar* bar : {&FHorz, &FVert})
        MoveTo(bar->FVertical, bar->FPosition);
}

void TScrollBox::MoveTo(bool vertical, int position)
{
    TControlScrollBar& bar = vertical ? FVert : FHorz;
    const int target = std::clamp(position, 0, bar.MaxPosition());
    // Children are moved by the difference from the old position, so FPosition must always match
    // the shift they already have.
    const int delta = target - bar.FPosition;
    bar.FPosition = target;
    if (HandleAllocated()) {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_POS;
        si.nPos = target;
        ::SetScrollInfo(Handle(), vertical ? SB_VERT : SB_HORZ, &si, TRUE);
    }
    if (delta != 0)
        ScrollBy(vertical ? 0 : delta, vertical ? delta : 0);
}

void TScrollBox::ScrollBy(int dx, int dy)
{
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        // The scroll is part of each child's bounds: one placed at 100 stands at 70 after
        // scrolling by 30.
        c->SetBounds(c->Left() - dx, c->Top() - dy, c->Width(), c->Height());
    }
    Invalidate();
}

void TScrollBox::Scroll(bool vertical, int code)
{
    TControlScrollBar& bar = vertical ? FVert : FHorz;
    int pos = bar.FPosition;
    switch (code) {
    case SB_LINEUP: pos -= bar.Increment; break;
    case SB_LINEDOWN: pos += bar.Increment; break;
    case SB_PAGEUP: pos -= bar.ClientExtent(); break;
    case SB_PAGEDOWN: pos += bar.ClientExtent(); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        // The message carries only 16 bits of the thumb position, so the full value is asked from
        // the system.
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(Handle(), vertical ? SB_VERT : SB_HORZ, &si);
        pos = si.nTrackPos;
        break;
    }
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = bar.MaxPosition(); break;
    // Other codes, such as SB_ENDSCROLL, move nothing.
    default: return;
    }
    // Steps may overshoot either end, since MoveTo clamps.
    MoveTo(vertical, pos);
}

void TScrollBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
        Scroll(message.Msg == WM_VSCROLL, LOWORD(message.WParam));
        message.Result = 0;
        return;
    case WM_SIZE:
        TWinControl::WndProc(message);
        UpdateScrollBars();
        return;
    default: TWinControl::WndProc(message);
    }
}
