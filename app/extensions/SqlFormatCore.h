// What the SQL-format command computes without the formatter library: the 52-byte options record the
// library reads, the text in the ANSI code page (refused when a character would be lost), and the
// re-casing of the formatted text.
#pragma once

#include "base/String.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

inline constexpr size_t SqlOptionsRecordSize = 52;
inline constexpr size_t SqlIndentFieldSize = 36; // text and its terminating zero

// Indent in the code page, cut at a character boundary to at most 35 bytes and zero-terminated, then
// the two line-break values and eight zero bytes.
std::array<uint8_t, SqlOptionsRecordSize> MakeSqlOptionsRecord(StringView indent, int32_t lineBreakColumn,
                                                               int32_t lineBreakByte, int codePage);

// The text in the code page; false when a character of it has no place there (out is then empty).
bool SqlTextToCodePage(StringView text, int codePage, std::string& out);

// Re-casing: 0 none, 1 keywords upper, 2 keywords lower, 3 every word upper, 4 every word lower.
// Words are runs of 0-9, A-Z, a-z and "_"; words inside quotes and comments keep their case.
// isKeyword gets the word in upper case.
String RecaseSql(StringView text, int capitalization, const std::function<bool(const String& upper)>& isKeyword);
