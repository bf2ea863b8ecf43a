// The plug-in host joined to the program: the program-wide list, the window's side of it (actions,
// events, messages, pre-translation) and the start and end of the plug-ins' life.
#pragma once

#include "app/extensions/PluginCommands.h"
#include "app/window/PluginHooks.h"

#include <windows.h>

#include <memory>

class TPluginItems;
class TPostedMessageFilter;
class TToolItems;
class TSharedImageLists;

// The plug-in host: made by the program's entry, which hands it to the editor windows
// (TEditorWindows::SetServices). It makes PluginItems and gives the main form the list; the list is
// freed (every DLL unloaded) when the host goes. Made on the UI thread: while it lives, a posted
// message of the plug-ins' range that carries an address is refused in every message loop of that
// thread. One at a time.
class TPluginHost final : public IWindowPlugins {
public:
    // toolIconsChanged: how the icons follow an edit of the tool list.
    explicit TPluginHost(TToolIconsChanged toolIconsChanged = {});
    ~TPluginHost() override;
    TPluginHost(const TPluginHost&) = delete;
    TPluginHost& operator=(const TPluginHost&) = delete;

    std::vector<TPluginActionItem> Items() override;
    void Execute(int index, HWND window) override;
    bool QueryStatus(int index, HWND window, bool& checked) override;
    bool HasProperties(int index, HWND window) override;
    void ShowProperties(int index, HWND window) override;
    void Notify(HWND window, uint32_t event, intptr_t param) override;
    bool WindowMessage(TChildForm& window, TMessage& message) override;
    bool PreTranslate(HWND window, MSG& msg) override;
    void FrameShown(TChildForm& window) override;
    void FrameClosing(TChildForm& window) override;
    void CustomizePlugins(TChildForm& window, int index) override;
    void CustomizeTools(TChildForm& window, int index) override;
    void EditToolProperties(TChildForm& window, int index) override;
    void FormatSql(TChildForm& window) override;
    void FormatHtml(TChildForm& window, bool check) override;

    // The plug-in list (the settings' IPluginList) and the tool list, for the main form.
    TPluginItems& Plugins();
    TToolItems& Tools();

private:
    TToolIconsChanged FToolIconsChanged;
    std::unique_ptr<TPluginItems> FItems;
    std::unique_ptr<TPostedMessageFilter> FPointerMessageFilter;
};

// Loads every plug-in's icon (the dark one when dark mode is active and the plug-in has one) into the
// shared image lists, then sends each its HE_CREATE with its own command id, in list order.
void StartPlugins(TSharedImageLists* images, bool darkMode, HWND applicationWindow);
// HE_CLOSE to every plug-in in list order.
void ClosePlugins(HWND applicationWindow);
