// User-visible texts of the document form.
#pragma once

namespace DocumentTexts {

// The built-in name of an untitled document.
inline constexpr const char16_t* Untitled = u"無題";
// The title of the Save As dialog.
inline constexpr const char16_t* SaveAsTitle = u"名前を付けて保存";
// The close query (%s: the file name without its folder, or the untitled name).
inline constexpr const char16_t* SaveChanges = u"%s への変更を保存しますか?";
// Status bar: caret position, box and stream selections, overwrite and read-only marks.
inline constexpr const char16_t* LineColumn = u"%d 行, %d 列";
inline constexpr const char16_t* BoxSelection = u"%d 列 (%d 行) 選択";
inline constexpr const char16_t* StreamSelection = u"%d 文字 (%d 行) 選択";
inline constexpr const char16_t* Overwrite = u"上書";
inline constexpr const char16_t* ReadOnly = u"書禁";
// Progress of long operations (%s: counts formatted "#,###,##0").
inline constexpr const char16_t* MoveTitle = u"移動中";
inline constexpr const char16_t* MoveMessage = u"%s / %s 個のカーソルを移動中。";
inline constexpr const char16_t* RedoTitle = u"やり直しています";
inline constexpr const char16_t* UndoTitle = u"元に戻しています";
inline constexpr const char16_t* BatchTitle = u"処理中";
// A cancelled operation being put back as it was (its Cancel disabled meanwhile).
inline constexpr const char16_t* TakeBackTitle = u"キャンセルしています";
inline constexpr const char16_t* RedoMessage = u"%s / %s 個の項目をやり直しています。";
inline constexpr const char16_t* UndoMessage = u"%s / %s 個の項目を元に戻しています。";
inline constexpr const char16_t* BatchMessage = u"%s / %s 個のカーソルを処理中。";
inline constexpr const char16_t* PassMessage = u"%s / %s 文字を処理中。";
inline constexpr const char16_t* ReplaceTitle = u"置換中";
inline constexpr const char16_t* SearchTitle = u"検索中";
inline constexpr const char16_t* SearchPosition = u"%s / %s 文字目を検索中。";
inline constexpr const char16_t* SearchFound = u"%s 個、見つかりました。";
inline constexpr const char16_t* Cancel = u"キャンセル";
// Opening, saving and reloading files (%s: the path concerned).
inline constexpr const char16_t* NotText = u"指定したエンコードで変換できない文字が含まれています。編集を続行して保存するとファイルの中身が破壊されます。\r\n\r\n%s";
inline constexpr const char16_t* CannotAccess = u"プロセスはファイルにアクセスできません。\r\n\r\n%s";
inline constexpr const char16_t* NullsReplaced = u"ファイルに含まれていた NULL 文字は、スペースに変換して開きます。\r\n\r\n%s";
inline constexpr const char16_t* Loading = u"読み込み中...";
inline constexpr const char16_t* Parsing = u"構文解析中...";
inline constexpr const char16_t* CannotCreateFolder = u"フォルダーを作成できませんでした。\r\n\r\n%s";
inline constexpr const char16_t* CannotBackup = u"バックアップを作成できませんでした。\r\n\r\n%s";
inline constexpr const char16_t* LosesCharacters = u"この文書は、保存用に選択されたエンコードで保存すると失われてしまう Unicode 形式の文字を含んでいます。\r\nUnicode の情報を保存するには、下の [いいえ] をクリックし、[名前を付けて保存] を選択し、[エンコード] から Unicode の 1 つを選択してください。\r\n続行しますか?\r\n\r\n%s";
inline constexpr const char16_t* WriteFailed = u"%s\r\n\r\n%s";
inline constexpr const char16_t* FileChanged = u"外部でファイルが変更されています。読み直しますか?\r\n\r\n%s";
// The same for a document with unsaved changes (its default answer is No).
inline constexpr const char16_t* FileChangedModified =
    u"外部でファイルが変更されています。読み直しますか?\r\n読み直すと、保存していない変更は失われます。\r\n\r\n%s";
// Why a file could not be read (%s: the path; the size and the limit formatted "#,###,##0").
inline constexpr const char16_t* FileLocked = u"ファイルは別のプログラムが使用中のため、開けません。\r\n\r\n%s";
inline constexpr const char16_t* FileAccessDenied = u"ファイルへのアクセスが拒否されたため、開けません。\r\n\r\n%s";
inline constexpr const char16_t* FileTooLarge =
    u"ファイルが大きすぎるため、開けません。\r\nファイルのサイズ: %s バイト\r\n開けるサイズの上限: %s\r\n\r\n%s";
inline constexpr const char16_t* FileTooLargeForMemory =
    u"ファイルが大きすぎるため、メモリに読み込めません。\r\nファイルのサイズ: %s バイト\r\n\r\n%s";
inline constexpr const char16_t* LimitInBytes = u"%s バイト";
inline constexpr const char16_t* LimitInCharacters = u"%s 文字";
// A read that failed after the file was opened (%s: the system's reason, the path).
inline constexpr const char16_t* ReadFailed = u"ファイルを読み込めませんでした。\r\n%s\r\n\r\n%s";
// Breaks of more than one kind in a file read (%s: the line ending a save writes, the path).
inline constexpr const char16_t* MixedLineEndings =
    u"ファイルには種類の異なる改行 (CR+LF、LF、CR) が混在しています。保存すると、すべての改行が %s になります。\r\n\r\n%s";
// Bytes that do not decode cleanly in the encoding used: told once at opening, asked again before a
// save in that encoding writes the text in their place.
inline constexpr const char16_t* Undecodable = u"ファイルに、指定したエンコードで正しく変換できないバイトが含まれています。同じエンコードで保存すると、それらのバイトは変換後の文字で置き換えられます。\r\n\r\n%s";
inline constexpr const char16_t* UndecodableSave = u"この文書は、開いたときに正しく変換できなかったバイトを含んでいます。同じエンコードで保存すると、それらのバイトは失われてしまいます。\r\n元のバイトを残すには、下の [いいえ] をクリックしてください。\r\n続行しますか?\r\n\r\n%s";
// Saving over a file another program changed since the document last read or wrote it.
inline constexpr const char16_t* OverwriteChanged = u"外部でファイルが変更されています。上書きしますか?\r\n\r\n%s";
// A backup that could not be made (%s: the backup's name, or the folder that could not be created).
inline constexpr const char16_t* SaveWithoutBackup = u"バックアップを作成できませんでした。バックアップなしで保存しますか?\r\n\r\n%s";
// Status bar: an auto-save that did not get written (%s: the reason); it is tried again later.
inline constexpr const char16_t* AutoSaveFailed = u"自動保存できませんでした: %s";

// Find and replace in files (%s: counts formatted "#,###,##0", or a file name).
inline constexpr const char16_t* FindInFilesSummary = u"%s 個の一致が %s 個のファイルから見つかりました。";
inline constexpr const char16_t* ReplaceInFilesSummary = u"%s 個が %s 個のファイルから置換されました。";
// After the summary: the files in which the regular expression gave up (%s: their number).
inline constexpr const char16_t* FindInFilesStopped = u"%s 個のファイルは検索を中止しました。";
inline constexpr const char16_t* ReplaceInFilesStopped = u"%s 個のファイルは置換を中止しました。";
// The box at the end of such a replace (%s: the files' lines, one a line, then MoreFiles when cut).
inline constexpr const char16_t* ReplaceStoppedFiles =
    u"正規表現の照合に時間がかかりすぎるため、次のファイルは置換を中止し、変更しませんでした。\r\n\r\n%s";
inline constexpr const char16_t* MoreFiles = u"ほか %s 個のファイル";
inline constexpr const char16_t* CountingFiles = u"指定したフォルダー内のファイルを数えています...";
inline constexpr const char16_t* FilesSearched = u"%s / %s を検索中。";
inline constexpr const char16_t* FileAccessFailed = u"プロセスはファイルにアクセスできません。\r\n\r\n%s";
inline constexpr const char16_t* ReplaceWouldLoseCharacters =
    u"置換後の文字列には、このファイルのエンコードで保存すると失われてしまう文字が含まれるため、ファイルは変更されませんでした。\r\n\r\n%s";
inline constexpr const char16_t* ReplaceWouldLoseBytes =
    u"このファイルには、エンコードで正しく変換できないバイトが含まれ、保存するとそれらのバイトが失われてしまうため、ファイルは変更されませんでした。\r\n\r\n%s";
inline constexpr const char16_t* OutOfMemory = u"メモリ リソースが不足しているため、この操作を完了できません。";
} // namespace DocumentTexts
