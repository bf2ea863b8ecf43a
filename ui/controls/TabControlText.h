// The text of one tab of a system tab control, as the dark tab painting reads it.
#pragma once

#include "base/String.h"

#include <windows.h>

// TCM_GETITEMW into a 255-character buffer: at most 254 characters; empty when the message fails.
String GetTabs(HWND tabControl, int index);
