// User-visible texts of the document form.
#pragma once

namespace DocumentTexts {

// The built-in name of an untitled document.
inline constexpr const char16_t* Untitled = u"無題";
// The close query (%s: the file name without its folder, or the untitled name).
inline constexpr const char16_t* SaveChanges = u"%s への変更を保存しますか?";
// Status bar: caret position, box and stream selections, overwrite and read-only marks.
inline constexpr const char16_t* LineColumn = u"%d 行, %d 列";
inline constexpr const char16_t* BoxSelection = u"%d 列 (%d 行) 選択";
inline constexpr const char16_t* StreamSelection = u"%d 文字 (%d 行) 選択";
inline constexpr const char16_t* Overwrite = u"上書";
inline constexpr const char16_t* ReadOnly = u"書禁";

} // namespace DocumentTexts
