// What a slot of the clipboard-history submenu shows for an entry: control characters escaped, cut
// short with an ellipsis, every "&" shown as itself.
#pragma once

#include "base/String.h"

struct TClipboardSlotTexts {
    String Caption; // the number prefix of slots 1 to 10, then the entry cut to 30
    String Hint;    // the entry cut to 80
};

// The texts of slot index (from 0) for an entry of the history.
TClipboardSlotTexts ClipboardSlotTexts(const String& entry, int index);
