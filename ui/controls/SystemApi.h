// TSystemApi: the operating-system entry points that the dark-mode layer, the accent colour, themed
// drawing and the DPI forms use, behind one interface so that tests can replace them with a
// recording fake (Wine lacks the dark-mode entry points and answers others with no effect).
#pragma once

#include <windows.h>

#include <uxtheme.h>

#include <cstdint>

// The system's major version and build number as TSystemApi::Version reports them (tests set them
// through a fake).
struct TSystemVersion {
    int Major = 0;
    int Build = 0;
};

class TSystemApi {
public:
    virtual ~TSystemApi() = default;

    // The version the system reports about itself (not the compatibility version of the program).
    virtual TSystemVersion Version() = 0;

    // uxtheme.dll, loaded from the system folder only; nullptr when it cannot be had. Every load is
    // matched by one FreeUxTheme.
    virtual HMODULE LoadUxTheme() = 0;
    virtual void FreeUxTheme(HMODULE module) = 0;
    // An export of a module by ordinal; nullptr when there is none.
    virtual FARPROC OrdinalAddress(HMODULE module, WORD ordinal) = 0;
    // An export of the already loaded user32.dll by name; nullptr when there is none.
    virtual FARPROC User32Address(const char* name) = 0;

    // The integer "UBR" of HKLM\Software\Microsoft\Windows NT\CurrentVersion; -1 when the key or the
    // value is missing.
    virtual int ReadUpdateBuildRevision() = 0;
    // The 32-bit "AccentColor" of HKCU\Software\Microsoft\Windows\DWM; false when missing.
    virtual bool ReadAccentColor(uint32_t& value) = 0;
    // SPI_GETHIGHCONTRAST with HCF_HIGHCONTRASTON.
    virtual bool HighContrastOn() = 0;

    // Window themes and window attributes.
    virtual void SetWindowTheme(HWND wnd, const wchar_t* subAppName, const wchar_t* idList) = 0;
    virtual void SetWindowProperty(HWND wnd, const wchar_t* name, HANDLE value) = 0;
    virtual void DwmSetWindowAttribute(HWND wnd, DWORD attribute, const void* value, DWORD size) = 0;

    // Theme data. Visual styles in use (IsAppThemed and IsThemeActive); the screen's pixels per inch.
    virtual bool ThemesInUse() = 0;
    virtual int ScreenPixelsPerInch() = 0;
    // The shared handle of a class opened once for the screen's DPI; kept by the implementation.
    virtual HTHEME SharedTheme(const wchar_t* className) = 0;
    virtual HTHEME OpenThemeDataForDpi(HWND wnd, const wchar_t* className, UINT dpi) = 0;
    virtual void CloseThemeData(HTHEME theme) = 0;
    virtual bool DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect,
                                     const RECT* clip) = 0;
    virtual bool GetThemePartSize(HTHEME theme, HDC dc, int part, int state, const RECT* rect, THEMESIZE kind,
                                  SIZE& size) = 0;
    // The part's content rectangle within rect; false (content untouched) when the theme gives none.
    virtual bool GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT& rect,
                                               RECT& content) = 0;
    // The parent's background under a child window (all of dc, or rect of it), as the parent paints it.
    virtual void DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect) = 0;
    // A colour property of a part (TMT_TEXTCOLOR ...); false when the theme has none.
    virtual bool GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF& color) = 0;

    // The shell's file-name and URL completion for an edit window (SHAutoComplete's flags).
    virtual void SHAutoComplete(HWND edit, DWORD flags) = 0;
    // A window's own theme data of a class (closed with CloseThemeData), and whether a part's
    // background has transparent pixels.
    virtual HTHEME OpenThemeData(HWND wnd, const wchar_t* className) = 0;
    virtual bool IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state) = 0;

    // DPI services (bound at first use; callers check the build first).
    virtual UINT GetDpiForWindow(HWND wnd) = 0;
    virtual int GetSystemMetricsForDpi(int index, UINT dpi) = 0;
    virtual void EnableNonClientDpiScaling(HWND wnd) = 0;
};

// The services in use: the system's own unless a test installed others.
TSystemApi& SystemApi();
// Installs a replacement and returns the one it replaces; nullptr brings back the system's own.
TSystemApi* SetSystemApi(TSystemApi* api) noexcept;

// Windows 10 or later with at least the given build, as the services in use report it.
bool WindowsBuildAtLeast(int build);
// The builds whose features the controls follow: dark mode, the application-wide mode, Windows 11 and
// the frame backdrop.
constexpr int BuildDarkMode = 17763, BuildAppMode = 18362, BuildWindows11 = 22000, BuildMica = 22621;

// Loads a library of the system folder by its file name (never from the program's folder or the
// search path); nullptr when it is missing.
HMODULE LoadSystemLibrary(const wchar_t* fileName) noexcept;
