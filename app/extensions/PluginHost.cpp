// The plug-in host: the window's side of the plug-ins and their list for the main form.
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
#include "app/window/ChildForm.h"
#include "framework/PostedMessageFilter.h"

#include <memory>
#include <utility>

using namespace PluginApi;

namespace {

// A posted message of the plug-ins' range that names an address is never answered, whichever loop
// takes it from the queue: the window cannot tell whose address it is.
bool RefusedPostedMessage(const MSG& msg)
{
    // The range test comes first, so messages outside the plug-ins' range skip the pointer test
    // and the window lookup. The cast limits the refusal to handles that resolve to an editor
    // window.
    return msg.message >= HM_FIRST && msg.message <= HM_LAST && PluginMessageCarriesPointer(msg.message, msg.wParam) &&
           dynamic_cast<TChildForm*>(TWinControl::FromHandle(msg.hwnd)) != nullptr;
}

} // namespace

TPluginHost::TPluginHost(TToolIconsChanged toolIconsChanged) : FToolIconsChanged(std::move(toolIconsChanged))
{
    // FItems owns the list, and the global PluginItems is only a borrowed pointer to it that must
    // not outlive this host.
    FItems = std::make_unique<TPluginItems>();
    PluginItems = FItems.get();
    InitToolItems({[](const String& text) { return ExpandEnvironmentVariables(text); },
                   [](const String& path) { return FileExistsSafe(path); }});
    FPointerMessageFilter = std::make_unique<TPostedMessageFilter>(&RefusedPostedMessage);
}

TPluginHost::~TPluginHost()
{
    // The filter goes before the list does, and the global is cleared before the list is
    // destroyed, so code that runs while the plug-ins are freed finds null, not a dying list.
    FPointerMessageFilter.reset();
    PluginItems = nullptr;
    FItems.reset();
}

// An item's position in the result is the index that Execute, QueryStatus and the properties
// methods take, so a result from before a re-ordering no longer matches.
std::vector<TPluginActionItem> TPluginHost::Items()
{
    std::vector<TPluginActionItem> items;
    if (PluginItems)
        for (int i = 0; i < PluginItems->Count(); ++i) {
            const TPlugin& plugin = *PluginItems->GetItem(i);
            items.push_back({plugin.FileName(), plugin.Caption(), plugin.Hint(), plugin.ImageIndex});
        }
    return items;
}

void TPluginHost::Execute(int index, HWND window)
{
    if (PluginItems && index >= 0 && index < PluginItems->Count())
        PluginItems->GetItem(index)->OnCommand(window);
}

bool TPluginHost::QueryStatus(int index, HWND window, bool& checked)
{
    // Cleared before the index test, so a bad index reports a command that is both disabled and
    // unchecked.
    checked = false;
    if (!PluginItems || index < 0 || index >= PluginItems->Count())
        return false;
    BOOL flag = FALSE;
    const bool enabled = PluginItems->GetItem(index)->QueryStatus(window, flag) != 0;
    checked = flag != 0;
    return enabled;
}

bool TPluginHost::HasProperties(int index, HWND window)
{
    // Only exactly 1 means the plug-in has a properties dialog.
    return PluginItems && index >= 0 && index < PluginItems->Count() &&
           PluginItems->GetItem(index)->PluginProc(window, PP_HASPROPERTIES, 0, 0) == 1;
}

void TPluginHost::ShowProperties(int index, HWND window)
{
    if (PluginItems && index >= 0 && index < PluginItems->Count())
        (void)PluginItems->GetItem(index)->PluginProc(window, PP_SHOWPROPERTIES, 0, 0);
}

// For HE_CREATEFRAME the caller's param is ignored: the plug-in at index 2 receives CMDID_PLUGINS
// + 2. The id follows the list position, so a re-ordering makes the old ids stale;
// CustomizePlugins therefore sends HE_CLOSEFRAME and then HE_CREATEFRAME.
void TPluginHost::Notify(HWND window, uint32_t event, intptr_t param)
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
        // The plug-ins hear of the closing first, while the window has not yet been forgotten.
        PluginItems->OnEvents(window, event, param);
        ForgetPluginWindow(window);
        return;
    default:
        PluginItems->OnEvents(window, event, param);
        return;
    }
}

bool TPluginHost::WindowMessage(TChildForm& window, TMessage& message) { return HandlePluginMessage(window, message); }

bool TPluginHost::PreTranslate(HWND window, MSG& msg) { return PluginItems && PluginItems->PreTranslate(window, msg); }

// Uses FindPluginBars rather than PluginBarsOf, so a window without bars does not get an empty set
// made just for this call.
void TPluginHost::FrameShown(TChildForm& window)
{
    if (TPluginBars* bars = FindPluginBars(window))
        bars->LayOutPendingBands();
}

// CloseAll has to come before ForgetPluginBars, which drops the object that knows the sides and
// bands.
void TPluginHost::FrameClosing(TChildForm& window)
{
    if (TPluginBars* bars = FindPluginBars(window))
        bars->CloseAll();
    ForgetPluginBars(window);
}

// The leading :: picks the free function; without it the method would call itself without end.
void TPluginHost::CustomizePlugins(TChildForm& window, int index) { ::CustomizePlugins(window, index); }

void TPluginHost::CustomizeTools(TChildForm& window, int index) { ::CustomizeTools(window, index, FToolIconsChanged); }

void TPluginHost::EditToolProperties(TChildForm& window, int index) { ::EditToolProperties(window, index, FToolIconsChanged); }

TPluginItems& TPluginHost::Plugins() { return *FItems; }

TToolItems& TPluginHost::Tools() { return ToolItems(); }

void TPluginHost::FormatSql(TChildForm& window) { RunSqlFormatCommand(window); }

void TPluginHost::FormatHtml(TChildForm& window, bool check) { RunHtmlTidyCommand(window, check); }

void StartPlugins(TSharedImageLists* images, bool darkMode, HWND applicationWindow)
{
    if (!PluginItems)
        return;
    for (int i = 0; i < PluginItems->Count(); ++i) {
        TPlugin& plugin = *PluginItems->GetItem(i);
        // Without image lists, or for an unusable plug-in, ImageIndex keeps the value it already
        // had.
        if (!images || !plugin.Usable())
            continue;
        // An id of 0 means no dark icon, so both light mode and a plug-in lacking a dark icon end
        // up with GetIconID.
        UINT id = darkMode ? plugin.GetIconDarkID() : 0;
        if (id == 0)
            id = plugin.GetIconID();
        plugin.ImageIndex = images->LoadPluginIcon(plugin.LibHandle(), static_cast<int>(id), DefaultPluginImage);
    }
    // Runs after the icon loop and does not depend on it: the plug-ins are created even when
    // images is null.
    PluginItems->CreateAll(applicationWindow);
}

// Has to be called while the host still exists, because its destructor clears PluginItems and
// HE_CLOSE would then reach no plug-in.
void ClosePlugins(HWND applicationWindow)
{
    if (PluginItems)
        PluginItems->OnEvents(applicationWindow, HE_CLOSE, 0);
}
