// Program-wide values of the shell that the entry and the other parts read.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

class IMacroList;
class IPluginList;
class IToolList;
class TSharedImageLists;

// Some argument is exactly "/sp": the entry skips the hand-off and starts a full instance.
extern bool SeparateInstance;
// A debugger is attached: a second start goes on as a full instance instead of handing over.
extern bool DebuggerPresent;
// The settings file is missing and "VeskPortable.ini" lies beside the program: the first settings
// read takes its values from that file.
extern bool InitialSettingsFromPortableFile;
// The settings file's format version as read at start (0 when it had none).
extern int IniVersion;
// The close-all commands are running: handed-over command lines are dropped.
extern bool ClosingAll;
// The user chose Exit: when the last editor window goes the program ends even with the tray icon on.
extern bool ExitRequested;
// The loaded bitmap-resource library (as data: no code of it runs); the entry loads it, the main form
// builds its image lists from it and frees it.
extern HMODULE BitmapLibrary;
// The plug-in host's list when the program hosts plug-ins: the main form reads the settings' plug-in
// list into it and scans the Plugins folder into it (else it keeps a list of file names only).
extern IPluginList* HostedPlugins;
// The macro list when the program hosts macros: the settings read their macro list into it.
extern IMacroList* HostedMacros;
// The external tools' list of the plug-in host when it is installed; the settings read and write it.
extern IToolList* HostedTools;
// Run by the main form once every plug-in is loaded and its image lists exist (the host loads the
// icons and starts the plug-ins).
extern std::function<void(TSharedImageLists& images)> PluginsLoaded;
// Run by the main form after the built-in pictures changed set (dark or light): the items whose icon
// has a dark variant load it anew.
extern std::function<void(TSharedImageLists& images)> ItemIconsChanged;
// Run after the tool list was edited: the pictures the tools had (oldToolImages) go and every tool of
// the new list loads its icon.
extern std::function<void(TSharedImageLists& images, const std::vector<int>& oldToolImages)> ToolIconsChanged;
