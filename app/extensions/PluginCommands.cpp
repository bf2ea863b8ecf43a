// The window's plug-in and tool list commands: the dialogs, then what follows an OK in every window.
#include "app/extensions/PluginCommands.h"

#include "app/common/FormLists.h"
#include "app/extensions/Plugin.h"
#include "app/extensions/PluginBars.h"
#include "app/extensions/PluginInterface.h"
#include "app/extensions/PluginListForm.h"
#include "app/extensions/ToolForms.h"
#include "app/extensions/ToolIcons.h"
#include "app/extensions/ToolItems.h"
#include "app/window/ChildFormHost.h"
#include "app/settings/SettingsFile.h"
#include "app/shell/MainInterface.h"
#include "app/window/ChildForm.h"
#include "app/window/ItemActions.h"
#include "app/window/PluginHooks.h"
#include "app/window/ToolBarLayout.h"
#include "ui/controls/ToolBarEx.h"

namespace {

std::vector<TChildForm*> EditorWindows()
{
    std::vector<TChildForm*> windows;
    if (ChildForms)
        for (TChildForm* window : *ChildForms)
            windows.push_back(window);
    return windows;
}

// Standard-bar buttons and context-menu items whose action went with a removed plug-in or tool go
// in every window (the bars' new buttons are made by build).
void FollowItemList(const std::function<void(TChildForm&)>& build)
{
    for (TChildForm* each : EditorWindows()) {
        build(*each);
        each->FreeBuiltPopupItems();
        each->FreeUnusedToolButtons();
    }
}

void SaveStandardBar(TChildForm& window)
{
    if (TToolBarEx* bar = window.ToolBar(TWindowBar::Standard))
        SaveToolBar(*bar);
}

bool SameTool(const TTool& a, const TTool& b)
{
    return a.Caption == b.Caption && a.FileName == b.FileName && a.Parameters == b.Parameters &&
           a.WorkingDir == b.WorkingDir && a.IconPath == b.IconPath && a.IconIndex == b.IconIndex &&
           a.SaveFile == b.SaveFile && a.UseDos == b.UseDos && a.DosClose == b.DosClose && a.DosIn == b.DosIn &&
           a.DosStr.Text() == b.DosStr.Text() && a.DosEof == b.DosEof && a.DosOut == b.DosOut &&
           a.DosEncoding == b.DosEncoding && a.Visible == b.Visible;
}

} // namespace

bool CustomizePlugins(TChildForm& window, int index)
{
    if (!ExecutePluginCustomizeDialog(&window, window.HandleAllocated() ? window.Handle() : nullptr, PluginItems, index))
        return false;
    FollowItemList([](TChildForm& each) {
        each.ItemActions().UpdatePluginActions();
        each.BuildPluginsBar();
    });
    SaveStandardBar(window);
    if (ShellMain)
        ShellMain->WriteSettings(sgPlugins);
    // The plug-ins' windows start again in this window under their new command ids.
    if (TPluginBars* bars = FindPluginBars(window))
        bars->CloseAll();
    if (IWindowPlugins* plugins = WindowServices().Plugins; plugins && window.HandleAllocated()) {
        plugins->Notify(window.Handle(), PluginApi::HE_CLOSEFRAME, 0);
        plugins->Notify(window.Handle(), PluginApi::HE_CREATEFRAME, 0);
    }
    window.WriteToolBarSettings();
    return true;
}

bool EditToolList(TChildForm& window, const std::function<bool()>& runDialog, const TToolIconsChanged& iconsChanged)
{
    const std::vector<int> oldImages = ToolImageIndexes(ToolItems());
    if (!runDialog())
        return false;
    // The tools' pictures follow the new list before the windows' actions take them.
    if (TSharedImageLists* images = ChildFormHost ? ChildFormHost->ImageLists() : nullptr; images && iconsChanged)
        iconsChanged(*images, oldImages);
    FollowItemList([](TChildForm& each) {
        each.ItemActions().UpdateToolActions();
        each.BuildToolsBar();
    });
    SaveStandardBar(window);
    if (ShellMain)
        ShellMain->WriteSettings(sgTools);
    return true;
}

bool CustomizeTools(TChildForm& window, int index, const TToolIconsChanged& iconsChanged)
{
    return EditToolList(window, [&] { return ExecuteToolCustomizeDialog(&window, &ToolItems(), index); }, iconsChanged);
}

bool EditToolProperties(TChildForm& window, int index, const TToolIconsChanged& iconsChanged)
{
    TToolItems& tools = ToolItems();
    if (index < 0 || index >= tools.Count())
        return false;
    return EditToolList(window, [&] {
        TTool& tool = tools.GetItem(index).Tool;
        const TTool before = tool;
        // Any change counts, not only a new icon: the menus and bars show the caption, the hint the
        // command, and the settings keep every field.
        return ExecuteToolPropertiesDialog(&window, &tool, &tools) && !SameTool(before, tool);
    }, iconsChanged);
}
