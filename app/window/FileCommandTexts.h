// Texts that the File and conversion commands of an editor window show.
#pragma once

namespace FileCommandTexts {
// The path-not-found, remove-the-entry and discard questions are the shell's (ShellTexts.h), the
// save question the document form's (DocumentRules.h).
inline constexpr char16_t OpenTitle[] = u"開く";
inline constexpr char16_t OpenOkLabel[] = u"開く(&O)";
inline constexpr char16_t InsertTitle[] = u"挿入";
inline constexpr char16_t InsertOkLabel[] = u"挿入(&I)";
inline constexpr char16_t AllFilesFilter[] = u"すべてのファイル (*.*)|*.*";
inline constexpr char16_t Base64InvalidCharacters[] = u"文字列に無効な文字が含まれています。";
inline constexpr char16_t Base64Unrecognised[] = u"認識できない Base64 エンコーディング スキームです。";
inline constexpr char16_t MoreEntries[] = u"さらに多く...(&.)";
} // namespace FileCommandTexts
