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

} // extern "C"
