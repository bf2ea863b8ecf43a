// Conversion between Windows code pages and UTF-16, with the results Windows gives for the same bytes.
#pragma once

#include "String.h"

#include <string>
#include <string_view>

// Code pages the file encodings use: 874, 932, 936, 949, 950, 1250-1258, 65000 (UTF-7), 65001 (UTF-8).
bool IsCodePageSupported(int codePage) noexcept;

// Bytes -> text as MultiByteToWideChar with no flags: invalid bytes become the code page's
// replacement character instead of failing.
String CodePageToString(int codePage, std::string_view bytes);

// Text -> bytes as WideCharToMultiByte with no flags: unmappable characters become the code page's
// default character ('?'); usedDefaultChar (when given) tells whether that happened.
std::string StringToCodePage(int codePage, StringView text, bool* usedDefaultChar = nullptr);
