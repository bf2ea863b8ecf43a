// The active-tab colours and the highlight switch of the document tabs.
#include "TabHighlight.h"

#include "AccentColor.h"

namespace {

// Holds one highlight switch and one set of four colours for the whole process. SetActiveTabColor
// replaces the set as a whole; it neither touches the switch nor repaints anything.
bool Highlight = false;

// Built at the first call. The empty accent shades serve because 0xFF8000 is not clNone.
TActiveTabColors& Colors()
{
    static TActiveTabColors colors = ActiveTabColorsFor(0xFF8000, {});
    return colors;
}

} // namespace

bool HighlightActiveTab() noexcept { return Highlight; }

void SetHighlightActiveTab(bool value) noexcept { Highlight = value; }

const TActiveTabColors& ActiveTabColors() noexcept { return Colors(); }

// The accent is read at the call, so a later accent change needs another call.
void SetActiveTabColor(TColor color)
{
    const TAccentColor& accent = SystemAccentColor();
    const TAccentShades shades{static_cast<TColor>(accent.GetColor()), static_cast<TColor>(accent.GetLightColor()),
                               static_cast<TColor>(accent.GetTextColor()), static_cast<TColor>(accent.GetDarkColor())};
    Colors() = ActiveTabColorsFor(color, shades);
}
