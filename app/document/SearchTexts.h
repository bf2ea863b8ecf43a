// The messages of find and replace in the document (%s: the find text escaped as a script string, or a
// count formatted "#,###,##0").
#pragma once

namespace SearchTexts {
inline constexpr const char16_t* SearchedToEnd = u"文末まで検索しました。";
inline constexpr const char16_t* SearchedToStart = u"文頭まで検索しました。";
inline constexpr const char16_t* NotFoundAnywhere = u"すべての文章に %s は見つかりませんでした。";
inline constexpr const char16_t* NotFoundBelow = u"現在位置より下に %s は見つかりませんでした。";
inline constexpr const char16_t* NotFoundAbove = u"現在位置より上に %s は見つかりませんでした。";
inline constexpr const char16_t* NotFoundInSelection = u"選択した範囲に %s は見つかりませんでした。";
inline constexpr const char16_t* FoundCount = u"%s 個、検索されました。";
inline constexpr const char16_t* ReplacedCount = u"%s 個、置換されました。";
inline constexpr const char16_t* NoMisspellingBelow = u"現在位置より下にスペルミスは見つかりませんでした。";
inline constexpr const char16_t* NoMisspellingAbove = u"現在位置より上にスペルミスは見つかりませんでした。";
inline constexpr const char16_t* RegExStopped = u"正規表現 %s の照合に時間がかかりすぎるため、検索を中止しました。";
inline constexpr const char16_t* RegExCancelled = u"正規表現 %s の検索を中止しました。";
inline constexpr const char16_t* SelectRange = u"選択範囲を指定してください。";
} // namespace SearchTexts
