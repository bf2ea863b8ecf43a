// TThemeStyle: theme data opened per element kind and per DPI, so that owner-drawn parts come out at
// the size of the monitor their window is on; the DPI of a window and icon sizes per DPI.
#pragma once

#include <windows.h>

#include <uxtheme.h>

#include <array>
#include <map>
#include <memory>

// Element kinds in the order of the class library's themed-element enumeration; kinds from
// ThemedCategoryButtons on have no system theme class.
enum TThemedElement : int {
    teButton, teClock, teComboBox, teDatePicker, teEdit, teExplorerBar, teFlyOut, teHeader, teLink, teListView,
    teMenu, teMenuBand, teMonthCal, teNavigation, tePage, teProgress, teRebar, teScrollBar, teSpin, teStartPanel,
    teStatus, teTab, teTaskBand, teTaskBar, teTaskDialog, teTextStyle, teToolBar, teToolTip, teTrackBar,
    teTrayNotify, teTreeview, teWindow, teCategoryButtons, teCategoryPanelGroup, teCheckListBox, teControlBar,
    teDataNavButtons, teGrid, teHint, tePanel, teTabSet, teTextLabel,
};
constexpr int ThemedElementCount = teTextLabel + 1;

// One themed part: element kind, part and state as the theme services number them.
struct TThemedElementDetails {
    TThemedElement Element = teButton;
    int Part = 0;
    int State = 0;
};

enum class TElementSize : uint8_t { esMinimum, esActual, esStretch };

class TThemeStyle {
public:
    TThemeStyle() = default;
    ~TThemeStyle();
    TThemeStyle(const TThemeStyle&) = delete;
    TThemeStyle& operator=(const TThemeStyle&) = delete;

    // The theme handle of a kind for a DPI: opened once per kind and DPI, the shared handle of the
    // theme services where no per-DPI handle is needed or possible.
    HTHEME GetThemeForDPI(TThemedElement element, int dpi);
    bool DrawElement(HDC dc, const TThemedElementDetails& details, const RECT& rect, const RECT* clip, int dpi);
    bool GetElementSize(HDC dc, const TThemedElementDetails& details, const RECT* rect, TElementSize kind,
                        SIZE& size, int dpi);
    // Closes every per-DPI handle.
    void CloseThemes();
    // After a system theme change: the next requests open their handles again.
    void UpdateThemes();

private:
    std::array<std::unique_ptr<std::map<int, HTHEME>>, ThemedElementCount> FCaches;
};

// The one instance of the program.
TThemeStyle& ThemeStyle();
// The theme class a kind opens: the dark scroll-bar and combo-box classes while dark is set.
const wchar_t* ThemeClassName(TThemedElement element, bool dark) noexcept;
// The window's DPI (Windows 10 build 14393 on); 96 without a window or before that build.
int GetWindowDpi(HWND wnd);
// Square icon sizes by DPI: 16 below 144, 24 below 192, 32 below 288, else 48.
SIZE GetIconSizeForDpi(int dpi) noexcept;
