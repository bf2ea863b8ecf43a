// TPopupListEx: the program's handling of the window that owns popup menus while they track: a
// right-click on a menu item opens a context menu for that item (recent files: pin, remove, open the
// folder ...), a menu command first ends any mouse capture, and MenuLoopActive tells whether a popup
// menu is open.
#pragma once

#include <windows.h>

class TMenuItem;

// True from the start to the end of the tracking of a popup menu of the program; the full-screen and
// zen-mode timers leave the bars alone while it is set.
extern bool MenuLoopActive;

// A form whose menu items have context menus of their own (the editor window, the main form).
class IMenuItemPopupHost {
public:
    virtual ~IMenuItemPopupHost() = default;
    // The user right-clicked item while its menu is still tracked.
    virtual void ShowMenuItemPopup(TMenuItem& item) = 0;
};

class TPopupListEx {
public:
    // Takes over the class library's popup-list window for the rest of the run (once); a window
    // not made yet is taken over when it is made, at its first use.
    static void Install();
    static void Uninstall() noexcept;
    // The menu item at a position of a menu as the system shows it (hidden items and dropped
    // separators are not in the system's menu), null when the position is outside it or not ours.
    static TMenuItem* ItemAt(HMENU menu, int position);

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
};
