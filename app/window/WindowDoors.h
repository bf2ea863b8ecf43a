// The narrow doors of the editor window: what a room of the window may ask of it beyond the window's
// public face. The window hands each room its door when it makes the room; no room is its friend.
#pragma once

#include "app/options/OptionsStart.h"
#include "app/options/ShortCutMap.h"
#include "base/String.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>
#include <functional>
#include <vector>

#include <windows.h>

class IWindowMacros;
class IWindowMarkers;
class IWindowPlugins;
class IWindowProgram;
class TAction;
class TCoolBand;
class TEditorForm;
class TForm;
class TNotePad;
class TPopupMenu;
enum class TNewWindowLayout : uint8_t;
struct TDocumentActionState;
struct TPreviewBarSource;
struct TBarSettings;
struct TProgramSettings;

// The program-wide settings record, through the window's host (tests replace it); null without one.
class ISettingsDoor {
public:
    virtual TProgramSettings* Settings() const = 0;

protected:
    ~ISettingsDoor() = default;
};

// The window's events to the loaded plug-ins (HostEvent and WindowEvent codes).
class IPluginEventsDoor {
public:
    virtual void NotifyPlugins(uint32_t event, intptr_t param) = 0;

protected:
    ~IPluginEventsDoor() = default;
};

// The File commands read the settings and tell the plug-ins of a reload. They open files in this
// window through the program and take the window's action state of a document.
class IFileCommandsDoor : public ISettingsDoor, public IPluginEventsDoor {
public:
    // A new untitled document in this window.
    virtual void NewDocument() = 0;
    // A file opened in this window as a command-line argument opens it; null when none was (or there is
    // no main form).
    virtual TEditorForm* OpenThroughCommandLine(const String& path, TFileEncoding encoding) = 0;
    virtual TDocumentActionState DocumentActionState(TEditorForm& document) = 0;
    // Save all without the main form: every window from the most recently activated on, skipping
    // disabled ones (a dialog is up there); a save that fails or is cancelled stops it.
    virtual void SaveAllWindows() = 0;
    // The print preview's question for the tool-bar sizes of the editor window it shows for (any
    // window; false for a form that is none).
    virtual std::function<bool(TForm& window, TPreviewBarSource& source)> PreviewWindowBars() = 0;

protected:
    ~IFileCommandsDoor() = default;
};

// The tool-bar commands retitle the six design bands, keep the window's bar settings and tell the
// plug-ins of a new icon size.
class IToolBarCommandsDoor : public IPluginEventsDoor {
public:
    // The six bands in design order.
    virtual const std::vector<TCoolBand*>& DesignBands() const = 0;
    // The window's section "View", and writing its tool-bar keys.
    virtual TBarSettings& BarSettings() = 0;
    virtual void WriteToolBarSettings() = 0;
    // The bars take the image lists of the icon size in the bar settings.
    virtual void UpdateToolBarImages() = 0;
    // The Standard bar was stored: this window's drop-down buttons again, every other window loads it.
    virtual void StandardBarSaved() = 0;

protected:
    ~IToolBarCommandsDoor() = default;
};

// The View commands read the settings and the window's section "View"; they give every editor the
// options again, and after a change of the mode list or the colours every window tells its plug-ins
// and event macros.
class IViewCommandsDoor : public ISettingsDoor {
public:
    virtual TBarSettings& BarSettings() = 0;
    virtual void WriteStatusBarSetting() = 0;
    // Every editor control of every document takes the editor options again (rewrap: wrap anew).
    virtual void UpdateEditors(bool rewrap) = 0;
    virtual void AnnounceModeChangedToAllWindows() = 0;
    // The mode list changed: every window renews its mode actions and tells its plug-ins and event
    // macros.
    virtual void ModeListChanged() = 0;

protected:
    ~IViewCommandsDoor() = default;
};

// The Font commands read the settings; after a change of the editor font every window tells its
// plug-ins and event macros.
class IFontCommandsDoor : public ISettingsDoor {
public:
    virtual void AnnounceModeChangedToAllWindows() = 0;

protected:
    ~IFontCommandsDoor() = default;
};

// The settings export first writes this window's placement, bars and modes into the settings file.
class ISettingsTransferDoor {
public:
    virtual void WriteWindowSettings() = 0;

protected:
    ~ISettingsTransferDoor() = default;
};

// The tab menu moves its document to a new or another window or along the strip, and opens the
// options dialog.
class ITabMenuDoor {
public:
    virtual void MoveEditorToNewWindow(TNewWindowLayout layout, TEditorForm* document) = 0;
    virtual void MoveEditorToNextWindow(bool next, TEditorForm* document) = 0;
    virtual void MoveTabNext(TEditorForm* document) = 0;
    virtual void MoveTabPrev(TEditorForm* document) = 0;
    virtual bool ExecuteOptions(const TOptionsStart& start) = 0;

protected:
    ~ITabMenuDoor() = default;
};

// The Window and Help commands read the settings, give every editor the options again, open the
// options dialog and hand this window to the program's dialogs and the plug-in host. What walks the
// window list is the door's: every document into this window (tabs on) or a window for each (tabs
// off), the neighbouring window brought forward, the documents of every window, and the context menu
// stored from this window loaded by the others.
class IWindowCommandsDoor : public ISettingsDoor {
public:
    virtual void UpdateEditors(bool rewrap) = 0;
    virtual bool ExecuteOptions(const TOptionsStart& start) = 0;
    // Ctrl+Tab is cycling through the documents: the activation order waits for Ctrl's release.
    virtual void SetCtrlTabCycling(bool cycling) = 0;

