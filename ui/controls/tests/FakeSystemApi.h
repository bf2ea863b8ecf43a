// A recording TSystemApi for the controls' tests: a chosen Windows version, a stand-in uxtheme module
// whose dark-mode ordinals are recording functions, registry values, and theme handles that count
// their opens. Installed for the life of the object.
#pragma once

#include "ui/controls/SystemApi.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class FakeSystemApi final : public TSystemApi {
public:
    FakeSystemApi();
    ~FakeSystemApi() override;

    // What the fake answers.
    TSystemVersion FakeVersion{10, 19045};
    bool UxThemeLoads = true;
    // The ordinals the stand-in module exports (all six of the dark-mode layer by default).
    std::set<WORD> Ordinals{104, 106, 132, 133, 135, 137};
    bool HasCompositionAttribute = true;
    int Ubr = 2000;
    bool AccentPresent = true;
    uint32_t Accent = 0xFFD77800;
    bool HighContrast = false;
    bool Themed = true;
    int ScreenPpi = 96;
    UINT WindowDpi = 96;

    // What it saw. Calls holds the dark-mode entry points in order: "104", "106(1)", "132",
    // "133(-1)", "135a(-1)" (allow for the process), "135m(2)" (app mode), "137", "swca(26,-1)".
    static std::vector<std::string> Calls;
    static bool SystemDark;       // ordinal 132's answer
    static bool WindowAllowed;    // ordinal 137's answer
    static std::vector<std::pair<HWND, int>> AllowedWindows; // ordinal 133's arguments
    int Loads = 0, Frees = 0, AccentReads = 0;
    std::vector<std::pair<HWND, std::wstring>> Themes;             // SetWindowTheme (sub-app name)
    std::vector<std::pair<std::wstring, INT_PTR>> Properties;      // SetWindowProperty
    std::vector<std::pair<DWORD, int>> DwmAttributes;              // attribute, value
    std::vector<std::pair<std::wstring, UINT>> Opened;             // OpenThemeDataForDpi
    std::vector<HTHEME> Closed;
    std::vector<HTHEME> Drawn;
    // Every themed part drawn: handle, part, state and rectangle.
    struct DrawnPart {
        HTHEME Theme;
        int Part;
        int State;
        RECT Rect;
    };
    std::vector<DrawnPart> DrawnParts;
    std::vector<HWND> NonClientScaled;

    // The theme recorded last for a window ("" for the light one); "-" when none was set.
    std::wstring ThemeOf(HWND wnd) const;

    TSystemVersion Version() override { return FakeVersion; }
    HMODULE LoadUxTheme() override;
    void FreeUxTheme(HMODULE module) override;
    FARPROC OrdinalAddress(HMODULE module, WORD ordinal) override;
    FARPROC User32Address(const char* name) override;
    int ReadUpdateBuildRevision() override { return Ubr; }
    bool ReadAccentColor(uint32_t& value) override;
    bool HighContrastOn() override { return HighContrast; }
    void SetWindowTheme(HWND wnd, const wchar_t* subAppName, const wchar_t* idList) override;
    void SetWindowProperty(HWND wnd, const wchar_t* name, HANDLE value) override;
    void DwmSetWindowAttribute(HWND wnd, DWORD attribute, const void* value, DWORD size) override;
    bool ThemesInUse() override { return Themed; }
    int ScreenPixelsPerInch() override { return ScreenPpi; }
    HTHEME SharedTheme(const wchar_t* className) override;
    HTHEME OpenThemeDataForDpi(HWND wnd, const wchar_t* className, UINT dpi) override;
    void CloseThemeData(HTHEME theme) override { Closed.push_back(theme); }
    bool DrawThemeBackground(HTHEME theme, HDC, int part, int state, const RECT& rect, const RECT*) override;
    bool GetThemePartSize(HTHEME, HDC, int, int, const RECT*, THEMESIZE, SIZE& size) override;
    bool GetThemeBackgroundContentRect(HTHEME, HDC, int, int, const RECT&, RECT&) override { return false; }
    // White, so that what is drawn over it can be told apart; the system's with RealParentBackground.
    bool RealParentBackground = false;
    // Parts are drawn as rectangles of this colour (for a look at a layout); clNone draws nothing.
    int32_t PartColor = 0x1FFFFFFF;
    // GetThemePartSize's answer when set; else the kind and the handle's low word, to be told apart.
    SIZE PartSize{0, 0};
    void DrawThemeParentBackground(HWND wnd, HDC dc, const RECT* rect) override;
    std::vector<std::pair<HWND, DWORD>> AutoCompleted;              // SHAutoComplete
    void SHAutoComplete(HWND edit, DWORD flags) override { AutoCompleted.emplace_back(edit, flags); }
    UINT GetDpiForWindow(HWND) override { return WindowDpi; }
    // Metrics set here are answered as they are; others as index * 1000 + dpi, to be told apart.
    std::map<int, int> Metrics;
    int GetSystemMetricsForDpi(int index, UINT dpi) override
    {
        const auto it = Metrics.find(index);
        return it != Metrics.end() ? it->second : index * 1000 + static_cast<int>(dpi);
    }
    void EnableNonClientDpiScaling(HWND wnd) override { NonClientScaled.push_back(wnd); }
    // The "Header" theme of a window opens while HeaderThemeOpens and answers HeaderTextColor.
    bool HeaderThemeOpens = true;
    COLORREF HeaderTextColor = 0;
    std::vector<HTHEME> HeaderThemes; // other themes answer no colour
    HTHEME OpenThemeData(HWND wnd, const wchar_t* className) override;
    bool GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF& color) override;
    bool IsThemeBackgroundPartiallyTransparent(HTHEME, int, int) override { return false; }

    // The handle SharedTheme answers for a class name.
    static HTHEME SharedHandle(const std::wstring& className);

private:
    TSystemApi* FPrevious;
    std::map<std::wstring, HTHEME> FShared;
    INT_PTR FNextTheme = 0x1000;
};

// Ends the dark-mode layer's state between tests: every count dropped, light mode recomputed.
void ResetDarkMode();
