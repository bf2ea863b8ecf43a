// TNotePad: the keys the control handles itself (Escape, the caret keys, Insert and Delete) and the
// Ctrl key's pointer refresh over links.
#include "editor/input/NotePad.h"
#include "framework/KeyState.h"

namespace {

// The modifier keys held with a key.
struct TModifiers {
    bool Shift = false, Alt = false, Ctrl = false;
    bool Only(bool shift, bool alt, bool ctrl) const noexcept { return Shift == shift && Alt == alt && Ctrl == ctrl; }
};

// How the caret keys move with the modifiers: Shift extends the selection, Alt makes it a box, Ctrl
// takes the command's variant (by word, to the text's ends, scrolling one line).
TMoveFlags MoveFlagsFor(TModifiers keys) noexcept
{
    TMoveFlags flags = TMoveFlags::None;
    if (keys.Shift)
        flags |= TMoveFlags::Extend;
    if (keys.Alt)
        flags |= TMoveFlags::Box;
    if (keys.Ctrl)
        flags |= TMoveFlags::Variant;
    return flags;
}

} // namespace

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
    TModifiers keys;
    keys.Shift = KeyIsDown(VK_SHIFT);
    keys.Alt = (message.LParam & (KF_ALTDOWN << 16)) != 0; // in the high word of the key data
    keys.Ctrl = KeyIsDown(VK_CONTROL);
    const TMoveFlags move = MoveFlagsFor(keys);
    // Vertical writing turns the arrows with the text: lines run down, rows right to left.
    if (FVertical) {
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
        CursorPageUp(move);
        break;
    case VK_NEXT:
        CursorPageDown(move);
        break;
    case VK_END:
        CursorEnd(move, false);
        break;
    case VK_HOME:
        CursorHome(move, false, false);
        break;
    case VK_LEFT:
        CursorLeft(move);
        break;
    case VK_UP:
        CursorUp(move);
        break;
    case VK_RIGHT:
        CursorRight(move);
        break;
    case VK_DOWN:
        CursorDown(move);
        break;
    case VK_INSERT:
        if (FReadOnly)
            return;
        if (keys.Only(true, false, false))
            PasteFromClipboard();
        else if (keys.Only(false, false, true))
            CopyToClipboard();
        break;
    case VK_DELETE:
        if (FReadOnly)
            return;
        if (keys.Only(true, false, false))
            CutToClipboard();
        else
            FStrings->DeleteRight();
        break;
    default:
        break;
    }
    if (IsCtrlClickLinks() && original == VK_CONTROL && !FGesture.CtrlHover) {
        FGesture.CtrlHover = true;
        PostPointerMove();
    }
    if (TrueInline())
        FComposing = FTextService.IsComposing();
}

void TNotePad::WMKeyUp(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (IsCtrlClickLinks() && message.WParam == VK_CONTROL && FGesture.CtrlHover) {
        FGesture.CtrlHover = false;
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
