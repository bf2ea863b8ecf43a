// TChildForm: the Plug-ins and External tools submenus of the Tools menu, made from the window's
// plug-in and tool actions each time they open.
#include "app/common/TextHelpers.h"
#include "app/window/ChildForm.h"
#include "app/window/WindowRooms.h"
#include "app/window/DynamicActions.h"
#include "app/window/PluginHooks.h"
#include "app/window/ToolRuns.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "ui/controls/ToolBarEx.h"

namespace {

// Depth-first search: an item is compared before its own submenu is entered, so an outer match
// wins over a nested one. The parent itself is not compared. Returns null when nothing below the
// parent carries the action.
TMenuItem* FindItemWithAction(TMenuItem& parent, const TAction* action)
{
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (item->Action() == action)
            return item;
        if (TMenuItem* found = FindItemWithAction(*item, action))
            return found;
    }
    return nullptr;
}

} // namespace

// Searches the drop-down menus of the menu bar's buttons from left to right and returns the first
// item linked to the action. A null action is refused up front, because separators have no action
// and would match it.
TMenuItem* TChildForm::MenuBarItemOf(const TAction* action) const
{
    if (!MenuBar || !action)
        return nullptr;
    for (int b = 0; b < MenuBar->ButtonCount(); ++b)
        if (TPopupMenu* popup = MenuBar->Buttons(b)->DropdownMenu)
            if (TMenuItem* item = FindItemWithAction(*popup->Items(), action))
                return item;
    return nullptr;
}

// Rebuilds the changing part of a submenu above its customise item, which stays in place. The
// customise action is enabled even if the menu is not found or the list is empty.
void TChildForm::FillItemSubmenu(const char16_t* holderName, const char16_t* customizeName,
                                 const std::vector<TAction*>& actions)
{
    TAction* customize = Action(customizeName);
    if (customize)
        customize->SetEnabled(true);
    TMenuItem* menu = MenuBarItemOf(Action(holderName));
    if (!menu)
        return;
    // The items above the customise item are the last opening's.
    while (menu->Count() > 0 && menu->Items(0)->Action() != customize)
        FreeComponent(menu->Items(0));
    // With no actions there is no separator either, so the customise item stands alone.
    if (actions.empty())
        return;
    TMenuItem* separator = Make<TMenuItem>();
    separator->SetCaption(u"-");
    separator->SetHint(u" ");
    // The separator goes in first and the items are then inserted in front of it. Actions A and B
    // land at 0 and 1, giving A, B, separator, customise.
    menu->Insert(0, separator);
    int position = 0;
    for (TAction* action : actions) {
        TMenuItem* item = Make<TMenuItem>();
        item->SetAction(action);
        // The number counts from 1 while position counts from 0. The caption is written after the
        // action is linked, so the numbered text is the last one set.
        item->SetCaption(GetMenuNumberPrefix(position + 1) + EscapeMenuCaption(action->Caption()));
        menu->Insert(position++, item);
    }
}

void TChildForm::ToolsPluginsActionExecute()
{
    Application().ProcessMessages();
    std::vector<TAction*> actions;
    for (int i = 0; i < ActionList->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TPluginAction*>(ActionList->Actions(i))) {
            PluginActionUpdate(*action); // enabled and checked as the plug-in answers for this window
            actions.push_back(action);
        }
    FillItemSubmenu(u"ToolsPluginsAction", u"ToolsPluginCustomizeAction", actions);
}

void TChildForm::ToolsToolsActionExecute()
{
    Application().ProcessMessages();
    // Terminating is possible just while a tool of this window is running.
    if (TAction* terminate = Action(u"ToolsTerminateToolAction"))
        terminate->SetEnabled(FRooms->ToolRuns && FRooms->ToolRuns->Running());
    std::vector<TAction*> actions;
    // Hidden tool actions are left out, so the numbers in the menu run without gaps.
    for (int i = 0; i < ActionList->ActionCount(); ++i)
        if (auto* action = dynamic_cast<TToolAction*>(ActionList->Actions(i)); action && action->Visible())
            actions.push_back(action);
    FillItemSubmenu(u"ToolsToolsAction", u"ToolsToolCustomizeAction", actions);
}

void TChildForm::ToolActionExecute(TAction& sender)
{
    if (FRooms->ToolRuns)
        FRooms->ToolRuns->ToolActionExecute(sender);
}
