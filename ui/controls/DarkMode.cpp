// The dark-mode layer over the uxtheme ordinals and SetWindowCompositionAttribute.
#include "DarkMode.h"
#include "DarkModeLack.h"

#include "DarkPalette.h"
#include "SystemApi.h"
#include "framework/Application.h"

#include <mutex>

namespace {

// The entry points as the system exports them. Boolean arguments go as 0 or -1; Boolean results
// are read from their lowest bit only.
using RefreshColorPolicyProc = void(WINAPI*)();                  // ordinal 104
using RefreshHighContrastProc = BOOL(WINAPI*)(int);               // ordinal 106
using ShouldAppsUseDarkModeProc = BYTE(WINAPI*)();                // ordinal 132
using AllowDarkModeForWindowProc = BYTE(WINAPI*)(HWND, int);      // ordinal 133
using AllowDarkModeForAppProc = void(WINAPI*)(int);               // ordinal 135 below build 18362
using SetPreferredAppModeProc = int(WINAPI*)(int);                // ordinal 135 from build 18362
using IsDarkModeAllowedForWindowProc = BYTE(WINAPI*)(HWND);       // ordinal 137

struct CompositionAttributeData {
    DWORD Attribute;
    void* Data;
    SIZE_T Size;
};
using SetWindowCompositionAttributeProc = BOOL(WINAPI*)(HWND, CompositionAttributeData*);

constexpr int AppModeDefault = 0, AppModeAllowDark = 1, AppModeForceDark = 2, AppModeForceLight = 3;
constexpr DWORD UseDarkColorsAttribute = 26;   // composition attribute: dark non-client area
constexpr DWORD DwmUseDarkModeAttribute = 19;  // DWM attribute of the builds before 18985

struct EntryPoints {
    RefreshColorPolicyProc RefreshColorPolicy = nullptr;
    RefreshHighContrastProc RefreshHighContrast = nullptr;
    ShouldAppsUseDarkModeProc ShouldAppsUseDarkMode = nullptr;
    AllowDarkModeForWindowProc AllowDarkModeForWindow = nullptr;
    AllowDarkModeForAppProc AllowDarkModeForApp = nullptr;
    SetPreferredAppModeProc SetPreferredAppMode = nullptr;
    IsDarkModeAllowedForWindowProc IsDarkModeAllowedForWindow = nullptr;
    SetWindowCompositionAttributeProc SetWindowCompositionAttribute = nullptr;
};

struct State {
    std::mutex Lock; // loading, counting and unloading
    HMODULE UxThemeModule = nullptr;
    int UxThemeRefCount = 0;
    EntryPoints Entries;
    bool Available = false;
    bool Preferred = false;
    bool HighContrast = false;
    bool ThemeServicesDark = false;
    int UpdateBuildRevision = 0;

    State() : HighContrast(SystemApi().HighContrastOn()) {}
    ~State()
    {
        // The end of the run: whatever is still counted goes.
        while (UxThemeRefCount > 0)
            FinalizeDarkMode();
    }
};

State& S()
{
    static State state;
    return state;
}

template <class F> F As(FARPROC proc) noexcept { return reinterpret_cast<F>(reinterpret_cast<void*>(proc)); }

int BuildNumber() { return SystemApi().Version().Build; }

void RefreshColorPolicy()
{
    if (S().Entries.RefreshColorPolicy)
        S().Entries.RefreshColorPolicy();
}

} // namespace

bool IsDarkModeSupported() { return WindowsBuildAtLeast(BuildDarkMode); }

bool IsMicaSupported() { return WindowsBuildAtLeast(BuildMica); }

bool InitDarkMode()
{
    if (!IsDarkModeSupported())
        return false;
    State& s = S();
    bool loaded;
    {
        std::lock_guard lock(s.Lock);
        ++s.UxThemeRefCount;
        if (!s.UxThemeModule) {
            TSystemApi& api = SystemApi();
            s.UxThemeModule = api.LoadUxTheme();
            if (s.UxThemeModule) {
                HMODULE m = s.UxThemeModule;
                EntryPoints& e = s.Entries;
                e.RefreshColorPolicy = As<RefreshColorPolicyProc>(api.OrdinalAddress(m, 104));
                e.RefreshHighContrast = As<RefreshHighContrastProc>(api.OrdinalAddress(m, 106));
                e.ShouldAppsUseDarkMode = As<ShouldAppsUseDarkModeProc>(api.OrdinalAddress(m, 132));
                e.AllowDarkModeForWindow = As<AllowDarkModeForWindowProc>(api.OrdinalAddress(m, 133));
                if (BuildNumber() >= BuildAppMode)
                    e.SetPreferredAppMode = As<SetPreferredAppModeProc>(api.OrdinalAddress(m, 135));
                else
                    e.AllowDarkModeForApp = As<AllowDarkModeForAppProc>(api.OrdinalAddress(m, 135));
                e.IsDarkModeAllowedForWindow = As<IsDarkModeAllowedForWindowProc>(api.OrdinalAddress(m, 137));
                e.SetWindowCompositionAttribute =
                    As<SetWindowCompositionAttributeProc>(api.User32Address("SetWindowCompositionAttribute"));
                // A module that exports other functions at these numbers (an older system, Wine)
                // lacks some of them: the ordinals are used only when all of them resolve.
                s.Available = e.RefreshColorPolicy && e.ShouldAppsUseDarkMode && e.AllowDarkModeForWindow &&
                              e.IsDarkModeAllowedForWindow && (e.SetPreferredAppMode || e.AllowDarkModeForApp);
                if (!s.Available) {
                    // Never call into a module whose numbers mean other functions.
                    const auto keep = e.SetWindowCompositionAttribute;
                    e = EntryPoints{};
                    e.SetWindowCompositionAttribute = keep;
                }
            }
        }
        loaded = s.UxThemeModule != nullptr;
    }
    s.UpdateBuildRevision = GetUpdateBuildRevision();
    return loaded;
}

