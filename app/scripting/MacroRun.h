// Running a macro in an editor window: the one entry every starter uses (the command line, plug-ins,
// the macro commands). The window keeps the run as its running macro so the stop command and closing
// reach it.
#pragma once

#include "app/scripting/EngineChoice.h"
#include "app/scripting/Script.h"

class TChildForm;

struct TMacroRunRequest {
    bool IsFile = false;   // run FileName as a macro file; else run Text
    String Text;           // macro text
    String FileName;       // the macro file; for text, the file it came from (may be empty)
    uint8_t EngineCode = ecJScriptChakra; // for text
    bool Async = false;
    bool EditOnError = false; // the error box offers to open the file
    bool ShowError = true;    // false: the error is only reported back in the result
    TMacroOrigin Origin = TMacroOrigin::User;
    int NestLevel = 0; // > 0: a nested run inside the window's running macro
};

struct TMacroRunResult {
    bool Started = false;   // false: a macro runs in the window already, or the user declined
    bool Succeeded = false; // the runner's result (a script error does not make it false)
    bool HasError = false;
    int ErrorLine = -1; // 1-based, in ErrorFileName's text
    int ErrorPos = -1;  // 1-based
    String ErrorMessage;
    String ErrorFileName;
    HRESULT ErrorCode = 0;
    bool Stopped = false;
};

// Runs the request in the window and reports the result with the error position.
TMacroRunResult RunWindowMacro(TChildForm& window, const TMacroRunRequest& request);
// The window's running macro (null when none) and the stop command's effect.
TScript* RunningMacro(const TChildForm& window);
void StopWindowMacro(TChildForm& window);
// The user stops the window's macro (Esc, the stop command): once the run has ended, the status bar
// says that it was stopped.
void UserStopsWindowMacro(TChildForm& window);

// A run handed over by another process asks first: the box names the file, or shows the first lines
// of the text; false on Cancel. Every other origin runs without asking.
bool ConfirmMacroRun(TMacroOrigin origin, const String& fileName, const String& text);
