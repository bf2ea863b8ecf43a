// What applying changed options must redo, decided from the six values taken before the change.
#pragma once

#include <cstdint>

struct TOptions;

// The option values compared before and after an apply.
struct TOptionsSnapshot {
    uint8_t DarkMode = 0;
    bool FindOnig = false;
    bool SpellEnabled = false;
    uint8_t SpellOptions = 0;
    uint8_t WrapMode = 0;
    int32_t LineMargin = 0;
};
TOptionsSnapshot TakeOptionsSnapshot(const TOptions& options, bool findOnig) noexcept;

struct TOptionsApplyPlan {
    bool DarkModeChanged = false;   // re-theme every form (only where the system offers dark mode)
    bool SwapRegexEngine = false;   // FindOnig changed: a new program-wide engine
    bool LoadDictionary = false;    // spelling turned on now
    bool WrapModeChanged = false;   // the wrap actions and every document's wrap mode
    bool LineMarginChanged = false; // every document's wrap column
    bool Reparse = false;           // the engine or spelling changed: every document re-parsed
    bool ReinstallMarkers = false;  // the engine changed: marker words and modes compiled again
};
TOptionsApplyPlan PlanOptionsApply(const TOptionsSnapshot& before, const TOptionsSnapshot& after) noexcept;

// The dark-mode entry points are used from Windows 10 build 18362 on.
constexpr bool AppliesDarkModeChange(uint32_t build, bool darkModeSupported) noexcept
{
    return darkModeSupported && build >= 18362;
}
