// The customisation dialogs' own texts.
#pragma once

namespace CustomTexts {
inline constexpr const char16_t* Separator = u"区切り";
inline constexpr const char16_t* KeyMapCaption = u"キーボード マップ";
} // namespace CustomTexts
