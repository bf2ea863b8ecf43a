// Themed drawing of the scroll-bar parts for the own-drawn bars. The theming layer installs its
// per-DPI drawing (theme handles opened for each DPI, the dark scroll-bar theme while dark mode is
// active); until it does, the parts are drawn with the visual style's own handle.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

// Draws a theme part and state of the scroll-bar class at a DPI; false when it could not.
using TDrawScrollBarPart = std::function<bool(HDC dc, int part, int state, const RECT& rect, int dpi)>;
extern TDrawScrollBarPart DrawScrollBarPartHook;

// The theme part and state of the scroll-bar class that a bar-state ordinal (BarState) names; false for
// an ordinal that names none.
bool ScrollBarThemePart(uint8_t barState, int& part, int& state) noexcept;
// Visual styles are in use (the application is themed and a theme is active).
bool StyleServicesEnabled() noexcept;
// Draws the part a bar-state ordinal (BarState) names; false when it could not.
bool DrawScrollBarElement(HDC dc, uint8_t barState, const RECT& rect, int dpi);
