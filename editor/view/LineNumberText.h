// The text a row's line number shows for each numbering type.
#pragma once

#include "base/String.h"

#include <cstdint>

// number: the row's number (1-based); type: 0 absolute, 1 relative to the caret's line, 2 every
// countBy lines (a negative countBy shows fillers); ref: 0 on the caret's line, else the caret line's
// number, -1 when there is no reference; last: the row is the document's last numbered line.
// Empty when the row shows no number.
String LineNumberText(int32_t number, uint8_t type, int32_t countBy, int32_t ref, bool last);
