// What a document form asks of the editor window that shows it (TChildForm implements it).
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

#include <cstdint>
#include <vector>

class TAction;
class TEditorForm;
class TForm;
class TPageControl;
class TPopupMenu;
class TStatusBar;

class TChildFormServices {
public:
    virtual ~TChildFormServices() = default;

    // The window itself: its handle receives VM_RUNEVENTMACROS and VM_NOTIFYPLUGINS; a document restores
    // it when minimised and brings it to the foreground.
    virtual TForm* WindowForm() = 0;
    // The page control whose tabs hold the documents (the window's TPageControlEx).
    virtual TPageControl* PageControl() = 0;
    // The status bar; panel 0 is the document's message line, panels 1 to 7 the status texts. Null
    // when the window has none.
    virtual TStatusBar* StatusBar() = 0;
    // The editor pop-up menu and the two scroll-bar pop-up menus every pane takes.
    virtual TPopupMenu* PopupMenu() = 0;
    virtual TPopupMenu* WindowHorzPopupMenu() = 0;
    virtual TPopupMenu* WindowVertPopupMenu() = 0;
    // The window's action of that component name ("ViewWrapNoneAction" ...); null when it has none.
    virtual TAction* FindAction(StringView name) = 0;

    // Stop and resume redrawing of the client panel (EndUpdate repaints it with all children); nested.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The tab-change handling: focuses the active tab's editor, moves its document to the end of
    // EditorFormsByActivation, refreshes the window.
    virtual void PageControlChange() = 0;
    // Documents opened now stay behind the page on view: many open at once into a window already on
    // screen, and only the last comes forward, when they are all open.
    virtual bool OpensInBackground() { return false; }
    // The document of the active tab; null when none.
    virtual TEditorForm* GetActiveEditor() = 0;
    // Sets the enabled and checked states of the window's actions from the document's state and the
    // window's.
    virtual void UpdateActions(TEditorForm* document) = 0;
    // The page control shows its tabs (false in zen mode).
    virtual bool TabsShown() = 0;
    // What the document's tab shows: its name as the tab options show it, with the room the tab's
    // close button, modified mark and read-only icon take, and whether the button bears the modified
    // mark (else a modified name carries its own).
    struct TTabCaption {
        String Text;
        bool ModifiedMark = false;
        bool ReadOnlyMark = false; // the tab's read-only icon (the option on and the editor read-only)
    };
    virtual TTabCaption TabCaption(TEditorForm* document) = 0;
    // The window's fade state is "shown".
    virtual bool IsFadeShown() = 0;

    // The character-count box: whether it is visible, and its text (setting it repaints the box).
    virtual bool IsPaintBox4Visible() = 0;
    virtual void SetPaintBox4Text(const String& text) = 0;
    // Lays out the status-bar panels again.
    virtual void FormResize() = 0;
    // A document put a message into the first panel (not called for an empty one): the window ends it
    // with its status-text timer.
    virtual void StatusMessageShown(const String& /*text*/) {}
    // Sets the interval of the timer that hides the window's controls in zen mode.
    virtual void SetHideControlTimerInterval(uint32_t milliseconds) = 0;

    // Macro recording: the window records; append one finished statement; append the generic line of
    // a window action ("editor.ExecuteCommandByID(%d); // %s") by its component name.
    virtual bool Recording() = 0;
    virtual void RecordMacroLine(const String& line) = 0;
    virtual void RecordCommand(StringView actionName) = 0;
    // A macro runs in the window; stop it.
    virtual bool ScriptRunning() = 0;
    virtual void StopScript() = 0;
    // Runs the event macros of the given event bits at once, with eventEditor bound as the script's
    // event document (null: none).
    virtual void RunEventMacros(int32_t events, TEditorForm* eventEditor) = 0;

    // Points the window's file watcher at a file (started on first use).
    virtual void WatchFile(const String& fileName) = 0;
    // The find, replace, find-in-files and replace-in-files dialogs that are open (the progress window
    // disables them while it is up).
    virtual std::vector<TForm*> SearchDialogs() = 0;
    // The window frees itself once its pending messages are handled (no close query); used when its
    // last document is destroyed.
    virtual void Release() = 0;
};
