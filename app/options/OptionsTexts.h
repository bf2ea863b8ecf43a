// The options dialog's texts: captions, list entries, questions and labels.
#pragma once

namespace OptionsTexts {

inline constexpr const char16_t* Caption = u"オプション";
inline constexpr const char16_t* Ok = u"OK";
inline constexpr const char16_t* Cancel = u"キャンセル";
inline constexpr const char16_t* Product = u"Vesk";

// The pages in tree order.
inline constexpr const char16_t* PageCaptions[13] = {
    u"基本", u"タブ/インデント", u"表示", u"DirectWrite", u"記号", u"スクロール", u"タブ",
    u"ウィンドウ", u"キーボード", u"スペル チェック", u"自動保存", u"履歴", u"整形"};
// Parallel to PageCaptions: the same index means the same page in both, so entry 8 is u"キーボード"
// there and KeyboardTabSheet here. Insert, move or remove a page in both arrays together. With
// fewer than 13 texts the code still compiles and the last entries are null pointers.
inline constexpr const char16_t* PageNames[13] = {
    u"GeneralTabSheet", u"IndentTabSheet", u"DisplayTabSheet", u"DirectWriteTabSheet", u"MarksTabSheet",
    u"ScrollTabSheet", u"TabTabSheet", u"WindowTabSheet", u"KeyboardTabSheet", u"SpellingTabSheet",
    u"AutoSaveTabSheet", u"HistoryTabSheet", u"FormatTabSheet"};

inline constexpr const char16_t* CheckFileChangedItems[4] = {
    u"何もしない", u"読み直すかどうか選択する", u"更新していなければ読み直す", u"外部から書き込みを禁止する"};
inline constexpr const char16_t* DarkModeLight = u"ライト";
inline constexpr const char16_t* DarkModeDark = u"ダーク";
inline constexpr const char16_t* DarkModeMica = u"マイカ";
inline constexpr const char16_t* DarkModeMicaAlt = u"淡いマイカ";
inline constexpr const char16_t* DarkModeAcrylic = u"アクリル";
inline constexpr const char16_t* DarkModeSystem = u"システム設定を使用する";
inline constexpr const char16_t* DarkModeRestartLabel = u"アプリのテーマ (再起動が必要):";
inline constexpr const char16_t* DarkModeLabel = u"アプリのテーマ:";
// Why the application theme cannot be chosen on this system.
inline constexpr const char16_t* DarkModeNeedsWindows10 = u"Windows 10 1809 以降が必要です";
inline constexpr const char16_t* DarkModeNotOnThisSystem = u"このシステムでは使えません";
inline constexpr const char16_t* LineNumbersAbsolute = u"絶対値";
inline constexpr const char16_t* LineNumbersRelative = u"相対値";
// Starts with a space because it is the tail of a phrase: put after the number 10 it reads "10
// 行ごと".
inline constexpr const char16_t* LineNumbersEvery = u" 行ごと";

// The theme and colour page.
inline constexpr const char16_t* ColorCustom = u"カスタム";
inline constexpr const char16_t* ColorDefault = u"標準";
inline constexpr const char16_t* ColorTransparent = u"透明";
// In DisplaySamplePlan style bit 8 draws a wave under ordinary elements but makes Selection and
// MultiSelection opaque, hence two captions for one bit. Both use the access key Z.
inline constexpr const char16_t* StrikeOutWavy = u"波線(&Z)";
inline constexpr const char16_t* StrikeOutOpaque = u"不透明(&Z)";
inline constexpr const char16_t* ModifiedThemeFormat = u"%s (変更)";
// The arguments are a text and then an integer, in that order: "Dark" and 2 give "Dark (2)".
inline constexpr const char16_t* UniqueThemeFormat = u"%s (%d)";
inline constexpr const char16_t* DeleteThemeFormat = u"\"%s\" を削除してもよろしいですか?";
inline constexpr const char16_t* ResetThemesQuestion = u"すべてのテーマをリセットしてもよろしいですか?";
inline constexpr const char16_t* InvalidThemeName = u"このテーマ名は使用できません。";
inline constexpr const char16_t* WindowsClassic = u"Windows Classic";
// Pairs of description and pattern separated by bars, here two pairs. The pattern in parentheses
// is only shown; the one after the bar does the filtering.
inline constexpr const char16_t* ThemeFilter = u"テーマ ファイル (*.vetheme)|*.vetheme|すべてのファイル (*.*)|*.*";
// A new picture type has to be added twice, in the shown description and in the pattern after the
// bar.
inline constexpr const char16_t* PictureFilter =
    u"画像ファイル (*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.webp)|*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.webp|すべてのファイル (*.*)|*.*";

// The keyboard page.
inline constexpr const char16_t* AssignedFormat = u"現在の割り当て: %s";
inline constexpr const char16_t* FirstKeyOfChord = u"[最初のキー]";
inline constexpr const char16_t* Unassigned = u"[未定義]";
// The letter after & is the access key; A, D and R differ so that the three captions can be used
// side by side.
inline constexpr const char16_t* AssignCaption = u"割り当て(&A)";
inline constexpr const char16_t* DeleteCaption = u"削除(&D)";
inline constexpr const char16_t* ResetCaption = u"リセット(&R)";
inline constexpr const char16_t* ResetKeysQuestion = u"キーボード マップは既定値にリセットされます。続行しますか?";
inline constexpr const char16_t* ImportKeysQuestion = u"キーボード マップは上書きされます。続行しますか?";
inline constexpr const char16_t* KeyMapFilter = u"キーボード マップ ファイル (*.vky)|*.vky|すべてのファイル (*.*)|*.*";

// The small dialogs.
inline constexpr const char16_t* SampleText = u"Aaあぁアァ亜宇";
// Puts characters that are easily confused next to each other, such as I, l and 1 or O, o and 0,
// so that a font can be judged for code.
inline constexpr const char16_t* SampleTextCode = u"ij = I::oO(0xB81l);";

} // namespace OptionsTexts
