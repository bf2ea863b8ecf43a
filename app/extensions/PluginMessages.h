// The editor window's answers to the messages plug-ins send it (HM_NEWFILE to HM_GETSYNTAXINFO, with
// HM_PROPERTY's sub-codes), and the run-macro seam through which HM_RUNMACRO reaches the macro runner.
#pragma once

#include "base/String.h"

#include <windows.h>

#include <cstdint>
#include <functional>

class TChildForm;
struct TMessage;

// Answers message (of the plug-ins' range) for window; false for the messages other rooms answer
// (the side bars and bands) and for those refused. A message that carries a pointer is answered when
// it was sent from the window's own thread or by a plug-in's thread of this process that waits on it
// (PluginSenders.h); from another process it gets 0 and nothing is read or written. Posted, it never
// gets here: the plug-in host's filter refuses it in the queue.
bool HandlePluginMessage(TChildForm& window, TMessage& message);
// Whether the message (with its wParam) carries an address of the sender's: a buffer or a record.
bool PluginMessageCarriesPointer(UINT message, WPARAM wParam) noexcept;

// The window's regular-expression state goes with the window.
void ForgetPluginWindow(HWND window);

// One run that HM_RUNMACRO asks for.
struct TPluginMacroRun {
    bool FromText = false; // run Text (else the file FileName, already made absolute)
    String FileName;
    String Text;
    int Engine = 1;        // the runner's engine code: 3 classic JScript, 8 VBScript, 2 WebView2, 1 Chakra
    bool Async = false;
};
// What the run reports: whether it ran, and the error position of a text run (1-based; -1 none).
struct TPluginMacroResult {
    bool Ran = false;
    int32_t ErrorLine = -1;
    int32_t ErrorColumn = -1;
};
struct TPluginMacroRunner {
    // The folder relative macro file names resolve against.
    std::function<String()> MacrosFolder;
    // Runs one macro in window (the window's running-macro slot is held around the call). Unset: no
    // engine, the run fails.
    std::function<TPluginMacroResult(TChildForm& window, const TPluginMacroRun& run)> Run;
    // The warning of a missing macro file (a message box captioned Vesk when unset).
    std::function<void(const String& text)> ShowWarning;
};
TPluginMacroRunner& PluginMacroRunner();

// The warning text of a macro file that does not exist (with the path).
inline constexpr const char16_t* MacroPathNotFoundText = u"指定されたパスが見つかりません。\r\n\r\n%s";
