// The window's side of macro runs. The macro runner lies above the window (app/scripting), so the
// window reaches it only through these hooks, which the program fills; unset, nothing runs.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <functional>

class TChildForm;

// Stops the macro running in the window (closing the window or a document, the stop command).
extern std::function<void(TChildForm& window)> StopWindowMacroHook;
// Runs a macro file in the window for the command line; handedOver: it came from another process's
// hand-off (the user is asked first).
extern std::function<void(TChildForm& window, const String& fileName, bool handedOver)> RunCommandLineMacroHook;

// Shows a script error: with edit, "edit it?" with Yes and No, and on Yes the file (when it exists)
// opens in the window with the caret at the line and position; without edit, the error with OK.
void ShowScriptError(TChildForm& window, const String& message, int line, int pos, const String& fileName, bool edit);
// The box ShowScriptError shows (caption Vesk); tests replace it to answer and record.
extern std::function<int(TChildForm& window, const String& text, UINT flags)> ScriptErrorBox;
