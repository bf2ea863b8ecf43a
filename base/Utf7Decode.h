// UTF-7 to UTF-16 as MultiByteToWideChar reads code page 65000, invalid bytes included, and in pieces.
#pragma once

#include "String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// What the decoder carries from one byte to the next outside a base64 run: the bits of a unit a run
// left unfinished when a byte of 0x80 or above broke it off. A later run goes on from them; a run
// ended by '-' or by any other byte below 0x80 drops them.
struct TUtf7State {
    uint32_t Bits = 0; // the low Pending bits count
    uint8_t Pending = 0;
    bool operator==(const TUtf7State&) const = default;
};

// The units bytes decode to, written to out unless it is null (then only counted): bytes below 0x80
// and outside a run, and every byte of 0x80 or above, stand for themselves; "+-" is '+'; '+' opens a
// run of base64 letters giving 16 bits a unit, which '-' (dropped) or any byte that is not a letter
// ends. state: in, what the bytes before these left; out, what these leave. Never more units than
// bytes, each written after the bytes it comes from were read and never further into out than the
// first of them lies into bytes.
size_t Utf7ToUnits(std::string_view bytes, char16_t* out, TUtf7State& state) noexcept;

// Where a piece of UTF-7 meant to end at `at` (0 < at < n) may end so that the next starts outside a
// run: just after a byte below 0x80 that neither is a base64 letter nor '-', which ends any run and
// is then read for itself; n when there is none. What the next piece starts from is then only the
// state the earlier bytes leave.
size_t Utf7PieceEnd(const uint8_t* p, size_t n, size_t at) noexcept;
