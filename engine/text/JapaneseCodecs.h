// The own EUC-JP and ISO-2022-JP codecs: code page 932's repertoire plus JIS X 0212, never failing.
#pragma once

#include "base/String.h"

#include <string>
#include <string_view>

// Bytes -> text; what has no character is dropped or passed through byte by byte (never longer than the input).
String EucJpToUnicode(std::string_view bytes);
String JisToUnicode(std::string_view bytes);
// The same into out, returning the units written (never more than the bytes), or with out null only
// counting them. A unit is written after the bytes it comes from were read, and never further into
// out than the first of those bytes lies into bytes.
size_t EucJpToUnits(std::string_view bytes, char16_t* out);
size_t JisToUnits(std::string_view bytes, char16_t* out);
// EucJpToUnits counting, and telling whether UnicodeToEucJp writes the text back as these bytes:
// givesBack true when every character is written back as the bytes it came from and none was
// dropped; false tells nothing (a text may still give its bytes back by chance).
size_t CountEucJpUnits(std::string_view bytes, bool& givesBack);

// Text -> bytes; what has no code becomes "?".
std::string UnicodeToEucJp(StringView text);
std::string UnicodeToJis(StringView text);
