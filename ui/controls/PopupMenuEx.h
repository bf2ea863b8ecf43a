// TPopupMenuEx: a pop-up menu whose items never fire through their shortcuts (the control that owns
// the menu passes the keys on instead); the shortcut texts still show and the items work when chosen.
#pragma once

#include "framework/Menus.h"

class TPopupMenuEx : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    bool IsShortCut(const MSG& msg) override
    {
        (void)msg;
        return false;
    }
};
