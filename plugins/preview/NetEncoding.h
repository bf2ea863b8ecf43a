// Percent-encoding over UTF-8: texts handed to the page inside double-quoted script strings, names and
// texts that come back from the browser, and the path part of "file://" addresses.
#pragma once

#include "base/String.h"

#include <vector>

namespace vistel {

// The UTF-8 bytes of text, each byte below 0x21 or above 0x7E, "%" and every ASCII character of
// escaped written as "%" and two upper-case hexadecimal digits; every other byte as its character.
String PercentEncode(StringView text, std::string_view escaped);
// PercentEncode with the component set: the result can stand inside a double-quoted script string and
// decodeURIComponent gives the text back.
String URLEncode(StringView text);
// The path of a "file://" address from a path written with "/" separators; each piece is encoded with
// the path set, the separators kept, a leading "/" added.
String URLEncodePath(StringView path);
// "%" and two hexadecimal digits (either case) give a byte; everything else gives its own UTF-8 bytes
// (a surrogate pair that arrives unencoded stays one character); the bytes are then read as UTF-8. A
// "+" stays a "+", a "%" without two digits stays a "%".
String URLDecode(StringView text);

} // namespace vistel
