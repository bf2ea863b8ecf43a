// Decisions of the document tabs' close buttons and read-only icons that need no window: which
// buttons show, the glyph size for a DPI.
#pragma once

#include <cstdint>

enum class TCloseButtonPosition : uint8_t { cbpNone, cbpRightSideOfWindow, cbpOnActiveTab, cbpOnEachTab };

// Tabs carry close buttons at all (otherwise every one is freed).
constexpr bool TabCloseButtonsExist(TCloseButtonPosition position, bool dirtyIndicator) noexcept
{
    return position != TCloseButtonPosition::cbpNone || dirtyIndicator;
}
// Whether a tab's close button shows: a modified document's always (it carries the modified mark),
// else as the position says.
bool TabCloseButtonVisible(TCloseButtonPosition position, bool modified, bool active, bool tabVisible) noexcept;
// The square size of close buttons and tab icons at a DPI: 16 below 120, then 4 more per 24 DPI, up
// to 48 from 288 on.
int TabGlyphSize(int dpi) noexcept;
