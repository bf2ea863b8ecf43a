// The dark-mode layer: the system's undocumented dark-mode entry points bound at run time, the
// process's app mode, the flags every dark control reads, dark or light title bars, high contrast
// and the broadcast that says the colour scheme changed. UI thread, except loading and counting.
#pragma once

#include "framework/DarkModeState.h"

#include <windows.h>

// Loads and binds the library once per process (counted; also a failed load counts). True when
// uxtheme.dll is loaded. Does nothing and answers false below Windows 10 build 17763.
bool InitDarkMode();
// Drops one count; at zero frees the library, clears every entry point and DarkModeAvailable.
void FinalizeDarkMode();

// Windows 10 or later with build 17763 or later.
bool IsDarkModeSupported();
// Windows 10 or later with build 22621 or later (the frame backdrop).
bool IsMicaSupported();
// The system's answer whether apps of this process should be dark (false when it cannot be asked).
bool SystemUsesDarkMode();
// Allows or forbids dark mode for one window and its common-control parts (only while available).
void SetWindowDarkModeAllowed(HWND wnd, bool allow);
bool IsHighContrast();
// Gives a top-level window a dark or light title bar; the caller makes it repaint.
void RefreshTitleBarThemeColor(HWND wnd);
// Whether the text of a WM_SETTINGCHANGE (its lParam) says the colour scheme changed; refreshes
// the system's colour policy and high-contrast cache as the broadcast requires.
bool IsColorSchemeChangeMessage(const wchar_t* text);
// Switch the process's app mode (follow the system / force), then UpdateDarkModeState.
void AllowAppDarkMode(bool allow);
void ForceAppDarkMode(bool force);
// Recomputes DarkModePreferred and DarkModeActive and passes the result on to the theme services.
void UpdateDarkModeState();
// The Windows update build revision ("UBR"); -1 when the registry has none.
int GetUpdateBuildRevision();

// The entry points are bound (set by InitDarkMode, cleared when the library is freed).
bool DarkModeAvailable() noexcept;
// The system asks apps to be dark and high contrast is off.
bool DarkModePreferred() noexcept;
// DarkModeActive (framework/DarkModeState.h): DarkModeAvailable and DarkModePreferred, what every
// owner-painted dark control and the editor control test.
// High contrast is on: set at start, refreshed by the shell on every WM_SETTINGCHANGE.
bool HighContrastActive() noexcept;
void SetHighContrastActive(bool active) noexcept;
// The update build revision read by the last successful InitDarkMode (0 before).
int UpdateBuildRevision() noexcept;
// The theme services' dark flag: scroll bars and combo boxes open their dark theme classes, and
// hints draw light text on a dark ground while it is set.
bool ThemeServicesDark() noexcept;
// InitDarkMode calls not yet matched by FinalizeDarkMode.
int DarkModeRefCount() noexcept;
