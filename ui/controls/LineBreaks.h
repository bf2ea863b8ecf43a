// Line-break converters between the program's LF text and the CR LF of edit controls.
#pragma once

#include "base/String.h"

// Every CR LF pair and every lone CR becomes one LF.
String CRLFToLF(StringView text);
// Every LF becomes CR LF; everything else, a CR too, is copied unchanged (callers pass LF text).
String LFToCRLF(StringView text);
