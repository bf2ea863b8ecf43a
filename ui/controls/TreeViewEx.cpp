// TTreeViewEx: label-edit keys and the tooltip workaround.
#include "TreeViewEx.h"

#include "DarkPaint.h"
#include "ListRules.h"
#include "framework/Graphics.h"
#include "SystemApi.h"

#include <commctrl.h>

// Fits a tree view to its theme colour and monitors, and claims the keys of a label edit.
// SetThemeColor stores the colour and ApplyColors sends it to the control, which needs a handle,
// so HandleCreated applies it again for each new window. HandleCreated then decides about the
// tooltips from the DPI list gathered here.
std::vector<int> MonitorEffectiveDpis()
{
    // shcore's GetDpiForMonitor (Windows 8.1 on), bound by name from the system folder.
    using Proc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // Looked up once per process; if it is null, each monitor is listed as 0.
    static const Proc getDpi = [] {
        HMODULE module = LoadSystemLibrary(L"shcore.dll");
        return module ? reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(module, "GetDpiForMonitor")))
                      : nullptr;
    }();
    // The callback cannot capture, so function and result list travel through its LPARAM.
    std::pair<Proc, std::vector<int>> state{getDpi, {}};
    ::EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM data) -> BOOL {
            auto& [get, dpis] = *reinterpret_cast<std::pair<Proc, std::vector<int>>*>(data);
            UINT x = 0, y = 0;
            // MDT_EFFECTIVE_DPI is 0.
            dpis.push_back(get && SUCCEEDED(get(monitor, 0, &x, &y)) ? static_cast<int>(x) : 0);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&state));
    return state.second;
}

void TTreeViewEx::SetThemeColor(TColor color)
{
    SetColor(color);
    ApplyColors();
}

void TTreeViewEx::ApplyColors()
{
    if (!HandleAllocated() || Color() == clDefault)
        return;
    ::SendMessageW(Handle(), TVM_SETBKCOLOR, 0, static_cast<LPARAM>(ColorToRGB(Color())));
    ::SendMessageW(Handle(), TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(ColorToRGB(TextColorOn(Color()))));
}

void TTreeViewEx::HandleCreated()
{
    TTreeView::HandleCreated();
    ApplyColors();
    const TSystemVersion version = SystemApi().Version();
    // Windows 8.1 is 6.3 build 9600; Windows 8, 6.2 build 9200, fails the test.
    const bool windows81 = version.Major > 6 || (version.Major == 6 && version.Build >= 9600);
    if (!windows81 || ::GetSystemMetrics(SM_CMONITORS) < 2)
        return;
    if (TreeTooltipsInverted(MonitorEffectiveDpis(), windows81)) {
        // The bit is flipped, not set: a tree created with TVS_NOTOOLTIPS would have it cleared.
        const LONG style = ::GetWindowLongW(Handle(), GWL_STYLE);
        ::SetWindowLongW(Handle(), GWL_STYLE, style ^ TVS_NOTOOLTIPS);
    }
}

void TTreeViewEx::WndProc(TMessage& message)
{
    TTreeView::WndProc(message);
    // Added to the base class's answer, hence after it.
    if (message.Msg == WM_GETDLGCODE && IsEditing())
        message.Result |= DLGC_WANTALLKEYS;
}
