// The tree of the menu bar's menus as the action table defines it: each menu holds its category's
// actions in list order; a sub-menu holder action holds the actions of its row range below it.
// Actions that only other menus show (the tab menu, the scroll-bar menus, the context menu's
// spelling entries) and the list placeholders of customised menus are left out.
#pragma once

#include "app/window/ActionTable.h"

#include <vector>

struct TMainMenuNode {
    const TActionDef* Action = nullptr;
    std::vector<TMainMenuNode> Items; // a sub-menu holder's actions
};

// The eight menus of the menu bar in order, each with its header action and its items.
std::vector<TMainMenuNode> MainMenuTree();

// The sub-menu holder actions: each one opens a sub-menu.
bool IsSubMenuHolder(StringView actionName) noexcept;
