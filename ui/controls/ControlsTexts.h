// The user-visible texts of the controls layer.
#pragma once

namespace ControlsText {
constexpr char16_t EncodingLabel[] = u"エンコード(&E):";
constexpr char16_t LineEndingLabel[] = u"改行コード(&L):";
constexpr char16_t ReadOnlyLabel[] = u"読み取り専用(&R)";
constexpr char16_t CloseHint[] = u"閉じる|";
} // namespace ControlsText

// The list views' built-in edit menu.
namespace ListViewText {
constexpr char16_t Cut[] = u"切り取り(&T)";
constexpr char16_t Copy[] = u"コピー(&C)";
constexpr char16_t Paste[] = u"貼り付け(&P)";
constexpr char16_t Delete[] = u"削除(&L)";
constexpr char16_t Rename[] = u"名前の変更(&R)";
constexpr char16_t SelectAll[] = u"すべて選択(&A)";
constexpr char16_t MoveUp[] = u"上へ(&U)";
constexpr char16_t MoveDown[] = u"下へ(&D)";
constexpr char16_t MoveToTop[] = u"一番上へ(&O)";
constexpr char16_t MoveToBottom[] = u"一番下へ(&B)";
constexpr char16_t Import[] = u"インポート(&I)...";
constexpr char16_t Export[] = u"エクスポート(&E)...";
} // namespace ListViewText
