// The program-wide dark-mode flag.
#include "framework/DarkModeState.h"

namespace {

bool Active = false;

} // namespace

bool DarkModeActive() noexcept { return Active; }

void SetDarkModeActive(bool active) noexcept { Active = active; }
