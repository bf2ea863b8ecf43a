// The items of the popup menus are drawn by the class library, not by the system: the label and the
// shortcut stand in two columns measured in the menu's own font (the widest label of the menu, a gap,
// the widest shortcut), and a disabled item under the highlight keeps a readable colour. The window
// that owns a menu hands these messages on (the popup-list window and the forms do).
#pragma once

#include "base/String.h"

#include <windows.h>

#include <cstdint>

class TMenuItem;

// The text shown in an item's shortcut column ("Ctrl+K, Ctrl+U" for a chord); empty without a shortcut.
String MenuItemShortCutText(const TMenuItem& item);

// The item of a menu message (an id and the item data): ours only when the two agree, so the system's own
// owner-drawn items, or another program's, are left alone.
TMenuItem* OwnMenuItem(UINT id, ULONG_PTR data) noexcept;

// A menu's items are measured once for all of them as it shows; its parent forgets the measures when
// the menu is filled again or goes.
void ForgetMenuColumns(const TMenuItem* parent) noexcept;
// The item texts (labels and shortcuts) the menus measured so far, for tests: an opening measures
// each item of its menu once, so a menu of hundreds of items still opens and paints at once.
int64_t MenuTextsMeasured() noexcept;

// True when the item was one of the class library's.
bool DispatchMenuMeasureItem(MEASUREITEMSTRUCT& item);
bool DispatchMenuDrawItem(const DRAWITEMSTRUCT& item);
// A typed character in an open menu whose items the class library draws: the item whose accelerator it
// is, as WM_MENUCHAR answers (MNC_EXECUTE for the only one, MNC_SELECT to move among several);
// 0 when none.
LRESULT DispatchMenuChar(char16_t key, HMENU menu);
// Makes the calling thread's menus move among the items that share a typed accelerator instead of
// running the first (the system's loop does that before it asks WM_MENUCHAR). Once per thread.
void WatchMenuKeys();
