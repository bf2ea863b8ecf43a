// The status-bar texts of a document read from its text store: caret position, the character at the
// caret or the selection's size, and the character count.
#pragma once

#include "base/String.h"
#include "engine/text/FileEncoding.h"

#include <cstdint>

class TNotePadStrings;

struct TDocumentStatus {
    String Position;       // panel 2
    String Selection;      // panel 3
    bool HasCount = false; // the character count can be told (the rows exist)
    String Count;          // the character-count box
};

// lineColumnView: positions by display row and column instead of logical line and column.
TDocumentStatus GetDocumentStatus(const TNotePadStrings& store, bool lineColumnView, TFileEncoding encoding,
                                  uint8_t lineEnding);
