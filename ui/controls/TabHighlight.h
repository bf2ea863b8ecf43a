// The process-wide look of a highlighted active document tab: whether it is highlighted and its
// colours, which the tab painter, the close buttons and the read-only icons read at every paint.
#pragma once

#include "TabColors.h"

// Paint the active document tab, its close button and its icon in the active-tab colours.
bool HighlightActiveTab() noexcept;
void SetHighlightActiveTab(bool value) noexcept;
// ActiveTabColor, ActiveTabTextColor, ActiveTabHotColor and ActiveTabPressedColor; at start those of
// SetActiveTabColor($FF8000).
const TActiveTabColors& ActiveTabColors() noexcept;
// Sets the four colours from one: clNone takes the system accent colour's.
void SetActiveTabColor(TColor color);
