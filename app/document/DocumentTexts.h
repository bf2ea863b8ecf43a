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
// Progress of long operations (%s: counts formatted "#,###,##0").
inline constexpr const char16_t* MoveTitle = u"移動中";
inline constexpr const char16_t* MoveMessage = u"%s / %s 個のカーソルを移動中。";
inline constexpr const char16_t* RedoTitle = u"やり直しています";
inline constexpr const char16_t* UndoTitle = u"元に戻しています";
inline constexpr const char16_t* BatchTitle = u"処理中";
inline constexpr const char16_t* RedoMessage = u"%s / %s 個の項目をやり直しています。";
inline constexpr const char16_t* UndoMessage = u"%s / %s 個の項目を元に戻しています。";
inline constexpr const char16_t* BatchMessage = u"%s / %s 個のカーソルを処理中。";
inline constexpr const char16_t* ReplaceTitle = u"置換中";
inline constexpr const char16_t* SearchTitle = u"検索中";
inline constexpr const char16_t* SearchPosition = u"%s / %s 文字目を検索中。";
inline constexpr const char16_t* SearchFound = u"%s 個、見つかりました。";
inline constexpr const char16_t* Cancel = u"キャンセル";

} // namespace DocumentTexts
