// The recording TSystemApi of the controls' tests.
#include "FakeSystemApi.h"

#include "framework/GdiHandle.h"
#include "framework/Graphics.h"

#include "ui/controls/DarkMode.h"

#include <algorithm>

std::vector<std::string> FakeSystemApi::Calls;
bool FakeSystemApi::SystemDark = false;
bool FakeSystemApi::WindowAllowed = true;
std::vector<std::pair<HWND, int>> FakeSystemApi::AllowedWindows;

namespace {

// The stand-in module: any non-null value; nothing is ever called through it.
HMODULE const FakeModule = reinterpret_cast<HMODULE>(static_cast<INT_PTR>(0x7E570000));

void Record(std::string call) { FakeSystemApi::Calls.push_back(std::move(call)); }

void WINAPI Ordinal104() { Record("104"); }
BOOL WINAPI Ordinal106(int value)
{
    Record("106(" + std::to_string(value) + ")");
    return TRUE;
}
BYTE WINAPI Ordinal132()
{
    Record("132");
    return FakeSystemApi::SystemDark ? 1 : 0;
}
BYTE WINAPI Ordinal133(HWND wnd, int allow)
{
    FakeSystemApi::AllowedWindows.emplace_back(wnd, allow);
    Record("133(" + std::to_string(allow) + ")");
    return 1;
}
// Two functions share ordinal 135; the letter after the number in the record shows which one was
// handed out.
void WINAPI Ordinal135Allow(int allow) { Record("135a(" + std::to_string(allow) + ")"); }
int WINAPI Ordinal135Mode(int mode)
{
    Record("135m(" + std::to_string(mode) + ")");
    return 0;
}
BYTE WINAPI Ordinal137(HWND)
{
    Record("137");
    return FakeSystemApi::WindowAllowed ? 1 : 0;
}
// Must match the memory layout of the structure that the caller passes by pointer.
struct CompositionData {
    DWORD Attribute;
    void* Data;
    SIZE_T Size;
};
BOOL WINAPI SetCompositionAttribute(HWND, CompositionData* data)
{
    // Reads the data as an int whatever the attribute, so callers must point to at least that many
    // bytes.
    Record("swca(" + std::to_string(data->Attribute) + "," + std::to_string(*static_cast<int*>(data->Data)) + ")");
    return TRUE;
}

// The signature is lost here; a caller must cast back to the function's real type before calling
// it.
template <class F> FARPROC Proc(F f) { return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(f)); }

} // namespace

// Installs itself and keeps the previous API for the destructor. Nested fakes must therefore end
// in reverse order.
FakeSystemApi::FakeSystemApi() : FPrevious(SetSystemApi(this))
{
    Calls.clear();
    AllowedWindows.clear();
    SystemDark = false;
    WindowAllowed = true;
}

FakeSystemApi::~FakeSystemApi()
{
    // Comes first, while this fake is still installed, so that the calls made in winding down dark
    // mode reach the fake and not the restored API.
    ResetDarkMode();
    SetSystemApi(FPrevious);
}

HMODULE FakeSystemApi::LoadUxTheme()
{
    // A refused load is not counted, so Loads and Frees can be compared for balance.
    if (!UxThemeLoads)
        return nullptr;
    ++Loads;
    return FakeModule;
}

void FakeSystemApi::FreeUxTheme(HMODULE module)
{
    if (module == FakeModule)
        ++Frees;
}

FARPROC FakeSystemApi::OrdinalAddress(HMODULE module, WORD ordinal)
{
    // Taking a number out of Ordinals plays a system that lacks that function.
    if (module != FakeModule || !Ordinals.count(ordinal))
        return nullptr;
    switch (ordinal) {
    case 104: return Proc(Ordinal104);
    case 106: return Proc(Ordinal106);
    case 132: return Proc(Ordinal132);
    case 133: return Proc(Ordinal133);
    // The build decides which of the two functions the system has at 135.
    case 135: return FakeVersion.Build >= 18362 ? Proc(Ordinal135Mode) : Proc(Ordinal135Allow);
    case 137: return Proc(Ordinal137);
    default: return nullptr;
    }
}

FARPROC FakeSystemApi::User32Address(const char* name)
{
    return HasCompositionAttribute && std::string(name) == "SetWindowCompositionAttribute" ? Proc(SetCompositionAttribute)
                                                                                        : nullptr;
}

bool FakeSystemApi::ReadAccentColor(uint32_t& value)
{
    // Counted, and the value filled in, even when the answer is that no accent colour is present.
    ++AccentReads;
    value = Accent;
    return AccentPresent;
}

