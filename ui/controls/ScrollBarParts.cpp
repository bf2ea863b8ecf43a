// The own-drawn bars' part drawing through the per-DPI theme handles.
#include "ui/controls/ScrollBarParts.h"

#include "framework/ScrollBarTheme.h"
#include "ui/controls/ThemeStyle.h"

void InstallThemedScrollBarParts()
{
    DrawScrollBarPartHook = [](HDC dc, int part, int state, const RECT& rect, int dpi) {
        return ThemeStyle().DrawElement(dc, TThemedElementDetails{teScrollBar, part, state}, rect, nullptr, dpi);
    };
}
