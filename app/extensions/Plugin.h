// The program's side of the plug-in DLLs: TPlugin holds one loaded DLL with its eight entry points
// and gates the calls into it (OnEvents and PluginProc only between HE_CREATE and HE_CLOSE);
// TPluginItems is the program-wide ordered list, whose order is the order of menus, command ids,
// event delivery and the settings file.
#pragma once

#include "app/extensions/PluginInterface.h"
#include "app/settings/SettingsLists.h"
#include "base/DynamicLibrary.h" // EDLLLoadError
#include "base/String.h"
#include "base/SystemHandles_win.h"

#include <windows.h>

#include <memory>
#include <vector>

// The load errors' texts.
inline constexpr const char16_t* PluginNotInstalledText = u"You must have plugin installed to use this component.";
// "Failed to lookup " + the export's name + "."
String PluginLookupErrorText(const char* exportName);

class TPlugin {
public:
    TPlugin() = default;
    ~TPlugin() { Unload(); }
    TPlugin(const TPlugin&) = delete;
    TPlugin& operator=(const TPlugin&) = delete;

    HMODULE LibHandle() const noexcept { return FLibHandle.Get(); }
    bool Active() const noexcept { return FActive; }
    const String& FileName() const noexcept { return FFileName; }
    // Stores a new path and loads it; raises EDLLLoadError (with the path stored) when it cannot.
    void SetFileName(const String& fileName);
    void Load();
    void Unload() noexcept;
    // The message of the last failed load, empty when the DLL loaded with every required export. A
    // plug-in with a load error is never called, not even for HE_CREATE.
    const String& LoadError() const noexcept { return FLoadError; }
    bool Usable() const noexcept { return FLibHandle && FLoadError.empty(); }

    // "Plugins" + the ID-string digest of the upper-cased file name without folder.
    String IDString() const;
    // The string resources the DLL names (at most 255 characters; empty when missing).
    String Caption() const;
    String Hint() const;
    int ImageIndex = -1;
    void Assign(const TPlugin& source);

    // The calls into the DLL: skipped (result 0) where the entry point is missing.
    void OnCommand(HWND window);
    int QueryStatus(HWND window, BOOL& checked);
    UINT GetMenuTextID();
    UINT GetStatusMessageID();
    UINT GetIconID();
    UINT GetIconDarkID();
    // HE_CREATE makes the plug-in active before the call, HE_CLOSE inactive after it; no event
    // reaches an inactive plug-in.
    void OnEvents(HWND window, uint32_t event, LPARAM param);
    LRESULT PluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    String StringResource(UINT id) const;

    TModuleHandle FLibHandle;
    bool FActive = false;
    String FFileName;
    String FLoadError;
    PluginApi::TOnCommand FOnCommand = nullptr;
    PluginApi::TQueryStatus FQueryStatus = nullptr;
    PluginApi::TGetId FGetMenuTextID = nullptr;
    PluginApi::TGetId FGetStatusMessageID = nullptr;
    PluginApi::TGetId FGetIconID = nullptr;
    PluginApi::TGetId FGetIconDarkID = nullptr;
    PluginApi::TOnEvents FOnEvents = nullptr;
    PluginApi::TPluginProc FPluginProc = nullptr;
};

// The ordered list of plug-ins. It is the settings' plug-in list too (IPluginList): the settings
// reader and the folder scan add to it.
class TPluginItems final : public IPluginList {
public:
    TPluginItems() = default;
    ~TPluginItems() override;
    TPluginItems(const TPluginItems&) = delete;
    TPluginItems& operator=(const TPluginItems&) = delete;

    int Count() const override { return static_cast<int>(FItems.size()); }
    TPlugin* GetItem(int index) const { return FItems.at(static_cast<size_t>(index)).get(); }
    // Appends a plug-in and loads it; the item stays when the load raises (the caller decides).
    TPlugin& AddPlugin(const String& fileName);
    // The first plug-in of that path, compared without case (both non-empty); null when none.
    TPlugin* Find(const String& fileName) const;
    // The plug-in of that module; null when none.
    TPlugin* FindByModule(HMODULE module) const;
    int IndexOf(const TPlugin* plugin) const;
    // Moves the plug-in at from to the place to (the re-ordering of the list dialog).
    void Move(int from, int to);
    // Every plug-in in list order; an exception ends the broadcast and goes to the caller.
    void OnEvents(HWND window, uint32_t event, LPARAM param);
    // HE_CREATE to each plug-in with its own command id, in list order.
    void CreateAll(HWND applicationWindow);
    // Asks every plug-in (all of them) whether it handled msg; true when any answered exactly 1.
    bool PreTranslate(HWND window, MSG& msg);

    // IPluginList.
    String FileName(int index) const override { return GetItem(index)->FileName(); }
    bool Contains(const String& fileName) const override { return Find(fileName) != nullptr; }
    void Clear() override;
    void Add(const String& fileName) override { AddPlugin(fileName); }
    void Delete(int index) override;

private:
    std::vector<std::unique_ptr<TPlugin>> FItems;
};

// The program-wide list; the program makes it at start and frees it (unloading every DLL) at the end.
extern TPluginItems* PluginItems;
