// Scroll-bar theme parts: bar-state ordinals to theme parts and states, drawn through the hook or the
// visual style's shared handle.
#include "engine/input/ScrollBarTheme.h"

#include <uxtheme.h>
#include <vsstyle.h>

TDrawScrollBarPart DrawScrollBarPartHook;

bool StyleServicesEnabled() noexcept { return ::IsAppThemed() && ::IsThemeActive(); }

bool DrawScrollBarElement(HDC dc, uint8_t barState, const RECT& rect, int dpi)
{
    // The ordinals run in groups of the theme's parts: arrows (with their hover states after the four
    // arrows), then the thumbs and tracks four states each.
    int part, state;
    if (barState >= 2 && barState <= 21) {
        part = SBP_ARROWBTN;
        state = barState - 1;
    } else if (barState >= 22 && barState <= 45) {
        part = SBP_THUMBBTNHORZ + (barState - 22) / 4;
        state = (barState - 22) % 4 + 1;
    } else {
        return false;
    }
    if (DrawScrollBarPartHook)
        return DrawScrollBarPartHook(dc, part, state, rect, dpi);
    static HTHEME theme = ::OpenThemeData(nullptr, L"SCROLLBAR");
    return theme && SUCCEEDED(::DrawThemeBackground(theme, dc, part, state, &rect, nullptr));
}
