// TUpDown: a subclassed msctls_updown32 window; UDN_DELTAPOS and its scroll messages come back
// reflected.
#include "UpDown.h"

#include "CommonControls.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

// Keeps the range, position, step and styles in fields, so they can be set before a window exists
// and survive its re-creation. CreateParams turns the style fields into window styles, and
// HandleCreated sends the rest to each new window. A user's step arrives in WndProc first as
// UDN_DELTAPOS, where CanChange may refuse it, then as a scroll message that refreshes the
// position and calls Click.
TUpDown::TUpDown(TComponent* owner) : TStdControl(owner)
{
    FWidth = 17;
    FHeight = 25;
}

// Destroyed here, while the object is still a TUpDown, so messages sent during destruction still
// reach this class's WndProc.
TUpDown::~TUpDown() { DestroyHandle(); }

void TUpDown::CreateParams(TCreateParams& params)
{
    NeedCommonControls(ICC_UPDOWN_CLASS);
    TStdControl::CreateParams(params);
    params.WinClassName = u"msctls_updown32";
    params.SystemClass = true;
    if (FOrientation == TUDOrientation::udHorizontal)
        params.Style |= UDS_HORZ;
    if (FWrap)
        params.Style |= UDS_WRAP;
    if (FArrowKeys)
        params.Style |= UDS_ARROWKEYS;
    // With a buddy, the control writes the position as its text, 1000 without a thousands
    // separator.
    if (FAssociate)
        params.Style |= UDS_SETBUDDYINT | UDS_NOTHOUSANDS;
}

void TUpDown::HandleCreated()
{
    TStdControl::HandleCreated();
    // The range goes before the position, because the control limits a new position to the range
    // it has at that moment.
    HWND wnd = Handle();
    ::SendMessageW(wnd, UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
    // One entry starting at 0 seconds: the step stays the same however long an arrow is held.
    UDACCEL accel{0, static_cast<UINT>(FIncrement)};
    ::SendMessageW(wnd, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    ::SendMessageW(wnd, UDM_SETPOS32, 0, FPosition);
    if (FAssociate)
        ::SendMessageW(wnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(FAssociate->Handle()), 0);
}

void TUpDown::SetMin(int value)
{
    FMin = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
}

void TUpDown::SetMax(int value)
{
    FMax = value;
    if (HandleAllocated())
        ::SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(FMin), FMax);
}

int TUpDown::Position()
{
    // The window holds the current value; the field answers only while there is none.
    if (HandleAllocated())
        FPosition = static_cast<int>(::SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
    return FPosition;
}

void TUpDown::SetPosition(int value)
{
    // std::clamp needs ordered bounds, and Min may exceed Max: with Min 10 and Max 0, 15 becomes
    // 10.
    FPosition = std::clamp(value, std::min(FMin, FMax), std::max(FMin, FMax));
    if (HandleAllocated())
        ::SendMessageW(Handle(), UDM_SETPOS32, 0, FPosition);
}

void TUpDown::SetIncrement(int value)
{
    FIncrement = value;
    if (HandleAllocated()) {
        UDACCEL accel{0, static_cast<UINT>(value)};
        ::SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    }
}

void TUpDown::SetOrientation(TUDOrientation value)
{
    if (FOrientation == value)
        return;
    FOrientation = value;
    // The style is read only at creation; without a window this does nothing.
    RecreateWnd();
}

void TUpDown::SetWrap(bool value)
{
    if (FWrap == value)
        return;
    FWrap = value;
    RecreateWnd();
}

void TUpDown::SetArrowKeys(bool value)
{
    if (FArrowKeys == value)
        return;
    FArrowKeys = value;
    RecreateWnd();
}

void TUpDown::SetAssociate(TWinControl* control)
{
    FAssociate = control;
    RecreateWnd();
}

bool TUpDown::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(*this, allow);
    return allow;
}

void TUpDown::Click(TUDBtnType button)
{
    if (OnClick)
        OnClick(*this, button);
}

void TUpDown::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CN_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(message.LParam);
        if (header->code == static_cast<UINT>(UDN_DELTAPOS)) {
            const auto* delta = reinterpret_cast<const NMUPDOWN*>(message.LParam);
            FLastButton = delta->iDelta > 0 ? TUDBtnType::btNext : TUDBtnType::btPrev;
            // A non-zero answer keeps the position.
            FRefused = !CanChange();
            message.Result = FRefused ? 1 : 0;
            return;
        }
        break;
    }
    case CN_HSCROLL:
    case CN_VSCROLL:
        // Sent once per step, after the position changed (Wine sends it for a refused step too).
        if (LOWORD(message.WParam) == SB_THUMBPOSITION && !std::exchange(FRefused, false)) {
            // The message carries just 16 bits, so 70000 arrives as 4464; Position() then replaces
            // it with the window's full value.
            FPosition = static_cast<short>(HIWORD(message.WParam));
            Position();
            Click(FLastButton);
        }
        message.Result = 0;
        return;
    default: break;
    }
    TStdControl::WndProc(message);
}
