// Vistel.dll: the eight exports of the plug-in contract.
#include "app/extensions/PluginInterface.h"
#include "plugins/preview/MainForm.h"
#include "plugins/preview/VistelFrame.h"
#include "plugins/preview/VistelTexts.h"

#include <windows.h>

extern "C" {

__declspec(dllexport) void OnCommand(HWND window) { vistel::VistelOnCommand(window); }
__declspec(dllexport) BOOL QueryStatus(HWND window, BOOL* checked) { return vistel::VistelQueryStatus(window, checked); }
__declspec(dllexport) UINT GetMenuTextID() { return vistel::IdMenuText; }
__declspec(dllexport) UINT GetStatusMessageID() { return vistel::IdStatusText; }
__declspec(dllexport) UINT GetIconID() { return vistel::IdIconLight; }
__declspec(dllexport) UINT GetIconDarkID() { return vistel::IdIconDark; }
__declspec(dllexport) void OnEvents(HWND window, UINT event, LPARAM lParam) { vistel::VistelOnEvents(window, event, lParam); }
__declspec(dllexport) LRESULT PluginProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return vistel::VistelPluginProc(window, message, wParam, lParam);
}

// The plug-in's end: the browser's data goes with it (already at the host's shutdown event; this also
// covers a host that frees the plug-in without it). The module can stay loaded after the host's
// FreeLibrary until the process ends, and its detach comes only then.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_DETACH)
        vistel::RemoveSettledBrowserDataFolder();
    return TRUE;
}

} // extern "C"
