// The chevron menu of a cool-bar band: it lists the buttons that the band's narrowed bar cannot show.
// The menu bar lends its menus (and its drop-downs' items) to it until the next opening.
#pragma once

#include "base/String.h"

#include <cstdint>
#include <map>

class TAction;
class TMenuItem;
class TPopupMenu;
class TToolBar;
class TToolButton;
struct TWindowParts;
enum class TWindowBar : uint8_t;

class TChevronMenus {
public:
    // Makes the menu ChevronPopupMenu, owned by the window; it opens only from a chevron's click.
    explicit TChevronMenus(const TWindowParts& parts);
    TChevronMenus(const TChevronMenus&) = delete;
    TChevronMenus& operator=(const TChevronMenus&) = delete;

    TPopupMenu* Menu() const noexcept { return FMenu; }
    // Empties the menu, then lists the buttons that bar cannot show.
    void Build(TWindowBar bar);
    // Frees the entries under item; lent menus go back to their menus.
    void Clear(TMenuItem* item);
    // Items lent by drop-downs come home (before their menu shows, the bar being wide again).
    void ReturnLentDropdowns();
    // The marker entries' check marks from their buttons.
    void Update();

private:
    void BuildMenuBarMenu();
    void BuildMarkersBarMenu();
    void BuildButtonMenu(TToolBar& bar, int limit);
    TMenuItem* AddItem(TMenuItem* parent, TAction* action, const String& caption);
    void AddSeparator();
    void FillDropdown(TMenuItem* entry, TToolButton& button);

    const TWindowParts& FParts;
    TPopupMenu* FMenu = nullptr; // owned by the window
    // A top-level item lent by the menu bar and its menu; an entry holding a drop-down's items and
    // that drop-down's root.
    std::map<TMenuItem*, TMenuItem*> FLentMenus;
    std::map<TMenuItem*, TMenuItem*> FLentDropdowns;
};
