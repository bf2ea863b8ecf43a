// TNotePad: the keys the control handles itself (Escape, the caret keys, Insert and Delete) and the
// Ctrl key's pointer refresh over links.
#include "engine/input/NotePad.h"

void TNotePad::WMKeyDown(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (OnKeyDown)
        OnKeyDown(*this, message);
    message.Result = 0;
    const WPARAM original = message.WParam;
    WPARAM key = original;
    if (key == 0)
        return;
    uint16_t shift = 0;
    if (::GetKeyState(VK_SHIFT) < 0)
        shift |= ShiftState::Shift;
    if (message.LParam & (1 << 29)) // KF_ALTDOWN in the high word of the key data
        shift |= ShiftState::Alt;
    if (::GetKeyState(VK_CONTROL) < 0)
        shift |= ShiftState::Ctrl;
    // Vertical writing turns the arrows with the text: lines run down, rows right to left.
    if (Vertical) {
        switch (key) {
        case VK_LEFT: key = VK_DOWN; break;
        case VK_UP: key = VK_LEFT; break;
        case VK_RIGHT: key = VK_UP; break;
        case VK_DOWN: key = VK_RIGHT; break;
        default: break;
        }
    }
    // Vertical moves carry the remembered column; every other key forgets it.
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        break;
    default:
        ResetKeepX();
        break;
    }
    switch (key) {
    case VK_ESCAPE:
        CancelSelection();
        break;
    case VK_PRIOR:
        CursorPageUp(shift);
        break;
    case VK_NEXT:
        CursorPageDown(shift);
        break;
    case VK_END:
        CursorEnd(shift, false);
        break;
    case VK_HOME:
        CursorHome(shift, false, false);
        break;
    case VK_LEFT:
        CursorLeft(shift);
        break;
    case VK_UP:
        CursorUp(shift);
        break;
    case VK_RIGHT:
        CursorRight(shift);
        break;
    case VK_DOWN:
        CursorDown(shift);
        break;
    case VK_INSERT:
        if (FReadOnly)
            return;
        if (shift == ShiftState::Shift)
            PasteFromClipboard();
        else if (shift == ShiftState::Ctrl)
            CopyToClipboard();
        break;
    case VK_DELETE:
        if (FReadOnly)
            return;
        if (shift == ShiftState::Shift)
            CutToClipboard();
        else
            FStrings->DeleteRight();
        break;
    default:
        break;
    }
    if (IsCtrlClickLinks() && original == VK_CONTROL && !CtrlHover) {
        CtrlHover = true;
        PostPointerMove();
    }
}

void TNotePad::WMKeyUp(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (IsCtrlClickLinks() && message.WParam == VK_CONTROL && CtrlHover) {
        CtrlHover = false;
        PostPointerMove();
    }
}

void TNotePad::PostPointerMove()
{
    POINT p{};
    ::GetCursorPos(&p);
    ::ScreenToClient(Handle(), &p);
    ::PostMessageW(Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
}
