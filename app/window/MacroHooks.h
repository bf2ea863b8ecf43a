// The window's side of macro runs. The macro runner lies above the window (app/scripting), so the
// window reaches it only through IWindowMacros, which the program's entry hands down; without it,
// nothing runs.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

class TAction;
class TChildForm;

// Shows a script error: with edit, "edit it?" with Yes and No, and on Yes the file (when it exists)
// opens in the window with the caret at the line and position; without edit, the error with OK.
void ShowScriptError(TChildForm& window, const String& message, int line, int pos, const String& fileName, bool edit);
// The box ShowScriptError shows (caption Vesk); tests replace it to answer and record.
extern std::function<int(TChildForm& window, const String& text, UINT flags)> ScriptErrorBox;

// One macro of the macro list as the window's actions show it, in list order.
struct TMacroActionItem {
    String RelativePath; // makes the action's ID string
    String FileName;
    String Caption;
    String Hint; // short|long
    int ImageIndex = -1;
    bool Visible = true;
    int BeginGroup = -1; // a separator before it: 1 menu and bar, 2 menu only, 3 bar only
};

// The Macros commands and the macro list live above the window (app/scripting): the program's entry
// makes their host and hands it to the editor windows (TWindowServices). Without one the window shows
// the settings' macro list and runs nothing.
class IWindowMacros {
public:
    virtual ~IWindowMacros() = default;
    // The macro list in order.
    virtual std::vector<TMacroActionItem> Items() = 0;
    // Binds the Macros category's actions of a new window.
    virtual void BindCommands(TChildForm& window) = 0;
    // A macro action of the window ran (menu, Macros bar, key).
    virtual void ExecuteMacroAction(TChildForm& window, TAction& action) = 0;
    // The event macros for the event bits.
    virtual void RunEventMacros(TChildForm& window, int32_t events) = 0;
    // Macro text given with a file to open (the command line's "/m"), run in the window on the
    // document just opened: an engine prefix ("js:", "vbs:" ...) chooses the engine, JScript without
    // one. handedOver: another process handed it over (the user is asked first).
    virtual void RunMacroText(TChildForm& window, const String& text, bool handedOver) = 0;
    // A macro file dropped on the Macros bar joins the macro list in front of the macro whose file is
    // before (empty: at the end), as one edit of the list; false when the list stays as it was (a file
    // the list already holds, or no macro of the list has the file before).
    virtual bool InsertDroppedMacro(TChildForm& window, const String& fileName, const String& before) = 0;
    // Stops the macro running in the window (closing the window or a document, the stop command).
    virtual void StopMacro(TChildForm& window) = 0;
    // Runs a macro file in the window for the command line; handedOver: it came from another
    // process's hand-off (the user is asked first).
    virtual void RunCommandLineMacro(TChildForm& window, const String& fileName, bool handedOver) = 0;
};
