// Program-wide values of the shell that the entry and the other parts read.
#pragma once

#include <windows.h>

// Some argument is exactly "/sp": the entry skips the hand-off and starts a full instance.
extern bool SeparateInstance;
// A debugger is attached: a second start goes on as a full instance instead of handing over.
extern bool DebuggerPresent;
// The settings file is missing and "VeskPortable.ini" lies beside the program: the first settings
// read takes its values from that file.
extern bool InitialSettingsFromPortableFile;
// The settings file's format version as read at start (0 when it had none).
extern int IniVersion;
// The loaded bitmap-resource library (as data: no code of it runs); the entry loads it, the main form
// builds its image lists from it and frees it.
extern HMODULE BitmapLibrary;
