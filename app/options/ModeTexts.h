// The mode dialogs' texts: captions, labels, questions and file filters.
#pragma once

namespace ModeTexts {

// The texts are pointers to string literals with static storage, so users need not copy or free
// them, and inline gives the whole program one definition of each. A text with %s takes exactly
// one string argument. The letter after & is the access key and should stay unique within its
// dialog: delete uses L here because D belongs to the move-down button.
inline constexpr const char16_t* CustomizeCaption = u"編集モードの設定";
inline constexpr const char16_t* ModeColumn = u"編集モード";
inline constexpr const char16_t* NewButton = u"新規作成(&N)";
inline constexpr const char16_t* DeleteButton = u"削除(&L)";
inline constexpr const char16_t* CopyButton = u"コピー(&C)";
inline constexpr const char16_t* MoveUpButton = u"上へ(&U)";
inline constexpr const char16_t* MoveDownButton = u"下へ(&D)";
inline constexpr const char16_t* PropertiesButton = u"プロパティ(&P)";
inline constexpr const char16_t* ResetButton = u"リセット(&R)";
inline constexpr const char16_t* SelectButton = u"選択";
inline constexpr const char16_t* CloseButton = u"閉じる";
inline constexpr const char16_t* DuplicateName = u"同じ名前の編集モードが既に存在します。別の名前を付けてください。";
inline constexpr const char16_t* InvalidName = u"この名前は編集モードの名前に使用できません。";
inline constexpr const char16_t* RenameFailedFormat = u"\"%s\" の名前を変更できませんでした。設定ファイルに書き込めません。";
inline constexpr const char16_t* InUseFormat = u"\"%s\" は現在使用されています。";
inline constexpr const char16_t* DeleteFormat = u"\"%s\" を削除してもよろしいですか?";
inline constexpr const char16_t* ResetAllQuestion = u"すべての項目をリセットしてもよろしいですか?";

inline constexpr const char16_t* PropertiesFormat = u"\"%s\" のプロパティ";
inline constexpr const char16_t* KeywordsPage = u"強調";
inline constexpr const char16_t* SyntaxPage = u"構文";
inline constexpr const char16_t* FileTypesPage = u"ファイルの種類";
inline constexpr const char16_t* KeywordColumn = u"強調文字列";
inline constexpr const char16_t* ExtensionColumn = u"関連付けられた拡張子";
inline constexpr const char16_t* NewKeyword = u"新しい強調文字列";
inline constexpr const char16_t* NewExtension = u"新しい拡張子";
inline constexpr const char16_t* Add = u"追加(&A)";
inline constexpr const char16_t* Delete = u"削除(&D)";
inline constexpr const char16_t* Import = u"インポート(&P)...";
inline constexpr const char16_t* Export = u"エクスポート(&X)...";
// The wording ties the buttons to their effect: Yes replaces the current items and No adds to
// them, so the question needs a Yes and a No button.
inline constexpr const char16_t* OverwriteQuestion =
    u"現在の項目を上書きしますか?\r\n上書きする場合は [はい] を、追加する場合は [いいえ] を選択してください。";
// Description and pattern alternate, separated by bars. This filter and the save filter share
// their first two entries in the same order, so filter 1 is *.vsy and filter 2 is *.csv in both;
// the save filter adds *.* as its third.
inline constexpr const char16_t* OpenFilter = u"構文ファイル (*.vsy)|*.vsy|CSV ファイル (*.csv)|*.csv";
inline constexpr const char16_t* SaveFilter =
    u"構文ファイル (*.vsy)|*.vsy|CSV ファイル (*.csv)|*.csv|すべてのファイル (*.*)|*.*";
inline constexpr const char16_t* ReadFailedFormat = u"\"%s\" を読み込めませんでした。";
inline constexpr const char16_t* WriteFailedFormat = u"\"%s\" に書き込めませんでした。";

inline constexpr const char16_t* ResetCaption = u"リセット";
inline constexpr const char16_t* ResetToDefault = u"既定にリセット(&R)";
inline constexpr const char16_t* CopyFromOther = u"他の編集モードからコピー(&C)";

} // namespace ModeTexts