TDarkModeLack DarkModeLack()
{
    if (!IsDarkModeSupported())
        return TDarkModeLack::OldSystem;
    // The layer is loaded once the program asked for dark mode; else the question loads it and lets
    // it go again.
    const bool loaded = DarkModeRefCount() > 0;
    if (!loaded)
        InitDarkMode();
    const bool available = DarkModeAvailable();
    if (!loaded)
        FinalizeDarkMode();
    return available ? TDarkModeLack::None : TDarkModeLack::NoEntryPoints;
}

void FinalizeDarkMode()
{
    State& s = S();
    std::lock_guard lock(s.Lock);
    if (s.UxThemeRefCount > 0)
        --s.UxThemeRefCount;
    if (s.UxThemeModule && s.UxThemeRefCount == 0) {
        SystemApi().FreeUxTheme(s.UxThemeModule);
        s.UxThemeModule = nullptr;
        s.Entries = EntryPoints{};
        s.Available = false;
    }
}

int GetUpdateBuildRevision() { return SystemApi().ReadUpdateBuildRevision(); }

bool SystemUsesDarkMode()
{
    return S().Entries.ShouldAppsUseDarkMode && (S().Entries.ShouldAppsUseDarkMode() & 1) != 0;
}

void SetWindowDarkModeAllowed(HWND wnd, bool allow)
{
    if (S().Available && S().Entries.AllowDarkModeForWindow)
        S().Entries.AllowDarkModeForWindow(wnd, allow ? -1 : 0);
}

bool IsHighContrast() { return SystemApi().HighContrastOn(); }

void RefreshTitleBarThemeColor(HWND wnd)
{
    State& s = S();
    const bool dark = s.Entries.IsDarkModeAllowedForWindow && (s.Entries.IsDarkModeAllowedForWindow(wnd) & 1) &&
                      s.Preferred;
    int value = dark ? -1 : 0;
    if (BuildNumber() < BuildAppMode && s.UpdateBuildRevision < 720)
        SystemApi().SetWindowProperty(wnd, L"UseImmersiveDarkModeColors",
                                      reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dark ? 1 : 0)));
    else if (s.Entries.SetWindowCompositionAttribute) {
        CompositionAttributeData data{UseDarkColorsAttribute, &value, sizeof(value)};
        s.Entries.SetWindowCompositionAttribute(wnd, &data);
    } else
        SystemApi().DwmSetWindowAttribute(wnd, DwmUseDarkModeAttribute, &value, sizeof(value));
}

bool IsColorSchemeChangeMessage(const wchar_t* text)
{
    bool result = false;
    if (text && ::CompareStringOrdinal(text, -1, L"ImmersiveColorSet", -1, TRUE) == CSTR_EQUAL) {
        RefreshColorPolicy();
        result = true;
    }
    if (S().Entries.RefreshHighContrast)
        S().Entries.RefreshHighContrast(1);
    return result;
}

namespace {

// The app-mode switch shared by AllowAppDarkMode and ForceAppDarkMode: on means allow/force dark,
// off means back to light (default or forced light).
void SwitchAppMode(bool on, int onMode, int offMode)
{
    const EntryPoints& e = S().Entries;
    if (e.AllowDarkModeForApp || e.SetPreferredAppMode) {
        if (!on)
            RefreshColorPolicy();
        if (e.AllowDarkModeForApp)
            e.AllowDarkModeForApp(on ? -1 : 0);
        else
            e.SetPreferredAppMode(on ? onMode : offMode);
    }
    RefreshColorPolicy();
    UpdateDarkModeState();
}

} // namespace

void AllowAppDarkMode(bool allow) { SwitchAppMode(allow, AppModeAllowDark, AppModeDefault); }

void ForceAppDarkMode(bool force) { SwitchAppMode(force, AppModeForceDark, AppModeForceLight); }

void UpdateDarkModeState()
{
    State& s = S();
    s.Preferred = SystemUsesDarkMode() && !IsHighContrast();
    const bool active = s.Available && s.Preferred;
    SetDarkModeActive(active);
    s.ThemeServicesDark = active;
    // Tips follow the theme services' flag: light text on the dark hint background, in a frame of
    // the palette's hint-frame colour.
    Application().HintTextColor = active ? DarkPalette::HintText : SystemColor(COLOR_INFOTEXT);
    Application().HintFrameColor = active ? DarkPalette::HintFrame : clDefault;
}

bool DarkModeAvailable() noexcept { return S().Available; }
bool DarkModePreferred() noexcept { return S().Preferred; }
bool HighContrastActive() noexcept { return S().HighContrast; }
void SetHighContrastActive(bool active) noexcept { S().HighContrast = active; }
int UpdateBuildRevision() noexcept { return S().UpdateBuildRevision; }
bool ThemeServicesDark() noexcept { return S().ThemeServicesDark; }
int DarkModeRefCount() noexcept { return S().UxThemeRefCount; }
