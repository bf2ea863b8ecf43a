// Texts that the File and conversion commands of an editor window show.
#pragma once

namespace FileCommandTexts {
// "%s" is the path, after two line breaks.
inline constexpr char16_t PathNotFound[] = u"指定されたパスが見つかりません。\r\n\r\n";
inline constexpr char16_t RecentPathNotFoundRemove[] = u"指定されたパスが見つかりません。この項目を削除しますか?\r\n\r\n";
inline constexpr char16_t DiscardChanges[] = u"変更を破棄して続行しますか?";
inline constexpr char16_t SaveChangesFormat[] = u"%s への変更を保存しますか?";
inline constexpr char16_t OpenTitle[] = u"開く";
inline constexpr char16_t OpenOkLabel[] = u"開く(&O)";
inline constexpr char16_t InsertTitle[] = u"挿入";
inline constexpr char16_t InsertOkLabel[] = u"挿入(&I)";
inline constexpr char16_t AllFilesFilter[] = u"すべてのファイル (*.*)|*.*";
inline constexpr char16_t Base64InvalidCharacters[] = u"文字列に無効な文字が含まれています。";
inline constexpr char16_t Base64Unrecognised[] = u"認識できない Base64 エンコーディング スキームです。";
inline constexpr char16_t MoreEntries[] = u"さらに多く...(&.)";
} // namespace FileCommandTexts
