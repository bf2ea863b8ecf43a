// TNotePad: the context menu, at the pointer or just below the caret, with the tag that tells the
// menu's commands which of the two it was.
#include "editor/input/NotePad.h"

#include "framework/Menus.h"

void TNotePad::WMContextMenu(TMessage& message)
{
    int x = static_cast<short>(LOWORD(message.LParam));
    int y = static_cast<short>(HIWORD(message.LParam));
    // (-1, -1): asked for from the keyboard, so the menu opens just below the caret.
    const bool keyboard = x == -1 && y == -1;
    if (keyboard) {
        const TPoint caret = GetCaretPoint();
        POINT screen{caret.X, caret.Y};
        ::ClientToScreen(Handle(), &screen);
        x = screen.x;
        y = screen.y;
    }
    if (PopupMenu) {
        PopupMenu->Tag = keyboard ? 0 : 1;
        PopupMenu->Popup(Handle(), x, y);
    } else {
        message.LParam = MAKELPARAM(x, y);
        TCustomControl::WndProc(message);
    }
    // Commands chosen in the menu have run; the tag goes back once this message is done.
    ::PostMessageW(Handle(), NPM_POPUPCLOSED, 0, 0);
}