    // The program's dialogs and the plug-in host's commands over this window.
    virtual void ShowAboutBox(IWindowProgram& program) = 0;
    virtual void ExecuteKeyMapDialog(IWindowProgram& program, TShortCutMap& keys) = 0;
    virtual bool ExecutePopupMenuCustomize(IWindowProgram& program, TShortCutMap& keys, TPopupMenu& menu) = 0;
    virtual void ExecuteWordCompletion(IWindowProgram& program, TNotePad& editor, const String& fileName) = 0;
    virtual void CustomizePlugins(IWindowPlugins& plugins, int index) = 0;
    virtual void CustomizeTools(IWindowPlugins& plugins, int index) = 0;
    virtual void FormatSql(IWindowPlugins& plugins) = 0;

    // Whether the document is on this window's tab strip.
    virtual bool HoldsDocument(TEditorForm* document) = 0;
    // Every document of every window, windows in creation order and pages in order.
    virtual std::vector<TEditorForm*> DocumentsOfAllWindows() = 0;
    // The document's window with the document active, restored and in the foreground.
    virtual void ShowDocument(TEditorForm* document) = 0;
    // With a window per document: the window after or before this one (in activation order when
    // byActivation) comes forward with its active document focused.
    virtual void ShowNeighbourWindow(bool byActivation, bool next) = 0;
    // The editor windows' handles (those that have one).
    virtual std::vector<HWND> WindowHandles() = 0;
    // Tabs on: every document into this window, remembering where each one's window was; the other
    // windows close. Tabs off: a window for each document, back where it was when tabs went on.
    virtual void CombineWindows() = 0;
    virtual void SeparateWindows() = 0;
    // The context menu was stored from this window: every other window loads it.
    virtual void PopupMenuSaved() = 0;

protected:
    ~IWindowCommandsDoor() = default;
};

// The View > Markers commands take a new marker's colour from the window's bar, and hand this window
// to the program-wide marker set when it rebuilds the markers from the bar or opens its dialog.
class IMarkerCommandsDoor {
public:
    virtual int NextMarkerColor(int defaultColor) = 0;
    virtual void ApplyMarkers(IWindowMarkers& markers) = 0;
    virtual bool CustomizeMarkers(IWindowMarkers& markers, int selected) = 0;

protected:
    ~IMarkerCommandsDoor() = default;
};

// The item actions read the settings; a macro action runs its macro in this window.
class IItemActionsDoor : public ISettingsDoor {
public:
    virtual void ExecuteMacroAction(IWindowMacros& macros, TAction& action) = 0;

protected:
    ~IItemActionsDoor() = default;
};

// The find dialogs read the settings; turning multiple cursors on gives every editor the options again.
class IFindDialogsDoor : public ISettingsDoor {
public:
    virtual void UpdateEditors(bool rewrap) = 0;

protected:
    ~IFindDialogsDoor() = default;
};

// The tool runs hand the HTML commands to the plug-in host and put a tool's output into a new
// document of the window.
class IToolRunsDoor {
public:
    // Formats the active document's HTML, or checks it (check) into the output bar.
    virtual void FormatHtml(bool check) = 0;
    // A new empty document in this window; null when none could be made.
    virtual TEditorForm* OpenNewDocument() = 0;

protected:
    ~IToolRunsDoor() = default;
};

// Drops on the window: macro files join the macro list, files and text go to the program's open
// dispatcher, text on a side bar to the plug-ins.
class IWindowDropsDoor : public IPluginEventsDoor {
public:
    // A macro file dropped on the Macros bar, in front of the macro of the file before (empty: at the
    // end); nothing without a macro list.
    virtual void InsertDroppedMacro(const String& fileName, const String& before) = 0;
    // A dropped file through the open dispatcher, as a file named to this window; nothing without it.
    virtual void OpenDroppedFile(const String& fileName) = 0;
    // A new untitled document in this window for dropped text; null without the open dispatcher.
    virtual TEditorForm* OpenDroppedTextTab() = 0;

protected:
    ~IWindowDropsDoor() = default;
};

// The window modes read the settings and the window's section "View", renew the window's colours, and
// tell the window of minimising and of coming back from the task bar.
class IWindowModesDoor : public ISettingsDoor {
public:
    virtual TBarSettings& BarSettings() = 0;
    virtual void UpdateColors() = 0;
    virtual void FormEventMinimized() = 0;
    virtual void FormEventRestoring() = 0;

protected:
    ~IWindowModesDoor() = default;
};

// The pop-up menus read the settings and the window's section "View", open the options dialog at a
// key's page and a tool's properties dialog.
class IWindowPopupsDoor : public ISettingsDoor {
public:
    virtual TBarSettings& BarSettings() = 0;
    virtual bool ExecuteOptions(const TOptionsStart& start) = 0;
    // The properties dialog of the tool at that index of the tool list.
    virtual void EditToolProperties(int index) = 0;

protected:
    ~IWindowPopupsDoor() = default;
};

// Every door at once: what the window hands its rooms' composition (WindowRooms.cpp), which gives
// each room the one it asks through. The window owns it.
class IWindowRoomDoors : public IFileCommandsDoor,
                         public IToolBarCommandsDoor,
                         public IViewCommandsDoor,
                         public IFontCommandsDoor,
                         public ISettingsTransferDoor,
                         public ITabMenuDoor,
                         public IWindowCommandsDoor,
                         public IMarkerCommandsDoor,
                         public IItemActionsDoor,
                         public IFindDialogsDoor,
                         public IToolRunsDoor,
                         public IWindowDropsDoor,
                         public IWindowModesDoor,
                         public IWindowPopupsDoor {
public:
    virtual ~IWindowRoomDoors() = default;

    // The settings door alone, for the rooms that ask nothing else (the bases share it).
    ISettingsDoor& SettingsOnly() noexcept { return static_cast<IFileCommandsDoor&>(*this); }
};
