// The macro hooks of the window and the box the script errors show in (the window's side of a macro
// run is ChildForm.Macros.cpp).
#include "MacroHooks.h"

#include "framework/Application.h"

std::function<void(TChildForm& window)> StopWindowMacroHook;
std::function<void(TChildForm& window, const String& fileName, bool handedOver)> RunCommandLineMacroHook;
std::function<int(TChildForm& window, const String& text, UINT flags)> ScriptErrorBox =
    [](TChildForm&, const String& text, UINT flags) { return Application().MessageBox(text, {}, flags); };
