// What a document form asks of the program around it: the program's settings, the open dispatcher,
// the recent-file lists, the shared colour dialog and the plug-in broadcast. The editor windows
// (TEditorWindows) implement it, passing on to the main form what is the main form's, and set Main.
//
// How app/document reaches the rest of the program. It includes what lies below it directly: the editor
// control and the layers under it, app/common (the window and document lists, helpers), app/settings (the
// option records) and app/shell's services (the program-wide values of MainState.h, the history file, the
// progress window). It does not include the main form (app/shell/MainForm.h, MainInterface.h): what a
// document asks of the program around it goes through TMainServices (MainServices.h), which the editor
// windows implement (TEditorWindows, app/window) because opening a file may make a window. The editor window
// that shows a document lies above it and is reached only through TChildFormServices (ChildFormServices.h),
// which TChildForm implements. Tests give stand-ins for both.
#pragma once

#include "base/String.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>

class TChildFormServices;
class TEditorForm;
class TWinControl;
struct TProgramSettings;

class TMainServices {
public:
    virtual ~TMainServices() = default;

    // The program-wide option records, lists and histories.
    virtual TProgramSettings& Settings() = 0;

    // The open dispatcher: a file that is already open is re-read into its document and activated;
    // otherwise a document form is created in window (a new window when null). An empty name makes an
    // untitled document. line and column are 1-based, -1 for none; fileDate 0 reads the file's own
    // time. Null when nothing was opened.
    virtual TEditorForm* OpenFile(TChildFormServices* window, const String& fileName, TFileEncoding encoding,
                                  int32_t line, int32_t column, bool readOnly, const String& modeName,
                                  double fileDate, const String& textFile, const String& undoFile,
                                  bool showWindow) = 0;
    // Handles one command-line token in window (a file name opens it there).
    virtual void ProcessCommandLineArg(TChildFormServices* window, const String& arg, TFileEncoding encoding,
                                       int32_t line, int32_t column) = 0;

    // Puts a file at the top of the recent-file list (not when pinned), removes it from the
    // recently-closed list.
    virtual void AddRecentFile(const String& fileName) = 0;
    // Puts a file at the top of the recently-closed list.
    virtual void AddRecentClosedFile(const String& fileName) = 0;
    virtual int32_t RecentClosedFileCount() = 0;

    // The shared colour dialog, preset with color (a colour reference), run owned by owner; true with
    // the chosen colour on OK.
    virtual bool ExecuteColorDialog(uint32_t& color, TWinControl* owner) = 0;

    // The folder the open and save dialogs start in; a load or a save sets it to the file's folder
    // (with its trailing backslash).
    virtual String LastOpenDir() = 0;
    virtual void SetLastOpenDir(const String& folder) = 0;

    // Delivers an event bit to every loaded plug-in, in list order, synchronously
    // (TPluginItems.OnEvents); windowHandle is the editor window's handle.
    virtual void NotifyPlugins(uintptr_t windowHandle, int32_t event, intptr_t lParam) = 0;
};

// The program's services while the editor windows exist; null before and after. Not owned.
extern TMainServices* Main;
// The document whose close event the plug-ins are handling (during HE_DOCCLOSE); null otherwise. Not
// owned.
extern TEditorForm* ClosingEditor;

// The document whose event macros run (its before-save, close, delayed and file events): a macro run
// begun meanwhile takes it as its document instead of the window's active one, so that the macro acts
// on the document that raised the event. Null otherwise. Not owned.
extern TEditorForm* EventEditorForm;

// Binds EventEditorForm to a document for one run of event macros and puts back what it was when the
// run ends, also when it fails. A null document binds none.
class TEventMacroDocument {
public:
    explicit TEventMacroDocument(TEditorForm* document) noexcept : FPrevious(EventEditorForm)
    {
        EventEditorForm = document;
    }
    ~TEventMacroDocument() { EventEditorForm = FPrevious; }
    TEventMacroDocument(const TEventMacroDocument&) = delete;
    TEventMacroDocument& operator=(const TEventMacroDocument&) = delete;

private:
    TEditorForm* FPrevious;
};
