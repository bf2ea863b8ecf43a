// The system's own TSystemApi: every entry point bound at first use from libraries of the system
// folder, so the program starts on systems that lack some of them and never picks up a planted DLL.
#include "SystemApi.h"
#include "base/SystemHandles_win.h"
#include "framework/GdiHandle.h"

#include <map>
#include <mutex>
#include <string>

namespace {

// Forwards the system calls of TSystemApi to functions looked up at run time. Bind turns a null
// module or a missing export into a null pointer, which the methods test before calling, so a
// missing function becomes a no-op, a null, a false or a fallback value. Theme functions are bound
// together on the first call of Themes(), the others in a static of the method that uses them.
// Callers go through SystemApi(), which picks the installed replacement or RealApi on each call.
template <class F> F Bind(HMODULE module, const char* name) noexcept
{
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name))) : nullptr;
}

// The theme functions, bound once from the system's uxtheme.dll (held for the whole run).
struct ThemeFunctions {
    // Must stay the first member: members are initialised in declaration order and each Bind below
    // reads it. If the load fails, every pointer below is null.
    HMODULE Module = LoadSystemLibrary(L"uxtheme.dll");
    decltype(&::IsAppThemed) IsAppThemed = Bind<decltype(&::IsAppThemed)>(Module, "IsAppThemed");
    decltype(&::IsThemeActive) IsThemeActive = Bind<decltype(&::IsThemeActive)>(Module, "IsThemeActive");
    decltype(&::OpenThemeData) OpenThemeData = Bind<decltype(&::OpenThemeData)>(Module, "OpenThemeData");
    // Missing from older systems (and from mingw's import library): always by name.
    using OpenForDpi = HTHEME(WINAPI*)(HWND, LPCWSTR, UINT);
    OpenForDpi OpenThemeDataForDpi = Bind<OpenForDpi>(Module, "OpenThemeDataForDpi");
    decltype(&::CloseThemeData) CloseThemeData = Bind<decltype(&::CloseThemeData)>(Module, "CloseThemeData");
    decltype(&::DrawThemeBackground) DrawThemeBackground =
        Bind<decltype(&::DrawThemeBackground)>(Module, "DrawThemeBackground");
    decltype(&::GetThemePartSize) GetThemePartSize = Bind<decltype(&::GetThemePartSize)>(Module, "GetThemePartSize");
    decltype(&::SetWindowTheme) SetWindowTheme = Bind<decltype(&::SetWindowTheme)>(Module, "SetWindowTheme");
    decltype(&::GetThemeBackgroundContentRect) GetThemeBackgroundContentRect =
        Bind<decltype(&::GetThemeBackgroundContentRect)>(Module, "GetThemeBackgroundContentRect");
    decltype(&::GetThemeColor) GetThemeColor = Bind<decltype(&::GetThemeColor)>(Module, "GetThemeColor");
    decltype(&::DrawThemeParentBackground) DrawThemeParentBackground =
        Bind<decltype(&::DrawThemeParentBackground)>(Module, "DrawThemeParentBackground");
    decltype(&::IsThemeBackgroundPartiallyTransparent) IsThemeBackgroundPartiallyTransparent =
        Bind<decltype(&::IsThemeBackgroundPartiallyTransparent)>(Module, "IsThemeBackgroundPartiallyTransparent");
};

ThemeFunctions& Themes()
{
    // The language runs this initialisation once, even when several threads arrive together.
    static ThemeFunctions functions;
    return functions;
}

