// Windows' conversions for the single- and double-byte code pages, done from Windows' own tables.
#pragma once

#include "String.h"

#include <string>
#include <string_view>

// 874, 932, 936, 949, 950 and 1250-1258.
bool HasCodePageTable(int codePage) noexcept;

// As MultiByteToWideChar with no flags: a lead byte takes the byte after it, whatever it is, except a NUL;
// a lead byte at the end or before a NUL becomes the code page's replacement character.
// spare: room for that many more units is left in the result's capacity.
String TableCodePageToString(int codePage, std::string_view bytes, size_t spare = 0);

// The same into out, returning the units written, or 0 when they do not fit in capacity (as many units
// as bytes always fit); with out null it only counts them. Every unit is written after the bytes it
// comes from were read, and never further into out than its first byte lies into bytes.
size_t TableCodePageToUnits(int codePage, std::string_view bytes, char16_t* out, size_t capacity) noexcept;

// The units as TableCodePageToUnits counts them, and in the same pass whether StringToTableCodePage
// writes each character they read as back as the bytes it was read from (givesBack 1 or 0; -1 when
// the code page's ASCII is not its own, which the count skips over unseen).
size_t TableCodePageCount(int codePage, std::string_view bytes, int& givesBack) noexcept;

// As WideCharToMultiByte with no flags: best-fit mappings included, the default character for the rest,
// one per UTF-16 unit. usedDefaultChar (when given) tells whether the default character stood in.
std::string StringToTableCodePage(int codePage, StringView text, bool* usedDefaultChar = nullptr);

// Whether StringToTableCodePage writes a unit of text as bytes that do not read back as that unit (a
// near character or the default character): as WideCharToMultiByte with WC_NO_BEST_FIT_CHARS tells
// by its default-character flag.
bool TableCodePageLosesCharacters(int codePage, StringView text) noexcept;
