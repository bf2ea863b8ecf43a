// The shell's program-wide values: set by the entry, read by the main form and the windows.
#include "ShellGlobals.h"

#include "app/settings/SettingsLists.h"

bool SeparateInstance = false;
bool DebuggerPresent = false;
bool InitialSettingsFromPortableFile = false;
int IniVersion = 0;
bool ClosingAll = false;
bool ExitRequested = false;
HMODULE BitmapLibrary = nullptr;
IPluginList* HostedPlugins = nullptr;
IMacroList* HostedMacros = nullptr;
IToolList* HostedTools = nullptr;
std::function<void(TSharedImageLists& images)> PluginsLoaded;
std::function<void(TSharedImageLists& images)> ItemIconsChanged;
std::function<void(TSharedImageLists& images, const std::vector<int>& oldToolImages)> ToolIconsChanged;
