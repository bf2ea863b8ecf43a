// The Edit > Spell check submenu of an editor window and the spelling items of its editor menu:
// checking on and off for every document, the kinds of text checked, the dictionaries beside the
// program, the next and previous misspelling, and ignoring or adding the word under the menu.
#pragma once

#include "app/window/WindowDoors.h"
#include "base/String.h"

#include <cstdint>

class TAction;
class TChildFormServices;
class TItemActions;
class TMenuItem;
class TWindowPopups;
struct TWindowParts;

class TSpellCommands {
public:
    // The dictionary actions are the item actions'; the word to ignore or add is the one the editor
    // menu opened on (the pop-up menus').
    TSpellCommands(const TWindowParts& parts, TChildFormServices& services, ISettingsDoor& door, TItemActions& itemActions,
                   TWindowPopups& popups)
        : FParts(parts), FServices(services), FDoor(door), FItemActions(itemActions), FPopups(popups)
    {
    }
    TSpellCommands(const TSpellCommands&) = delete;
    TSpellCommands& operator=(const TSpellCommands&) = delete;

    void Bind();
    void EditSpellActionExecute();
    void EditToggleSpellActionExecute();
    void EditSpellInActionExecute();
    // All (bit 0xFF) and the eight kinds: the sender's check mark, toggled by the click, says set or clear.
    void EditSpellKindActionExecute(TAction& sender, uint8_t bit);
    void EditDictsActionExecute();
    void EditNextSpellActionExecute(bool next);
    void EditSpellIgnoreActionExecute(bool add);

    // The folder the dictionaries lie in ("Dicts" beside the program).
    static String DictsFolder();

private:
    // The spelling switch and kinds to the main editor of every document (re-parsed) and to the
    // second pane of a split one; withSwitch: the switch too (the toggle), else only the kinds.
    void ApplyToAllDocuments(bool withSwitch);
    // The item of the window's menus that shows the action.
    TMenuItem* MenuItemOfAction(const TAction* action);

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    ISettingsDoor& FDoor;
    TItemActions& FItemActions;
    TWindowPopups& FPopups;
};
