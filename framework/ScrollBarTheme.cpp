// Scroll-bar theme parts: bar-state ordinals to theme parts and states, drawn through the hook or the
// visual style's shared handle.
#include "framework/ScrollBarTheme.h"

#include <uxtheme.h>
#include <vsstyle.h>

TDrawScrollBarPart DrawScrollBarPartHook;

bool StyleServicesEnabled() noexcept { return ::IsAppThemed() && ::IsThemeActive(); }

bool ScrollBarThemePart(uint8_t barState, int& part, int& state) noexcept
{
    // The ordinals run in groups of the theme's parts: arrows (with their hover states after the four
    // arrows), then the thumbs and tracks four states each.
    if (barState >= 2 && barState <= 21) {
        part = SBP_ARROWBTN;
        state = barState - 1;
    } else if (barState >= 22 && barState <= 45) {
        part = SBP_THUMBBTNHORZ + (barState - 22) / 4;
        state = (barState - 22) % 4 + 1;
    } else {
        return false;
    }
    return true;
}

bool DrawScrollBarElement(HDC dc, uint8_t barState, const RECT& rect, int dpi)
{
    int part = 0, state = 0;
    if (!ScrollBarThemePart(barState, part, state))
        return false;
    if (DrawScrollBarPartHook)
        return DrawScrollBarPartHook(dc, part, state, rect, dpi);
    static HTHEME theme = ::OpenThemeData(nullptr, L"SCROLLBAR");
    return theme && SUCCEEDED(::DrawThemeBackground(theme, dc, part, state, &rect, nullptr));
}
