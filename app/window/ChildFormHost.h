// What an editor window asks of the program around it: the program-wide settings record, the shared
// image lists, the open dispatcher, the plug-ins and the workspace. The main form gives the answers;
// tests give their own.
#pragma once

#include "base/String.h"

#include <cstdint>

#include <windows.h>

class ICloseAllHost;
class IWindowMacros;
class IWindowMarkers;
class IWindowPlugins;
class IWindowProgram;
class TChildForm;
class TEditorForm;
struct TProgramEnd;
class TSharedImageLists;
struct TProgramSettings;

// The services of the layers above the window that the window calls: the plug-in host
// (app/extensions), the macro commands (app/scripting), the program-wide marker set (app/custom) and
// the program's entry (the main form's commands, the About box, the customisation dialogs).
// The program's entry makes each and hands them to the editor windows; null: the window behaves as
// without that service (tests, a bare window). Not owned.
struct TWindowServices {
    IWindowPlugins* Plugins = nullptr;
    IWindowMacros* Macros = nullptr;
    IWindowMarkers* Markers = nullptr;
    IWindowProgram* Program = nullptr;
};

class IChildFormHost {
public:
    virtual ~IChildFormHost() = default;

    virtual TProgramSettings& Settings() = 0;
    // The main form's image lists; null while there are none.
    virtual TSharedImageLists* ImageLists() = 0;
    // Opens a file (an empty name: a new untitled document) in window (null: a new window).
    virtual TEditorForm* OpenFile(TChildForm* window, const String& fileName) = 0;
    // Every loaded plug-in receives the event with the window's handle.
    virtual void NotifyPlugins(HWND window, uint32_t event, intptr_t param) = 0;
    // The workspace is saved when the last window closes with the workspace on.
    virtual void SaveWorkspace() = 0;
    // Whether the workspace saved in this close stored the document's text: only such a document
    // may close without its save question.
    virtual bool WorkspaceStoredText(TEditorForm* document)
    {
        (void)document;
        return false;
    }
    // The windows and documents the close-all commands walk where no main form runs them (null: the
    // commands do nothing).
    virtual ICloseAllHost* CloseAllHost() { return nullptr; }
    // How the run ends, as the program's entry handed it down (null: no program around the window).
    virtual TProgramEnd* ProgramEnd() { return nullptr; }
    // The spell checker's ignore list is cleared when the last window closes.
    virtual void ClearSpellIgnoreList() = 0;
    // New options reach the main form before the windows and documents take them: the tray icon, the
    // clipboard history (emptied when it is off) and the editor background picture follow them.
    virtual void ApplyMainFormOptions() {}
    // The options were applied: the editor font goes to the top of the recent fonts and (not from a
    // script) the option group of the settings is written.
    virtual void OptionsApplied(bool fromScript) = 0;
    // The main form is opening a hand-off in a new window (the new window takes the saved position).
    virtual bool OpenInNewWindow() = 0;
    // The show command the program was started with (SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE ...).
    virtual int StartShowCommand() = 0;
    // The services above the window (null members: none).
    virtual TWindowServices Services() { return {}; }
};

// Set by the main form while it lives; null: windows use their defaults.
extern IChildFormHost* ChildFormHost;
// The host's services; all null without a host.
TWindowServices WindowServices();
// The host's end of the run; null without a host.
TProgramEnd* WindowProgramEnd();
