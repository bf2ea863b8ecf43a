// The popup menus of the calling thread on screen, read from the system's menu windows: what the menu
// bar and the menus' own key handling need to know about the menus a loop is tracking.
#pragma once

#include <windows.h>

#include <vector>

struct TOpenMenu {
    HMENU Menu = nullptr;
    HMENU SelectedSubmenu = nullptr; // the selected item's sub-menu, if it has one and is enabled
};

std::vector<TOpenMenu> OpenMenus();
// The open menu that takes the keys: the one whose selected item opens none of the others shown. Null
// when no menu is open.
HMENU InnermostOpenMenu(const std::vector<TOpenMenu>& menus) noexcept;
