// The own EUC-JP and ISO-2022-JP codecs: code page 932's repertoire plus JIS X 0212, never failing.
#pragma once

#include "base/String.h"

#include <string>
#include <string_view>

// Bytes -> text; what has no character is dropped or passed through byte by byte (never longer than the input).
String EucJpToUnicode(std::string_view bytes);
String JisToUnicode(std::string_view bytes);

// Text -> bytes; what has no code becomes "?".
std::string UnicodeToEucJp(StringView text);
std::string UnicodeToJis(StringView text);
