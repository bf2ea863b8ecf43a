// TScreen: the program-wide screen values: monitors and work areas, pixels per inch, font families,
// the system's menu, icon-title and message fonts, the numbered cursor table and the forms.
#pragma once

#include "base/Types.h"
#include "base/String.h"

#include <windows.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Cursor numbers; positive numbers are the program's own, registered with SetCursors.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

class TForm;
class TWinControl;
class TFont;

struct TMonitor {
    HMONITOR Handle = nullptr;
    TRect BoundsRect;
    TRect WorkareaRect;
    bool Primary = false;
    // Effective DPI of the monitor (the system's DPI where the system has no per-monitor value).
    int PixelsPerInch = 96;
};

class TScreen {
public:
    TScreen();
    ~TScreen();
    TScreen(const TScreen&) = delete;
    TScreen& operator=(const TScreen&) = delete;

    // Logical pixels per inch of the primary screen.
    int PixelsPerInch() const noexcept;
    // The cursor of a number: a registered one, a system one, else the arrow.
    HCURSOR Cursors(TCursor index) const noexcept;
    // Registers a cursor under a number; an owned cursor is destroyed when it is replaced or at the end.
    void SetCursors(TCursor index, HCURSOR cursor, bool owned = true);
    // Registers a cursor of a module's resources under a number, loaded when it is first asked for
    // (most are never needed in a session); the arrow stands in when the module lacks it.
    void SetResourceCursor(TCursor index, HINSTANCE module, int resourceId);

    // Monitors as the system lists them now, and the one nearest to a rectangle, point or window.
    std::vector<TMonitor> Monitors() const;
    int MonitorCount() const { return static_cast<int>(Monitors().size()); }
    TMonitor MonitorFromRect(const TRect& rect) const;
    TMonitor MonitorFromPoint(const TPoint& point) const;
    TMonitor MonitorFromWindow(HWND wnd) const;
    // The primary monitor's work area and size, and the rectangle around all monitors.
    TRect WorkAreaRect() const;
    int Width() const noexcept { return ::GetSystemMetrics(SM_CXSCREEN); }
    int Height() const noexcept { return ::GetSystemMetrics(SM_CYSCREEN); }
    TRect DesktopRect() const noexcept;

    // Installed font family names, sorted, each once.
    std::vector<String> Fonts() const;
    // The system fonts of menus, icon titles and message boxes.
    TFont& MenuFont();
    TFont& IconFont();
    TFont& MessageFont();
    // Reads the system fonts again (after WM_SETTINGCHANGE).
    void ResetFonts();

    // Forms in creation order; the active one is the top-level form that was activated last.
    int FormCount() const noexcept { return static_cast<int>(FForms.size()); }
    TForm* Forms(int index) const { return FForms.at(static_cast<size_t>(index)); }
    TForm* ActiveForm() const noexcept { return FActiveForm; }
    // The control with the keyboard focus when it is one of ours.
    TWinControl* ActiveControl() const noexcept;
    std::function<void()> OnActiveFormChange;

    // Kept by the forms themselves.
    void AddForm(TForm* form);
    void RemoveForm(TForm* form) noexcept;
    void SetActiveForm(TForm* form);

private:
    struct Entry {
        HCURSOR Cursor;
        bool Owned;
        HINSTANCE Module = nullptr; // with ResourceId: not loaded yet
        int ResourceId = 0;
    };
    // Resource cursors are loaded as they are first asked for.
    mutable std::map<TCursor, Entry> FCursors;
    // The system's own cursors, loaded once: under Wine each load looks at the display again.
    mutable std::map<TCursor, HCURSOR> FSystemCursors;
    mutable int FPixelsPerInch = 0; // 0: not asked yet
    std::vector<TForm*> FForms; // not owned
    TForm* FActiveForm = nullptr; // not owned
    std::unique_ptr<TFont> FMenuFont, FIconFont, FMessageFont;
};

// The one screen object of the program.
TScreen& Screen();
