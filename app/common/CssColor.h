// Colours as CSS texts: "#rrggbb" out; "#rgb", "#rrggbb", "rgb(...)", "rgba(...)" and "hsl(...)" in.
#pragma once

#include "base/ColorHLS.h"
#include "base/String.h"

#include <cstdint>
#include <functional>

// Colours are the program's colour values: 0x00BBGGRR, or a system colour (0x80000000 | index), or
// the no-colour value.
constexpr uint32_t clNoColor = 0x1FFFFFFF;
constexpr uint32_t clSystemColor = 0x80000000;
constexpr uint32_t clSysWindow = clSystemColor | 5;        // COLOR_WINDOW
constexpr uint32_t clSysWindowText = clSystemColor | 8;    // COLOR_WINDOWTEXT
constexpr uint32_t clSysHighlight = clSystemColor | 13;    // COLOR_HIGHLIGHT

// "#" and six lower-case hexadecimal digits, red first; empty for the no-colour value and for the
// window background, window text and highlight system colours. Other system colours are resolved by
// resolveSystemColor (index -> 0x00BBGGRR).
String ColorToCssString(uint32_t color, const std::function<uint32_t(int index)>& resolveSystemColor);
// The same with the system's current colours (black for every system colour where the system has none).
String ColorToCssString(uint32_t color);

// The colour of a CSS text; 0 (black) when no form is recognised. The prefixes are case-sensitive.
uint32_t CssStringToColor(StringView text);
