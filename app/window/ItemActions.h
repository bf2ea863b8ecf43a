// TItemActions: the editor window's actions of the program-wide item lists (DynamicActions.h): one
// per highlighting mode, macro, plug-in and external tool, and while needed one per spelling
// dictionary and suggestion, kept in step with their lists by ID string; their handlers; and the
// Plug-ins and External tools submenus, made from those actions each time they open.
#pragma once

#include "app/window/SpellRules.h"
#include "app/window/SuggestItems.h"
#include "app/window/WindowDoors.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

class TAction;
class TChildFormServices;
class TMenuItem;
class TToolRuns;
struct TWindowParts;

class TItemActions {
public:
    // The actions are the window's parts and owned by its form; a tool action runs through the tool
    // runs, a suggestion replaces the word the editor menu opened on.
    TItemActions(const TWindowParts& parts, TChildFormServices& services, IItemActionsDoor& door, TToolRuns& toolRuns)
        : FParts(parts), FServices(services), FDoor(door), FToolRuns(toolRuns)
    {
    }
    TItemActions(const TItemActions&) = delete;
    TItemActions& operator=(const TItemActions&) = delete;

    // Makes the actions of the four lists and binds the two submenus. The built-in actions got their
    // identifiers from the action table when they were made; the dictionaries and suggestions come
    // when their menus are first built.
    void Bind();
    void UpdateModeActions();
    void UpdateMacroActions();
    void UpdatePluginActions();
    void UpdateToolActions();
    void UpdateDictActions(const TDictItems& dictionaries);
    // The suggestions for the word the editor menu opened on: its start and length in UTF-16 units
    // (length 0: no word; a suggestion then replaces nothing).
    void UpdateSuggestActions(const TSuggestItems& words, int32_t wordStart, int32_t wordLength);
    // The menu bar's item bound to action, or null.
    TMenuItem* MenuBarItemOf(const TAction* action) const;

private:
    void ModeActionExecute(TAction& sender);
    void PluginActionExecute(TAction& sender);
    // Enabled and checked as the plug-in answers for this window.
    void PluginActionUpdate(TAction& sender);
    void DictActionExecute(TAction& sender);
    void SuggestActionExecute(TAction& sender);
    // The Plug-ins and External tools submenus open: the window's plug-in (tool) actions above the
    // customise entry, numbered.
    void ToolsPluginsActionExecute();
    void ToolsToolsActionExecute();
    // Rebuilds the entries above the customise entry of a submenu from actions.
    void FillItemSubmenu(const char16_t* holderName, const char16_t* customizeName, const std::vector<TAction*>& actions);

    const TWindowParts& FParts;
    TChildFormServices& FServices;
    IItemActionsDoor& FDoor;
    TToolRuns& FToolRuns;
    int32_t FSuggestStart = -1;
    int32_t FSuggestLength = 0;
};
