// MD5 message digests (RFC 1321) of byte strings.
#pragma once

#include "String.h"

#include <array>
#include <cstdint>
#include <string_view>

std::array<uint8_t, 16> Md5Digest(std::string_view bytes) noexcept;
// The digest as 32 lower-case hexadecimal digits.
String Md5Hex(std::string_view bytes);
