// The UTF-8 decoder of Utf8ToString with room to spare, for the code-page conversions.
#pragma once

#include "String.h"

#include <cstddef>
#include <string_view>

// Utf8ToString, with room for at least spare more units left in the result's capacity.
String Utf8ToStringWithSpare(std::string_view utf8, size_t spare);
