// What applying changed options must redo.
#include "app/window/OptionsApply.h"

#include "app/settings/Options.h"

// Compares option values captured before and after a change, so that the caller redoes only the
// work that the differences call for.
TOptionsSnapshot TakeOptionsSnapshot(const TOptions& options, bool findOnig) noexcept
{
    return {options.DarkMode, findOnig, options.SpellEnabled, options.SpellOptions, options.WrapMode, options.LineMargin};
}

TOptionsApplyPlan PlanOptionsApply(const TOptionsSnapshot& before, const TOptionsSnapshot& after) noexcept
{
    TOptionsApplyPlan plan;
    plan.DarkModeChanged = before.DarkMode != after.DarkMode;
    plan.SwapRegexEngine = before.FindOnig != after.FindOnig;
    // Only switching spelling on loads the dictionary; switching it off still causes a reparse
    // below.
    plan.LoadDictionary = after.SpellEnabled && !before.SpellEnabled;
    plan.WrapModeChanged = before.WrapMode != after.WrapMode;
    plan.LineMarginChanged = before.LineMargin != after.LineMargin;
    // A new regex engine means markers must be installed again.
    plan.ReinstallMarkers = plan.SwapRegexEngine;
    plan.Reparse = plan.SwapRegexEngine || before.SpellEnabled != after.SpellEnabled;
    return plan;
}
