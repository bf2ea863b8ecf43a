// TNotePad: focus gain and loss with the program-wide focus pointers and the hand-over of the
// selection set between the two views of a split.
#include "editor/input/NotePad.h"

#include "editor/input/FocusedNotePad.h"

#include <algorithm>

TNotePad* FocusedNotePad = nullptr;
TNotePad* LastFocusedNotePad = nullptr;

void TNotePad::WMSetFocus(TMessage& message)
{
    TCustomControl::WndProc(message);
    // The accessibility provider describes the editor that last got the focus.
    UiaCaretRecord.Window = Handle();
    UiaNotifyFocusChanged();
    TakeOverSelections();
    // In a split window the focused view lies on top. Moving a view that is already there repaints
    // its frame for nothing, so the order changes only when a foreign sibling lies above.
    if (SiblingAbove())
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

bool TNotePad::SiblingAbove()
{
    for (HWND wnd = ::GetWindow(Handle(), GW_HWNDPREV); wnd; wnd = ::GetWindow(wnd, GW_HWNDPREV))
        if (!IsOwnSiblingWindow(wnd))
            return true;
    return false;
}

void TNotePad::WMKillFocus(TMessage& message)
{
    TCustomControl::WndProc(message);
    CompleteComposition();
    HideCaret();
    message.Result = 0;
    FocusedNotePad = nullptr;
    UiaNotifyFocusChanged();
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
