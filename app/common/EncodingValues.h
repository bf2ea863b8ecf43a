// The encoding values by which scripts and plug-ins name an encoding: a Windows code page, or
// 65537 UTF-16 LE, 65538 UTF-16 BE and 65001 UTF-8, each also times ten plus 1 (with a byte-order
// mark) or plus 0 (without). Both directions of the map; they are not symmetric for the three plain
// values, which a document reports but which set the variant without a byte-order mark.
#pragma once

#include "engine/text/FileEncoding.h"

#include <cstdint>

// feNone for 0 and for every value the map does not know.
TFileEncoding CodePageToFileEncoding(int32_t value) noexcept;
// 0 for feNone and for any value outside the enumeration.
int32_t FileEncodingToCodePage(TFileEncoding encoding) noexcept;
