// The user-visible texts of the controls layer.
#pragma once

namespace ControlsText {
constexpr char16_t EncodingLabel[] = u"エンコード(&E):";
constexpr char16_t LineEndingLabel[] = u"改行コード(&L):";
constexpr char16_t ReadOnlyLabel[] = u"読み取り専用(&R)";
constexpr char16_t CloseHint[] = u"閉じる|";
} // namespace ControlsText
