// The items of the popup menus are drawn by the class library, not by the system: the label and the
// shortcut stand in two columns measured in the menu's own font (the widest label of the menu, a gap,
// the widest shortcut), and a disabled item under the highlight keeps a readable colour. The window
// that owns a menu hands these messages on (the popup-list window and the forms do).
#pragma once

#include "base/String.h"

#include <windows.h>

class TMenuItem;

// The text shown in an item's shortcut column ("Ctrl+K, Ctrl+U" for a chord); empty without a shortcut.
String MenuItemShortCutText(const TMenuItem& item);

// True when the item was one of the class library's.
bool DispatchMenuMeasureItem(MEASUREITEMSTRUCT& item);
bool DispatchMenuDrawItem(const DRAWITEMSTRUCT& item);
// A typed character in an open menu whose items the class library draws: the item whose accelerator it
// is, as WM_MENUCHAR answers (MNC_EXECUTE for the only one, MNC_SELECT to cycle through several);
// 0 when none.
LRESULT DispatchMenuChar(char16_t key, HMENU menu);
