// The shell's program-wide values: set by the entry, read by the main form and the windows.
#include "ShellGlobals.h"

bool SeparateInstance = false;
bool DebuggerPresent = false;
bool InitialSettingsFromPortableFile = false;
int IniVersion = 0;
HMODULE BitmapLibrary = nullptr;