void FakeSystemApi::SetWindowTheme(HWND wnd, const wchar_t* subAppName, const wchar_t*)
{
    // A null name is recorded as "(null)", which keeps it apart from an empty one.
    Themes.emplace_back(wnd, subAppName ? subAppName : L"(null)");
}

std::wstring FakeSystemApi::ThemeOf(HWND wnd) const
{
    // The whole list is searched without stopping, so the latest entry for the window wins.
    std::wstring theme = L"-";
    for (const auto& [w, name] : Themes)
        if (w == wnd)
            theme = name;
    return theme;
}

void FakeSystemApi::SetWindowProperty(HWND, const wchar_t* name, HANDLE value)
{
    Properties.emplace_back(name, reinterpret_cast<INT_PTR>(value));
}

void FakeSystemApi::DwmSetWindowAttribute(HWND, DWORD attribute, const void* value, DWORD)
{
    // The value is read as an int and the size is ignored, so the attribute's data must be at
    // least an int.
    DwmAttributes.emplace_back(attribute, *static_cast<const int*>(value));
}

HTHEME FakeSystemApi::SharedHandle(const std::wstring& className)
{
    // The same name gives the same handle throughout a run, between 0x500000 and 0x50FFFF, far
    // above the counted handles that start at 0x1000.
    return reinterpret_cast<HTHEME>(static_cast<INT_PTR>(0x500000 + std::hash<std::wstring>{}(className) % 0x10000));
}

HTHEME FakeSystemApi::SharedTheme(const wchar_t* className) { return SharedHandle(className); }

HTHEME FakeSystemApi::OpenThemeDataForDpi(HWND, const wchar_t* className, UINT dpi)
{
    Opened.emplace_back(className, dpi);
    // Every open gets a new number, 0x1000, then 0x1001 and so on, so a test can tell which open a
    // later call used.
    return reinterpret_cast<HTHEME>(FNextTheme++);
}

bool FakeSystemApi::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT*)
{
    // Recorded before anything is checked, so a call with a null theme shows up too, although it
    // returns false.
    Drawn.push_back(theme);
    DrawnParts.push_back({theme, part, state, rect});
    if (PartColor != clNone) {
        TBrushHandle brush(::CreateSolidBrush(ColorToRGB(PartColor)));
        ::FillRect(dc, &rect, brush.Get());
    }
    return theme != nullptr;
}

bool FakeSystemApi::GetThemePartSize(HTHEME theme, HDC, int, int, const RECT*, THEMESIZE kind, SIZE& size)
{
    // The width alone decides whether a size was set.
    if (PartSize.cx > 0) {
        size = PartSize;
        return theme != nullptr;
    }
    // For example, handle 0x1001 gives a height of 4097, which shows which theme was asked.
    size = {static_cast<LONG>(kind), static_cast<LONG>(reinterpret_cast<INT_PTR>(theme) & 0xFFFF)};
    return theme != nullptr;
}

void FakeSystemApi::DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect)
{
    if (RealParentBackground) {
        using Proc = HRESULT(WINAPI*)(HWND, HDC, const RECT*);
        // Looked up once and kept for the whole process; if the function is not found, nothing is
        // drawn.
        static const auto draw =
            reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(LoadSystemLibrary(L"uxtheme.dll"), "DrawThemeParentBackground")));
        if (draw)
            draw(wnd, dc, rect);
        return;
    }
    // A null rectangle means the window's whole client area.
    RECT r{};
    if (rect)
        r = *rect;
    else
        ::GetClientRect(wnd, &r);
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
}

HTHEME FakeSystemApi::OpenThemeData(HWND, const wchar_t* className)
{
    if (std::wstring(className) != L"Header" || !HeaderThemeOpens)
        return nullptr;
    // DPI 0 marks an open made without a DPI, in the same list as those made with one.
    Opened.emplace_back(className, 0);
    HeaderThemes.push_back(reinterpret_cast<HTHEME>(FNextTheme++));
    return HeaderThemes.back();
}

bool FakeSystemApi::GetThemeColor(HTHEME theme, int, int, int, COLORREF& color)
{
    // Only handles from OpenThemeData have a colour; those from OpenThemeDataForDpi are refused,
    // though both come from one counter.
    if (!theme || std::find(HeaderThemes.begin(), HeaderThemes.end(), theme) == HeaderThemes.end())
        return false;
    color = HeaderTextColor;
    return true;
}

void ResetDarkMode()
{
    // Undoes every start that a test left open; the state is recomputed once the count is at zero.
    while (DarkModeRefCount() > 0)
        FinalizeDarkMode();
    UpdateDarkModeState();
}
