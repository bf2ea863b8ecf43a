// The texts of the find and replace dialogs and of the window's Search commands.
#pragma once

namespace SearchDialogTexts {
// Holds the Japanese captions, labels and questions of the search dialogs as constexpr pointers to
// UTF-16 literals, together with script statements that are code and not display text. In the
// captions "&" marks the next letter as the access key. Those letters have to differ among the
// controls shown together, which is why some equal wordings appear twice with different letters.
inline constexpr const char16_t* FindCaption = u"検索";
inline constexpr const char16_t* ReplaceCaption = u"置換";
inline constexpr const char16_t* FindLabel = u"検索する文字列(&F):";
inline constexpr const char16_t* ReplaceLabel = u"置換後の文字列(&P):";
inline constexpr const char16_t* MatchCase = u"大文字と小文字を区別する(&C)";
inline constexpr const char16_t* WholeWord = u"単語のみ検索する(&W)";
inline constexpr const char16_t* Incremental = u"インクリメンタル サーチ(&I)";
inline constexpr const char16_t* Around = u"折り返しあり(&D)";
// Same wording as Around but with U, as SwitchToFind answers to D in the replace dialog.
inline constexpr const char16_t* AroundInReplace = u"折り返しあり(&U)";
inline constexpr const char16_t* CloseWhenDone = u"終了したら閉じる(&L)";
inline constexpr const char16_t* RegEx = u"正規表現(&X)";
inline constexpr const char16_t* Migemo = u"ローマ字検索(&M)";
inline constexpr const char16_t* Fuzzy = u"あいまい検索(&Z)";
inline constexpr const char16_t* SelOnly = u"選択した範囲のみ(&S)";
inline constexpr const char16_t* FindPrev = u"前を検索(&P)";
inline constexpr const char16_t* FindNext = u"次を検索(&N)";
inline constexpr const char16_t* FindAll = u"すべて検索(&A)";
// Shares R with Replace; in the replace dialog the switch is SwitchToFind instead.
inline constexpr const char16_t* SwitchToReplace = u"置換(&R) >>";
inline constexpr const char16_t* Replace = u"置換(&R)";
inline constexpr const char16_t* ReplaceAll = u"すべて置換(&A)";
inline constexpr const char16_t* SwitchToFind = u"<< 検索(&D)";
inline constexpr const char16_t* Close = u"閉じる";

// The find-in-files and replace-in-files dialogs.
inline constexpr const char16_t* FindInFilesCaption = u"ファイルから検索";
inline constexpr const char16_t* ReplaceInFilesCaption = u"ファイルから置換";
// Same wording as FindLabel but with N, because the FindInFiles button takes F.
inline constexpr const char16_t* FindInFilesLabel = u"検索する文字列(&N):";
inline constexpr const char16_t* FindMaskLabel = u"ファイルの種類(&T):";
inline constexpr const char16_t* FindDirLabel = u"検索するフォルダー(&I):";
inline constexpr const char16_t* Recursive = u"サブフォルダーも検索する(&S)";
inline constexpr const char16_t* FileNamesOnly = u"ファイル名のみ表示する(&D)";
inline constexpr const char16_t* Backup = u"バックアップを保存する(&B)";
inline constexpr const char16_t* EncodingLabel = u"エンコード(&E):";
inline constexpr const char16_t* AutoDetect = u"自動選択";
inline constexpr const char16_t* FindInFiles = u"検索(&F)";
// Same wording as ReplaceAll, with R instead of A as its access key.
inline constexpr const char16_t* ReplaceAllInFiles = u"すべて置換(&R)";
inline constexpr const char16_t* FindMaskMenu[] = {u"現在のファイルの種類", u"現在のファイルの拡張子", u"現在のファイル",
                                                   u"最後に使った値", u"固定値"};
// The lone "-" is the menu convention for a separator line. It takes up an index without being a
// choice, so the last entry is at index 4.
inline constexpr const char16_t* FindDirMenu[] = {u"現在のフォルダー", u"最後に使った値", u"固定値", u"-", u"追加..."};
// Warns that the operation cannot be undone and asks whether to go on.
inline constexpr const char16_t* ReplaceInFilesQuestion = u"この操作は元に戻すことができません。続行しますか?";

// The window's questions and recorded statements.
inline constexpr const char16_t* EnableMultiCursor =
    u"マルチ カーソルを有効にする必要があります。マルチ カーソルを有効にしますか?";
// Script source: the names and the closing semicolon have to stay as the script language spells
// them, whatever language the dialogs use.
inline constexpr const char16_t* FindRepeatNext = u"document.selection.FindRepeat(veFindRepeatNext);";
inline constexpr const char16_t* FindRepeatPrevious = u"document.selection.FindRepeat(veFindRepeatPrevious);";
// The word variant adds its flag to the direction with "|" in the same argument.
inline constexpr const char16_t* FindRepeatNextWord = u"document.selection.FindRepeat(veFindRepeatNext | veFindRepeatWord);";
inline constexpr const char16_t* FindRepeatPreviousWord =
    u"document.selection.FindRepeat(veFindRepeatPrevious | veFindRepeatWord);";
inline constexpr const char16_t* HighlightFindOff = u"document.HighlightFind = false;";
} // namespace SearchDialogTexts
