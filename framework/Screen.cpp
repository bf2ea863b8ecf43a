// TScreen: monitors, fonts, cursors and the list of forms.
#include "Screen.h"

#include "Graphics.h"
#include "WinControl.h"

#include <algorithm>
#include <set>

namespace {

// GetDpiForMonitor lives in shcore, which older systems lack: bound on first use.
int MonitorDpi(HMONITOR monitor)
{
    using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    // The lookup runs once and its result is kept, a null one too; the library stays loaded
    // because the pointer into it remains in use.
    static const auto getDpi = [] {
        HMODULE shcore = ::LoadLibraryW(L"shcore.dll");
        return shcore ? reinterpret_cast<GetDpiForMonitorProc>(
                            reinterpret_cast<void*>(::GetProcAddress(shcore, "GetDpiForMonitor")))
                      : nullptr;
    }();
    UINT x = 0, y = 0;
    if (getDpi && SUCCEEDED(getDpi(monitor, 0, &x, &y)) && y > 0)
        return static_cast<int>(y);
    // Without the function, or when it fails, the monitor is taken to have the system's DPI.
    return Screen().PixelsPerInch();
}

TMonitor MakeMonitor(HMONITOR handle)
{
    TMonitor monitor;
    monitor.Handle = handle;
    MONITORINFO info{};
    // GetMonitorInfoW requires the structure's size to be set beforehand. If the call fails, the
    // rectangles and Primary keep TMonitor's own defaults, while the DPI is still filled in.
    info.cbSize = sizeof(info);
    if (::GetMonitorInfoW(handle, &info)) {
        monitor.BoundsRect = {info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom};
        monitor.WorkareaRect = {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
        monitor.Primary = info.dwFlags & MONITORINFOF_PRIMARY;
    }
    monitor.PixelsPerInch = MonitorDpi(handle);
    return monitor;
}

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, LPRECT, LPARAM data)
{
    reinterpret_cast<std::vector<TMonitor>*>(data)->push_back(MakeMonitor(handle));
    // TRUE keeps the enumeration going to the next monitor.
    return TRUE;
}

int CALLBACK AddFamily(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data)
{
    // Vertical variants ("@MS Gothic") are the same family turned; they are not offered.
    if (font->lfFaceName[0] != L'@')
        reinterpret_cast<std::set<String>*>(data)->insert(FromWStr(font->lfFaceName));
    // A nonzero result continues the enumeration.
    return 1;
}

} // namespace

TScreen::TScreen() = default;

TScreen::~TScreen()
{
    // Only cursors handed over as owned are destroyed; those loaded from a resource are entered as
    // not owned.
    for (auto& [index, entry] : FCursors)
        if (entry.Owned)
            ::DestroyCursor(entry.Cursor);
}

int TScreen::PixelsPerInch() const noexcept
{
    // The system's DPI is fixed for the life of a process (a change takes a new sign-in), and the
    // forms ask for it many times as they are made: one screen DC is asked once.
    if (FPixelsPerInch == 0) {
        const ScopedWindowDC screen(nullptr);
        // Zero in the field means not asked yet, so a failed query must store 96 and not 0, or
        // each call would ask again.
        const int ppi = screen.Get() ? ::GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
        FPixelsPerInch = ppi > 0 ? ppi : 96;
    }
    return FPixelsPerInch;
}

// Looks first among the registered cursors, then among the system cursors already loaded, and last
// loads a system cursor. A registered entry therefore overrides the built-in shape of the same
// index.
HCURSOR TScreen::Cursors(TCursor index) const noexcept
{
    if (auto it = FCursors.find(index); it != FCursors.end()) {
        Entry& entry = it->second;
        if (!entry.Cursor && entry.Module) {
            // Loaded at its first use: a resource cursor is shared, so the system keeps it.
            entry.Cursor = ::LoadCursorW(entry.Module, MAKEINTRESOURCEW(entry.ResourceId));
            // Cleared even when loading failed, so the resource is tried once; after a failure the
            // lookup falls through to the system cursors.
            entry.Module = nullptr;
        }
        if (entry.Cursor)
            return entry.Cursor;
    }
    if (auto it = FSystemCursors.find(index); it != FSystemCursors.end())
        return it->second;
    // An index without a case below gets the arrow and is remembered under its own number.
    const wchar_t* id = IDC_ARROW;
    switch (index) {
    case crIBeam: id = IDC_IBEAM; break;
    case crSizeWE: id = IDC_SIZEWE; break;
    case crHourGlass: id = IDC_WAIT; break;
    case crHSplit: id = IDC_SIZEWE; break;
    case crVSplit: id = IDC_SIZENS; break;
    case crHandPoint: id = IDC_HAND; break;
    case crNoDrop: id = IDC_NO; break;
    case crSizeAll: id = IDC_SIZEALL; break;
    default: break;
    }
    const HCURSOR cursor = ::LoadCursorW(nullptr, id);
    // A failed load is not remembered, so the next call tries again.
    if (cursor)
        FSystemCursors.emplace(index, cursor);
    return cursor;
}

