// The two emoji properties of the Unicode emoji data that the width cache and the run cutter share.
#pragma once

#include "engine/text/CharProperties.h"

// The zero width joiner, which joins emoji into one picture.
constexpr char32_t ZWJ = 0x200D;

// Emoji_Presentation: shown as an emoji without a variation selector.
bool IsEmojiPresentation(char32_t cp) noexcept;
// Emoji, from U+203C upwards: the number sign, the asterisk, the digits, U+00A9 and U+00AE (text by
// default, emoji only with a selector or keycap) never count.
bool HasEmojiProperty(char32_t cp) noexcept;
// Emoji_Modifier_Base: takes a skin-tone modifier.
bool IsEmojiModifierBase(char32_t cp) noexcept;
