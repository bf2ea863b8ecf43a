// Whether the program draws in dark mode: one flag for every window that paints its own parts.
// The controls' dark-mode layer decides it (UpdateDarkModeState) and sets it here, below the
// editor control and the controls, so that both read the same state. UI thread.
#pragma once

// The dark-mode entry points are available and dark mode is wanted.
bool DarkModeActive() noexcept;
// Set by the dark-mode layer only (and by tests that draw dark without it).
void SetDarkModeActive(bool active) noexcept;
