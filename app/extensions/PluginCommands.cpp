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

namespace {

std::vector<TChildForm*> EditorWindows()
{
    std::vector<TChildForm*> windows;
    if (ChildForms)
        for (TChildForm* window : *ChildForms)
            windows.push_back(window);
    return windows;
}

} // namespace

bool CustomizePlugins(TChildForm& window, int index)
{
    if (!ExecutePluginCustomizeDialog(&window, window.HandleAllocated() ? window.Handle() : nullptr, PluginItems, index))
        return false;
    // The plug-ins' windows start again in this window under their new command ids.
    if (TPluginBars* bars = FindPluginBars(window))
        bars->CloseAll();
    if (IWindowPlugins* plugins = WindowServices().Plugins; plugins && window.HandleAllocated())
        plugins->Notify(window.Handle(), PluginApi::HE_CLOSEFRAME, 0);
    for (TChildForm* each : EditorWindows()) {
        each->ItemActions().UpdatePluginActions();
        each->BuildPluginsBar();
    }
    if (IWindowPlugins* plugins = WindowServices().Plugins; plugins && window.HandleAllocated())
        plugins->Notify(window.Handle(), PluginApi::HE_CREATEFRAME, 0);
    if (ShellMain)
        ShellMain->WriteSettings(sgPlugins);
    return true;
}

bool CustomizeTools(TChildForm& window, int index, const TToolIconsChanged& iconsChanged)
{
    const std::vector<int> oldImages = ToolImageIndexes(ToolItems());
    if (!ExecuteToolCustomizeDialog(&window, &ToolItems(), index))
        return false;
    // The tools' pictures follow the new list before the windows' actions take them.
    if (TSharedImageLists* images = ChildFormHost ? ChildFormHost->ImageLists() : nullptr; images && iconsChanged)
        iconsChanged(*images, oldImages);
    for (TChildForm* each : EditorWindows()) {
        each->ItemActions().UpdateToolActions();
        each->BuildToolsBar();
    }
    if (ShellMain)
        ShellMain->WriteSettings(sgTools);
    return true;
}