// Its only data members are the shared theme handles and their lock; bound functions live in
// statics, so they are looked up once per process.
class RealSystemApi final : public TSystemApi {
public:
    TSystemVersion Version() override
    {
        // RtlGetVersion answers the real version; GetVersionExW answers what the manifest allows.
        static const TSystemVersion version = [] {
            RTL_OSVERSIONINFOW info{};
            // RtlGetVersion needs the structure size filled in before the call.
            info.dwOSVersionInfoSize = sizeof(info);
            using Proc = LONG(WINAPI*)(RTL_OSVERSIONINFOW*);
            auto get = Bind<Proc>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
            // On failure the version is 0.0, which WindowsBuildAtLeast treats as older than any
            // build.
            if (!get || get(&info) != 0)
                return TSystemVersion{};
            return TSystemVersion{static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwBuildNumber)};
        }();
        return version;
    }

    // Takes a module reference of its own, separate from the one in Themes(), so FreeUxTheme does
    // not invalidate the pointers bound there.
    HMODULE LoadUxTheme() override { return LoadSystemLibrary(L"uxtheme.dll"); }
    void FreeUxTheme(HMODULE module) override
    {
        const TModuleHandle loaded(module); // frees it
    }
    FARPROC OrdinalAddress(HMODULE module, WORD ordinal) override
    {
        // MAKEINTRESOURCEA puts the ordinal in the low word of the name pointer, which is how
        // GetProcAddress tells it from a string.
        return module ? ::GetProcAddress(module, MAKEINTRESOURCEA(ordinal)) : nullptr;
    }
    FARPROC User32Address(const char* name) override
    {
        return ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name);
    }

    int ReadUpdateBuildRevision() override
    {
        DWORD value = 0;
        DWORD size = sizeof(value);
        // RRF_RT_REG_DWORD makes the call fail for a value of another type, so that also answers
        // -1.
        const LSTATUS status = ::RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion",
                                              L"UBR", RRF_RT_REG_DWORD, nullptr, &value, &size);
        return status == ERROR_SUCCESS ? static_cast<int>(value) : -1;
    }
    bool ReadAccentColor(uint32_t& value) override
    {
        DWORD data = 0;
        DWORD size = sizeof(data);
        // Read into a local first, so the caller's value is untouched when this fails.
        if (::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\DWM", L"AccentColor", RRF_RT_REG_DWORD,
                           nullptr, &data, &size) != ERROR_SUCCESS)
            return false;
        value = data;
        return true;
    }
    bool HighContrastOn() override
    {
        HIGHCONTRASTW info{};
        // The system checks this size, so it must be set before the query.
        info.cbSize = sizeof(info);
        return ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(info), &info, 0) && (info.dwFlags & HCF_HIGHCONTRASTON);
    }

    void SetWindowTheme(HWND wnd, const wchar_t* subAppName, const wchar_t* idList) override
    {
        if (Themes().SetWindowTheme)
            Themes().SetWindowTheme(wnd, subAppName, idList);
    }
    void SetWindowProperty(HWND wnd, const wchar_t* name, HANDLE value) override { ::SetPropW(wnd, name, value); }
    void DwmSetWindowAttribute(HWND wnd, DWORD attribute, const void* value, DWORD size) override
    {
        using Proc = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
        // The library is loaded on the first call and not released, which keeps the pointer valid.
        // The HRESULT is dropped, so callers do not learn of an unsupported attribute.
        static const Proc set = Bind<Proc>(LoadSystemLibrary(L"dwmapi.dll"), "DwmSetWindowAttribute");
        if (set)
            set(wnd, attribute, value, size);
    }

    bool ThemesInUse() override
    {
        // Both pointers are tested before either is called.
        return Themes().IsAppThemed && Themes().IsThemeActive && Themes().IsAppThemed() && Themes().IsThemeActive();
    }
    int ScreenPixelsPerInch() override
    {
        // A null window gives the DC of the whole screen.
        const ScopedWindowDC screen(nullptr);
        return ::GetDeviceCaps(screen.Get(), LOGPIXELSY);
    }
    HTHEME SharedTheme(const wchar_t* className) override
    {
        std::lock_guard lock(FSharedLock);
        // The key is a copy of the name, so className need not outlive the call. The null entry
        // goes in first; if opening then fails, the null stays and later calls return it without
        // trying again. Callers must not close the handle, because the next request for that class
        // gets the same one.
        auto [it, inserted] = FShared.try_emplace(className, nullptr);
        if (inserted && Themes().OpenThemeData)
            it->second = Themes().OpenThemeData(nullptr, className);
        return it->second;
    }
    HTHEME OpenThemeDataForDpi(HWND wnd, const wchar_t* className, UINT dpi) override
    {
        return Themes().OpenThemeDataForDpi ? Themes().OpenThemeDataForDpi(wnd, className, dpi) : nullptr;
    }
    void CloseThemeData(HTHEME theme) override
    {
        if (theme && Themes().CloseThemeData)
            Themes().CloseThemeData(theme);
    }
    bool DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect, const RECT* clip) override
    {
        // False tells the caller that nothing was drawn, whether the handle is null, the function
        // is missing or the call failed.
        return theme && Themes().DrawThemeBackground &&
               SUCCEEDED(Themes().DrawThemeBackground(theme, dc, part, state, &rect, clip));
    }
    bool GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE kind,
                          SIZE& size) override
    {
        // The cast only satisfies a parameter type without const. A null rect is passed on as
        // null.
        return theme && Themes().GetThemePartSize &&
               SUCCEEDED(Themes().GetThemePartSize(theme, dc, part, state, const_cast<RECT*>(rect), kind, &size));
    }
    bool GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT& rect,
                                       RECT& content) override
    {
        return theme && Themes().GetThemeBackgroundContentRect &&
               SUCCEEDED(Themes().GetThemeBackgroundContentRect(theme, dc, part, state, &rect, &content));
    }
    void DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect) override
    {
        if (Themes().DrawThemeParentBackground)
            Themes().DrawThemeParentBackground(wnd, dc, const_cast<RECT*>(rect));
    }
    bool GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF& color) override
    {
        return theme && Themes().GetThemeColor && SUCCEEDED(Themes().GetThemeColor(theme, part, state, property, &color));
    }

    void SHAutoComplete(HWND edit, DWORD flags) override
    {
        using Proc = HRESULT(WINAPI*)(HWND, DWORD);
        // Loaded once and kept, as with dwmapi.dll above. SHAutoComplete expects COM to be
        // initialised on the calling thread.
        static const Proc complete = Bind<Proc>(LoadSystemLibrary(L"shlwapi.dll"), "SHAutoComplete");
        if (complete)
            complete(edit, flags);
    }

    HTHEME OpenThemeData(HWND wnd, const wchar_t* className) override
    {
        return Themes().OpenThemeData ? Themes().OpenThemeData(wnd, className) : nullptr;
    }
    bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) override
    {
        return theme && Themes().IsThemeBackgroundPartiallyTransparent &&
               Themes().IsThemeBackgroundPartiallyTransparent(theme, part, state);
    }

    UINT GetDpiForWindow(HWND wnd) override
    {
        using Proc = UINT(WINAPI*)(HWND);
        static const Proc get = Bind<Proc>(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow");
        // Without the function 96 is answered, which means 100% scaling.
        return get ? get(wnd) : 96;
    }
    int GetSystemMetricsForDpi(int index, UINT dpi) override
    {
        using Proc = int(WINAPI*)(int, UINT);
        static const Proc get = Bind<Proc>(::GetModuleHandleW(L"user32.dll"), "GetSystemMetricsForDpi");
        // The fallback ignores dpi and gives the plain system metric.
        return get ? get(index, dpi) : ::GetSystemMetrics(index);
    }
    void EnableNonClientDpiScaling(HWND wnd) override
    {
        using Proc = BOOL(WINAPI*)(HWND);
        // The function has to be called while the window handles WM_NCCREATE.
        static const Proc enable = Bind<Proc>(::GetModuleHandleW(L"user32.dll"), "EnableNonClientDpiScaling");
        if (enable)
            enable(wnd);
    }

private:
    // Guards FShared; held through the open, so two threads asking for one class do not open it
    // twice.
    std::mutex FSharedLock;
    std::map<std::wstring, HTHEME> FShared;
};