// Replaces the entry for index; a null cursor just removes it, which brings back the system shape.
void TScreen::SetCursors(TCursor index, HCURSOR cursor, bool owned)
{
    auto it = FCursors.find(index);
    if (it != FCursors.end()) {
        // Registering the same handle again must not destroy it, since the new entry goes on using
        // it.
        if (it->second.Owned && it->second.Cursor != cursor)
            ::DestroyCursor(it->second.Cursor);
        FCursors.erase(it);
    }
    if (cursor)
        FCursors.emplace(index, Entry{cursor, owned});
}

void TScreen::SetResourceCursor(TCursor index, HINSTANCE module, int resourceId)
{
    // The old entry has to go first, because emplace leaves an existing key untouched.
    SetCursors(index, nullptr);
    FCursors.emplace(index, Entry{nullptr, false, module, resourceId});
}

std::vector<TMonitor> TScreen::Monitors() const
{
    std::vector<TMonitor> monitors;
    ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

TMonitor TScreen::MonitorFromRect(const TRect& rect) const
{
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    // The nearest monitor is taken, so a rectangle lying wholly off the screen still gets one.
    return MakeMonitor(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST));
}

TMonitor TScreen::MonitorFromPoint(const TPoint& point) const
{
    return MakeMonitor(::MonitorFromPoint(POINT{point.X, point.Y}, MONITOR_DEFAULTTONEAREST));
}

TMonitor TScreen::MonitorFromWindow(HWND wnd) const
{
    return MakeMonitor(::MonitorFromWindow(wnd, MONITOR_DEFAULTTONEAREST));
}

// The work area of the primary monitor, without the taskbar; if the system does not tell, the
// whole screen size is used.
TRect TScreen::WorkAreaRect() const
{
    RECT r{};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0))
        return {0, 0, Width(), Height()};
    return {r.left, r.top, r.right, r.bottom};
}

TRect TScreen::DesktopRect() const noexcept
{
    // The origin is negative when a monitor lies left of or above the primary one: x = -1920 with
    // a width of 3840 ends at 1920.
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

std::vector<String> TScreen::Fonts() const
{
    // The system may report a family once for each character set it supports; the set keeps one of
    // each and returns the names sorted.
    std::set<String> families;
    const ScopedWindowDC screen(nullptr);
    LOGFONTW font{};
    // DEFAULT_CHARSET with an empty face name asks for the families of all character sets.
    font.lfCharSet = DEFAULT_CHARSET;
    ::EnumFontFamiliesExW(screen.Get(), &font, AddFamily, reinterpret_cast<LPARAM>(&families), 0);
    return {families.begin(), families.end()};
}

void TScreen::ResetFonts()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW icon{};
    ::SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(icon), &icon, 0);
    auto make = [](std::unique_ptr<TFont>& font, const LOGFONTW& log) {
        // An existing TFont object is kept and only its handle is replaced, so references handed
        // out by MenuFont, IconFont and MessageFont stay valid after a reset.
        if (!font)
            font = std::make_unique<TFont>();
        font->SetHandle(::CreateFontIndirectW(&log));
    };
    make(FMenuFont, metrics.lfMenuFont);
    make(FIconFont, icon);
    make(FMessageFont, metrics.lfMessageFont);
}

TFont& TScreen::MenuFont()
{
    // The first request for one of the three fonts makes them all.
    if (!FMenuFont)
        ResetFonts();
    return *FMenuFont;
}

TFont& TScreen::IconFont()
{
    if (!FIconFont)
        ResetFonts();
    return *FIconFont;
}

TFont& TScreen::MessageFont()
{
    if (!FMessageFont)
        ResetFonts();
    return *FMessageFont;
}

// GetFocus sees only windows of the calling thread's message queue, so this is meant for the
// thread that owns the forms.
TWinControl* TScreen::ActiveControl() const noexcept { return TWinControl::FromHandle(::GetFocus()); }

void TScreen::AddForm(TForm* form) { FForms.push_back(form); }

void TScreen::RemoveForm(TForm* form) noexcept
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    // Cleared directly, without OnActiveFormChange, so that no pointer to the removed form remains
    // here.
    if (FActiveForm == form)
        FActiveForm = nullptr;
}

void TScreen::SetActiveForm(TForm* form)
{
    if (form == FActiveForm)
        return;
    // Stored before the event, so the handler sees the new form and a nested call with the same
    // form returns at once.
    FActiveForm = form;
    if (OnActiveFormChange)
        OnActiveFormChange();
}

TScreen& Screen()
{
    // Made at the first call and destroyed at program exit, when the owned cursors are released.
    static TScreen screen;
    return screen;
}
