// TPopupListEx: right-clicks on menu items, capture release before a command, the menu-loop flag.
#include "PopupListEx.h"

#include "framework/Application.h"
#include "framework/Menus.h"

#include <commctrl.h>

bool MenuLoopActive = false;

namespace {

constexpr UINT_PTR SubclassId = 0x5645534B; // "VESK"
bool Installed = false;

} // namespace

void TPopupListEx::Install()
{
    if (Installed)
        return;
    WhenPopupListWindowMade(
        [](HWND wnd) { Installed = Installed || ::SetWindowSubclass(wnd, WndProc, SubclassId, 0) != FALSE; });
}

void TPopupListEx::Uninstall() noexcept
{
    WhenPopupListWindowMade({}); // a take-over still waiting for the window
    if (Installed)
        ::RemoveWindowSubclass(PopupListWindow(), WndProc, SubclassId);
    Installed = false;
}

TMenuItem* TPopupListEx::ItemAt(HMENU menu, int position)
{
    if (!menu || position < 0 || position >= ::GetMenuItemCount(menu))
        return nullptr;
    // Asking the system for the entry itself: the positions skip hidden items and the separators the
    // menu leaves out, so counting our own visible items could name a neighbour.
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU;
    if (!::GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info))
        return nullptr;
    if (info.hSubMenu)
        if (TMenuItem* item = TMenuItem::FromHandle(info.hSubMenu))
            return item;
    return info.wID ? TMenuItem::FromCommand(info.wID) : nullptr;
}

LRESULT CALLBACK TPopupListEx::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    try {
        switch (msg) {
        case WM_MENURBUTTONUP:
            if (TMenuItem* item = ItemAt(reinterpret_cast<HMENU>(lParam), static_cast<int>(wParam)))
                for (TComponent* owner = item->Owner(); owner; owner = owner->Owner())
                    if (auto* host = dynamic_cast<IMenuItemPopupHost*>(owner)) {
                        host->ShowMenuItemPopup(*item);
                        break;
                    }
            return 0;
        case WM_COMMAND:
            if (::GetCapture())
                ::ReleaseCapture();
            break;
        case WM_ENTERMENULOOP: MenuLoopActive = true; break;
        case WM_EXITMENULOOP: MenuLoopActive = false; break;
        default: break;
        }
    } catch (...) {
        Application().HandleException(std::current_exception());
        return 0;
    }
    return ::DefSubclassProc(wnd, msg, wParam, lParam);
}
