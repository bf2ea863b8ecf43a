// The texts of the fuzzy-options and go-to-line dialogs.
#pragma once

namespace FindDialogTexts {
// Holds the Japanese captions and labels as constants that are used by index where they form a
// list.
inline constexpr const char16_t* FuzzyCaption = u"あいまい検索のオプション";
// The order must match FuzzyDialogBits, since a box's index selects its bit.
inline constexpr const char16_t* FuzzyChecks[9] = {
    u"濁点、半濁点を無視する(&C)", u"全角、半角を区別しない(&W)", u"ひらがな、カタカナを区別しない(&T)",
    u"仮名の大小を区別しない(&K)", u"異体字セレクタを無視する(&V)", u"絵文字シーケンスを無視する(&E)",
    u"空白文字を無視する(&S)",     u"改行文字を無視する(&N)",     u"類似する文字列に一致する(&M)"};
inline constexpr const char16_t* FuzzyPercent = u"類似度(&P):";
// Indexes 0 to 3 stand for 66, 75, 80 and 83 in FuzzyOptionsFromDialog.
inline constexpr const char16_t* FuzzyPercentItems[4] = {u"2/3 (66%)", u"3/4 (75%)", u"4/5 (80%)", u"5/6 (83%)"};
inline constexpr const char16_t* FuzzyMaxEditDistance = u"最大編集距離(&D):";
inline constexpr const char16_t* GoToLineCaption = u"行へ移動";
inline constexpr const char16_t* LineNumber = u"行番号(&N):";
inline constexpr const char16_t* Ok = u"OK";
inline constexpr const char16_t* Cancel = u"キャンセル";
} // namespace FindDialogTexts
