// The text colour a control's own font asks for, which the system's colour handling would not show.
#pragma once

#include "base/GraphicsTypes.h"

class TWinControl;

// True, with the colour, when the control shows a font of its own (not its parent's) with a colour set.
bool OwnTextColor(const TWinControl* control, TColor& color);
