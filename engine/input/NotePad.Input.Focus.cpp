// TNotePad: focus gain and loss with the program-wide focus pointers, the hand-over of the selection
// set between the two views of a split, resizing and the first background erase.
#include "engine/view/NotePad.h"

#include "engine/input/FocusedNotePad.h"
#include "engine/view/ColorUtils.h"

#include <algorithm>

TNotePad* FocusedNotePad = nullptr;
TNotePad* LastFocusedNotePad = nullptr;

void TNotePad::WMSetFocus(TMessage& message)
{
    TCustomControl::WndProc(message);
    TakeOverSelections();
    // In a split window the focused view lies on top.
    ::SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HideCaret();
    if (!IsDefaultCaret())
        UpdateImeCaret();
    // The caret is placed now, and again once the focus change has settled.
    UpdateCaretPos();
    ::PostMessageW(Handle(), NPM_UPDATECARET, 0, 0);
    message.Result = 0;
    if (Focused()) {
        FocusedNotePad = this;
        LastFocusedNotePad = this;
    } else {
        FocusedNotePad = nullptr;
    }
    ::PostMessageW(Handle(), NPM_CHANGED, 0, 0);
}

void TNotePad::WMKillFocus(TMessage& message)
{
    TCustomControl::WndProc(message);
    CompleteComposition();
    HideCaret();
    message.Result = 0;
    FocusedNotePad = nullptr;
    ::PostMessageW(Handle(), NPM_CHANGED, 0, 0);
}

void TNotePad::TakeOverSelections()
{
    TNotePadStrings& s = *FStrings;
    if (OwnsStrings())
        return;
    BoxToSelectionsIfSpanning();
    s.FBoxMode = false;
    // The active set becomes the saved one and the other way round.
    const TTextPosition anchor = s.Anchor(), caret = s.Caret();
    std::vector<TSelection> active = s.Selections().ToArray();
    s.SetAnchorOffset(s.FSavedAnchor.Offset);
    s.SetCaretOffset(s.FSavedCaret.Offset);
    s.Selections().Assign(s.SavedSelections().ToArray());
    s.FSavedAnchor = anchor;
    s.FSavedCaret = caret;
    s.SavedSelections().Assign(std::move(active));
    s.MergeSelections(0);
    s.FFocusedView = this;
    InvalidatePanes();
}

void TNotePad::WMSizeInput(TMessage& message)
{
    TCustomControl::WndProc(message);
    message.Result = 0;
    if (FLineHeight == 0)
        return;
    ResetKeepX();
    const int32_t columnsBefore = VisibleColumns;
    UpdateScrollBars();
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ::GetScrollInfo(Handle(), Vertical ? SB_VERT : SB_HORZ, &si);
    if (si.nPos == 0 || si.nMax >= si.nPos + static_cast<int>(si.nPage)) {
        ScrolledPastEnd = false;
    } else if (ScrolledPastEnd && VisibleColumns > columnsBefore) {
        // A wider window scrolls back what the narrower one had scrolled past the end.
        ScrollX = std::max(0, ScrollX - (VisibleColumns - columnsBefore) * FColumnWidth);
        UpdateScrollBars();
    } else {
        ScrolledPastEnd = true;
    }
    Invalidate();
    TNotePad* partner = OwnerView ? OwnerView : SecondView;
    if (partner && FOptions.Graphic)
        partner->Invalidate();
    if (DarkModeActive)
        ::SendMessageW(Handle(), WM_NCPAINT, 1, 0);
}

void TNotePad::WMEraseBkgnd(TMessage& message)
{
    // Until the first re-wrap nothing paints the window: the background colour fills it. Afterwards
    // the back buffer covers every pixel and erasing would only flicker.
    if (!Initialising) {
        message.Result = 0;
        return;
    }
    TColor color = FOptions.General.BackColor;
    if (color == clNone)
        color = static_cast<TColor>(::GetSysColor(COLOR_WINDOW));
    if (FOptions.InvertColor)
        color = InverseColor(color);
    if (color < 0)
        color = static_cast<TColor>(::GetSysColor(color & 0xFF));
    HBRUSH brush = ::CreateSolidBrush(static_cast<COLORREF>(color));
    RECT client{0, 0, ClientWidth(), ClientHeight()};
    ::FillRect(reinterpret_cast<HDC>(message.WParam), &client, brush);
    ::DeleteObject(brush);
    message.Result = 1;
}
