// Close-button visibility and glyph sizes of the document tabs.
#include "TabButtons.h"

#include <algorithm>

// Decides whether a tab's close button shows, with the modified state overriding the position, and
// the glyph size.
bool TabCloseButtonVisible(TCloseButtonPosition position, bool modified, bool active, bool tabVisible) noexcept
{
    if (modified)
        return tabVisible;
    switch (position) {
    case TCloseButtonPosition::cbpOnActiveTab: return active && tabVisible;
    case TCloseButtonPosition::cbpOnEachTab: return tabVisible;
    default: return false;
    }
}

int TabGlyphSize(int dpi) noexcept
{
    if (dpi < 120)
        return 16;
    // The division truncates before multiplying: 143 gives 20, 144 gives 24.
    return std::min(48, 20 + (dpi - 120) / 24 * 4);
}
