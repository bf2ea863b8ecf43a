// Colour helpers shared by the painter, the ruler, the caret and the scroll bars.
#pragma once

#include "base/String.h"
#include "base/GraphicsTypes.h"

// In all of them a system colour is first resolved with GetSysColor; "dark" means a luminance
// 0.299 R + 0.587 G + 0.114 B below 127.

// The colour xor $FFFFFF; a non-negative colour keeps its top byte.
TColor InverseColor(TColor c) noexcept;
// A moved 60 % of the way to B on a dark Back, else A multiplied by B.
TColor BlendColor(TColor a, TColor b, TColor back) noexcept;
// Towards white for a dark colour, towards black for a light one; amount 0 keeps the colour.
TColor TintColor(TColor c, float amount) noexcept;
// The red of wavy underlines and IME input errors on a background (clNone counts as light).
TColor ErrorMarkColor(TColor back) noexcept;
// "#RRGGBB" or "#RGB" as a TColor; clNone for anything else.
void ParseColorString(const String& text, TColor& color);
