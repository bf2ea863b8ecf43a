// The loader's own UTF-8 decoder for well-formed text: one pass checks a piece and counts its units,
// a second writes them, sixteen ASCII bytes at a time. The platform's converter (MultiByteToWideChar
// under Windows, a byte at a time under Wine) is left for pieces with flaws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Whether bytes are well-formed UTF-8 (as IsCleanUtf8 judges them); when they are, units gets the
// number of UTF-16 units they decode to.
bool CountCleanUtf8(std::string_view bytes, size_t& units) noexcept;

// Decodes bytes that CountCleanUtf8 accepted into out and returns the units written. Every byte is
// read before the unit it gives is written, and nothing is written past the text's own units, so out
// may lie below bytes in one block when the whole text ends at or below where the bytes begin.
size_t DecodeCleanUtf8(std::string_view bytes, char16_t* out) noexcept;

// Whether every byte is below 0x80 (text that Shift-JIS and UTF-8 both read as one unit a byte),
// sixteen bytes at a time.
bool IsAsciiBytes(std::string_view bytes) noexcept;

// The first byte equal to b in [p, end), or end: sixteen bytes at a time, without the C runtime
// (whose memchr Wine runs a byte at a time).
const char* FindByte(const char* p, const char* end, char b) noexcept;
