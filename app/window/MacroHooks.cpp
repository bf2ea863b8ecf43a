// The box the script errors show in (the window's side of a macro run is ChildForm.Macros.cpp).
#include "MacroHooks.h"

#include "framework/Application.h"

std::function<int(TChildForm& window, const String& text, UINT flags)> ScriptErrorBox =
    [](TChildForm&, const String& text, UINT flags) { return Application().MessageBox(text, {}, flags); };
