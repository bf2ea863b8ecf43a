// The character class of every UTF-16 unit: how plain text splits into runs for highlighting, links,
// spelling and word boundaries.
#pragma once

#include <array>
#include <cstdint>

// 1 ASCII letters and '_', 2 ASCII digits, 3 other printable ASCII, 4 half-width katakana,
// 5 half-width CJK punctuation, 6 full-width Latin letters, 7 full-width digits, 8 symbols and
// punctuation, 9 hiragana, 10 katakana, 11 ideographs (with the high surrogates of the ideograph
// planes), 12 space, 13 ideographic space, 14 tab, 15 letters of other scripts, 16 Hangul
// syllables, 17 control characters, 255 everything else.
extern const std::array<uint8_t, 65536> CharClassTable;

inline uint8_t GetCharClass(char16_t c) noexcept { return CharClassTable[c]; }
