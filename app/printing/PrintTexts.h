// The user-visible texts of printing, its dialog, its preview and its progress window.
#pragma once

namespace PrintTexts {

inline constexpr const char16_t* UnknownPrinter = u"不明";
inline constexpr const char16_t* Rendering = u"処理中...";
inline constexpr const char16_t* Printing = u"印刷中...";
inline constexpr const char16_t* Cancel = u"キャンセル";
inline constexpr const char16_t* ProgramCaption = u"Vesk";
inline constexpr const char16_t* DefaultFontFace = u"ＭＳ ゴシック";
inline constexpr const char16_t* Portrait = u"縦";
inline constexpr const char16_t* Landscape = u"横";
inline constexpr const char16_t* DefaultHeader = u"&f";
inline constexpr const char16_t* DefaultFooter = u"&p/&a ページ";
// Our own messages for the failures the dialog reports.
inline constexpr const char16_t* NoPrinter = u"プリンターがインストールされていません。";
inline constexpr const char16_t* PrintFailed = u"印刷できませんでした。";

} // namespace PrintTexts
