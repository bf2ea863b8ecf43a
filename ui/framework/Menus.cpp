// TPopupMenu: TrackPopupMenu over a menu built from the items each time it shows.
#include "Menus.h"

void TPopupMenu::Popup(HWND owner, int x, int y)
{
    PopupPoint = {x, y};
    if (OnPopup)
        OnPopup(*this);
    HMENU menu = ::CreatePopupMenu();
    if (!menu)
        return;
    for (size_t i = 0; i < Items.size(); ++i)
        ::AppendMenuW(menu, MF_STRING, i + 1, WStr(Items[i].Caption));
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, x, y, 0, owner, nullptr));
    ::DestroyMenu(menu);
    if (chosen > 0 && chosen <= Items.size() && Items[chosen - 1].OnClick)
        Items[chosen - 1].OnClick();
}
