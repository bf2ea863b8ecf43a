// The plug-in host joined to the window's hooks and to the main form.
#include "app/extensions/PluginHost.h"

#include "app/extensions/Plugin.h"
#include "app/extensions/PluginBars.h"
#include "app/extensions/PluginCommands.h"
#include "app/extensions/HtmlTidyCommand.h"
#include "app/extensions/SqlFormatCommand.h"
#include "app/extensions/PluginMessages.h"
#include "app/extensions/ToolItems.h"
#include "app/common/FileHelpers.h"
#include "base/FileAccess.h"
#include "app/shell/ImageLists.h"
#include "app/shell/ShellGlobals.h"
#include "app/window/ChildForm.h"
#include "app/window/PluginHooks.h"
#include "framework/PostedMessageFilter.h"

#include <memory>

using namespace PluginApi;

namespace {

std::unique_ptr<TPluginItems>& OwnedItems()
{
    static std::unique_ptr<TPluginItems> items;
    return items;
}

std::unique_ptr<TPostedMessageFilter>& PointerMessageFilter()
{
    static std::unique_ptr<TPostedMessageFilter> filter;
    return filter;
}

// A posted message of the plug-ins' range that names an address is never answered, whichever loop
// takes it from the queue: the window cannot tell whose address it is.
bool RefusedPostedMessage(const MSG& msg)
{
    return msg.message >= HM_FIRST && msg.message <= HM_LAST && PluginMessageCarriesPointer(msg.message, msg.wParam) &&
           dynamic_cast<TChildForm*>(TWinControl::FromHandle(msg.hwnd)) != nullptr;
}

void Notify(HWND window, uint32_t event, intptr_t param)
{
    if (!PluginItems)
        return;
    switch (event) {
    case HE_CREATEFRAME:
        // Each plug-in learns its own command id with the window.
        for (int i = 0; i < PluginItems->Count(); ++i)
            PluginItems->GetItem(i)->OnEvents(window, event, CMDID_PLUGINS + i);
        return;
    case HE_CLOSEFRAME:
        PluginItems->OnEvents(window, event, param);
        ForgetPluginWindow(window);
        return;
    default:
        PluginItems->OnEvents(window, event, param);
        return;
    }
}

} // namespace

void InstallPluginHost()
{
    OwnedItems() = std::make_unique<TPluginItems>();
    PluginItems = OwnedItems().get();
    HostedPlugins = PluginItems;
    InitToolItems({[](const String& text) { return ExpandEnvironmentVariables(text); },
                   [](const String& path) { return FileExistsSafe(path); }});
    HostedTools = &ToolItems();
    PointerMessageFilter() = std::make_unique<TPostedMessageFilter>(&RefusedPostedMessage);
    TPluginHooks& hooks = PluginHooks();
    hooks.Items = [] {
        std::vector<TPluginActionItem> items;
        if (PluginItems)
            for (int i = 0; i < PluginItems->Count(); ++i) {
                const TPlugin& plugin = *PluginItems->GetItem(i);
                items.push_back({plugin.FileName(), plugin.Caption(), plugin.Hint(), plugin.ImageIndex});
            }
        return items;
    };
    hooks.Execute = [](int index, HWND window) {
        if (PluginItems && index >= 0 && index < PluginItems->Count())
            PluginItems->GetItem(index)->OnCommand(window);
    };
    hooks.QueryStatus = [](int index, HWND window, bool& checked) {
        checked = false;
        if (!PluginItems || index < 0 || index >= PluginItems->Count())
            return false;
        BOOL flag = FALSE;
        const bool enabled = PluginItems->GetItem(index)->QueryStatus(window, flag) != 0;
        checked = flag != 0;
        return enabled;
    };
    hooks.Notify = Notify;
    hooks.FrameShown = [](TChildForm& window) {
        if (TPluginBars* bars = FindPluginBars(window))
            bars->LayOutPendingBands();
    };
    hooks.CustomizePlugins = [](TChildForm& window, int index) { CustomizePlugins(window, index); };
    hooks.CustomizeTools = [](TChildForm& window, int index) { CustomizeTools(window, index); };
    hooks.FormatSql = [](TChildForm& window) { RunSqlFormatCommand(window); };
    hooks.FormatHtml = [](TChildForm& window, bool check) { RunHtmlTidyCommand(window, check); };
    hooks.FrameClosing = [](TChildForm& window) {
        if (TPluginBars* bars = FindPluginBars(window))
            bars->CloseAll();
        ForgetPluginBars(window);
    };
    hooks.WindowMessage = [](TChildForm& window, TMessage& message) { return HandlePluginMessage(window, message); };
    hooks.PreTranslate = [](HWND window, MSG& msg) { return PluginItems && PluginItems->PreTranslate(window, msg); };
}

void UninstallPluginHost()
{
    PluginHooks() = TPluginHooks{};
    PointerMessageFilter().reset();
    HostedPlugins = nullptr;
    HostedTools = nullptr;
    PluginItems = nullptr;
    OwnedItems().reset();
}

void StartPlugins(TSharedImageLists* images, bool darkMode, HWND applicationWindow)
{
    if (!PluginItems)
        return;
    for (int i = 0; i < PluginItems->Count(); ++i) {
        TPlugin& plugin = *PluginItems->GetItem(i);
        if (!images || !plugin.Usable())
            continue;
        UINT id = darkMode ? plugin.GetIconDarkID() : 0;
        if (id == 0)
            id = plugin.GetIconID();
        plugin.ImageIndex = images->LoadPluginIcon(plugin.LibHandle(), static_cast<int>(id), DefaultPluginImage);
    }
    PluginItems->CreateAll(applicationWindow);
}

void ClosePlugins(HWND applicationWindow)
{
    if (PluginItems)
        PluginItems->OnEvents(applicationWindow, HE_CLOSE, 0);
}
