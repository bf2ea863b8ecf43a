// Windows' conversions for the single- and double-byte code pages, done from Windows' own tables.
#pragma once

#include "String.h"

#include <string>
#include <string_view>

// 874, 932, 936, 949, 950 and 1250-1258.
bool HasCodePageTable(int codePage) noexcept;

// As MultiByteToWideChar with no flags: a lead byte takes the byte after it, whatever it is, except a NUL;
// a lead byte at the end or before a NUL becomes the code page's replacement character.
String TableCodePageToString(int codePage, std::string_view bytes);

// As WideCharToMultiByte with no flags: best-fit mappings included, the default character for the rest,
// one per UTF-16 unit. usedDefaultChar (when given) tells whether the default character stood in.
std::string StringToTableCodePage(int codePage, StringView text, bool* usedDefaultChar = nullptr);
