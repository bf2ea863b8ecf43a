// TPopupMenu: a context menu of plain items shown at a screen point; the chosen item's OnClick runs
// after the menu has closed.
#pragma once

#include "Component.h"
#include "Types.h"

#include <windows.h>

#include <functional>
#include <vector>

struct TMenuItem {
    String Caption;
    std::function<void()> OnClick;
};

class TPopupMenu : public TComponent {
public:
    using TComponent::TComponent;

    std::vector<TMenuItem> Items;
    // Fires before the menu shows (items may still change).
    std::function<void(TPopupMenu& sender)> OnPopup;
    // Where the menu was last asked for, in screen pixels.
    TPoint PopupPoint;

    // Shows the menu for the owner window and returns once it is closed.
    void Popup(HWND owner, int x, int y);
};
