// Conversion between Windows code pages and UTF-16, with the results Windows gives for the same bytes.
#pragma once

#include "String.h"

#include <string>
#include <string_view>

// Code pages the file encodings use: 874, 932, 936, 949, 950, 1250-1258, 65000 (UTF-7), 65001 (UTF-8).
bool IsCodePageSupported(int codePage) noexcept;

// Bytes -> text as MultiByteToWideChar with no flags: invalid bytes become the code page's
// replacement character instead of failing. spare: room for that many more units is left in the
// result's capacity (not by the POSIX build's UTF-7 decoder).
String CodePageToString(int codePage, std::string_view bytes, size_t spare = 0);
// The same conversion into a block of the caller's: the units the bytes decode to, written to out when
// out is not null and they fit in capacity units (0 when they do not fit). out may lie in the same
// block as bytes as long as the two ranges do not overlap.
size_t CodePageToUnits(int codePage, std::string_view bytes, char16_t* out, size_t capacity);

// The units CodePageToUnits writes for bytes; where the conversion can tell in the same pass, givesBack
// gets whether StringToCodePage writes each character back as the bytes it was read from (1 or 0),
// else -1.
size_t CountCodePageUnits(int codePage, std::string_view bytes, int& givesBack);

// Text -> bytes as WideCharToMultiByte with no flags: unmappable characters become the code page's
// default character ('?'); usedDefaultChar (when given) tells whether that happened.
std::string StringToCodePage(int codePage, StringView text, bool* usedDefaultChar = nullptr);