// A namespace-scope object: it outlives the function-local instances (theme cache, dark-mode state)
// that still call it while the program ends.
RealSystemApi RealApi;

// Null stands for RealApi. A replacement is not owned here and must live until it is replaced.
TSystemApi* Installed = nullptr;

} // namespace

HMODULE LoadSystemLibrary(const wchar_t* fileName) noexcept
{
    wchar_t folder[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
    // On success the length excludes the terminator; a buffer that is too small yields the size
    // needed, and failure yields 0. Both bad cases end here, before folder is read.
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    std::wstring path(folder, length);
    path += L'\\';
    path += fileName;
    // This flag needs the full path built above; it makes the search for the library's own
    // dependencies start in that library's folder. Each successful call adds a reference that the
    // caller holds.
    return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Chosen anew on each call, so a reference kept across SetSystemApi would still point to the
// earlier services.
TSystemApi& SystemApi() { return Installed ? *Installed : static_cast<TSystemApi&>(RealApi); }

// Passing the returned pointer back restores the former state, so replacements can be nested; null
// comes back when the system's own were in use.
TSystemApi* SetSystemApi(TSystemApi* api) noexcept
{
    TSystemApi* previous = Installed;
    Installed = api;
    return previous;
}

bool WindowsBuildAtLeast(int build)
{
    const TSystemVersion version = SystemApi().Version();
    // For build 17763, version 10 with build 19045 passes, while 6 with build 9600 fails on the
    // major number. Windows 11 also reports major 10, so it is told apart by build alone.
    return version.Major >= 10 && version.Build >= build;
}
