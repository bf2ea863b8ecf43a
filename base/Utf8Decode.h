// The UTF-8 decoder of Utf8ToString with room to spare, for the code-page conversions.
#pragma once

#include "String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Utf8ToString, with room for at least spare more units left in the result's capacity.
String Utf8ToStringWithSpare(std::string_view utf8, size_t spare);

// Utf8ToString into a block of the caller's: the units utf8 decodes to, written to out when out is not
// null and they fit in capacity units (0 when they do not fit). The decoder reads each byte before it
// writes the unit it gives, so out may lie below utf8 in one block when out + units never passes the
// bytes still to be read.
size_t Utf8ToUnits(std::string_view utf8, char16_t* out, size_t capacity);

// Where a piece of at most `chunk` bytes of the n at p starting at i ends so that it decodes as it
// would within the whole: never before a continuation byte whose lead is inside the piece.
size_t Utf8ChunkEnd(const uint8_t* p, size_t n, size_t i, size_t chunk) noexcept;
