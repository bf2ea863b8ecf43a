// The character classes and kana mappings of the fuzzy search, and the full-width and hiragana forms
// that LCMapStringW gives, from generated tables (no system call per character).
#pragma once

#include "engine/text/CharProperties.h"

#include <cstdint>

namespace Fuzzy {

constexpr char32_t JoinerChar = 0x200D;

// Blanks other than line breaks (CR and LF are not members).
bool IsSpace(char16_t c) noexcept;
// ASCII letters, digits and '_' only.
inline bool IsWordChar(char16_t c) noexcept
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}
inline bool IsVoicedMark(char16_t c) noexcept { return (c >= 0x3099 && c <= 0x309C) || c == 0xFF9E || c == 0xFF9F; }
bool IsHalfWidth(char16_t c) noexcept;
inline bool IsKatakana(char16_t c) noexcept { return (c >= 0x30A1 && c <= 0x30F6) || c == 0x30FD || c == 0x30FE; }
// U+DB40 and U+DD00-U+DDEF as lone units, and U+E0100-U+E01EF.
inline bool IsVariationSelector(char32_t c) noexcept
{
    return c == 0xDB40 || (c >= 0xDD00 && c <= 0xDDEF) || (c >= 0xE0100 && c <= 0xE01EF);
}
inline bool IsEmojiComponent(char32_t c) noexcept { return IsInertEmojiPart(c) || IsSkinToneModifier(c); }
// Emoji that are passed over after a zero-width joiner.
bool InEmojiTable(char32_t c) noexcept;

// A voiced or semi-voiced kana to its plain kana; every other unit to itself.
char16_t RemoveVoicedMark(char16_t c) noexcept;
// A small kana to its large kana; every other unit to itself.
char16_t SmallKanaToLarge(char16_t c) noexcept;
// LCMapStringW (LCMAP_FULLWIDTH) of one unit.
char16_t FullWidth(char16_t c) noexcept;
// LCMapStringW (LCMAP_FULLWIDTH) of the pair (c, next) when it gives one character, else 0.
char16_t FullWidthJoin(char16_t c, char16_t next) noexcept;
// LCMapStringW (LCMAP_HIRAGANA) of one unit.
char16_t Hiragana(char16_t c) noexcept;


// The unit at i is the second half of a surrogate pair, or begins a variation selector, an emoji
// component, a joiner or a table emoji after a joiner: a match never starts or ends inside such a run.
bool IsIgnorableAt(const char16_t* text, int i) noexcept;

} // namespace Fuzzy
