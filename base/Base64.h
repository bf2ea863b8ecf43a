// Base64 with the standard alphabet ("A"-"Z", "a"-"z", digits, "+", "/") and "=" padding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Four letters for every three bytes, the last group padded with "="; no line breaks.
std::string EncodeBase64(std::string_view bytes);

// The value (0 to 63) of a Base64 letter; -1 for any other character, "=" included.
int Base64Value(char c) noexcept;

// The bytes of Base64 text, with or without its "=" padding; nothing for a text holding any other
// character (a blank, a NUL) or a length no Base64 text has. Looks each letter up in a table: frames and
// documents of several megabytes go through it.
std::optional<std::string> DecodeBase64(std::string_view text);
