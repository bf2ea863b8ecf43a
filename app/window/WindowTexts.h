// Texts that the editor window shows to the user.
#pragma once

// The window caption while a macro is being recorded in the window.
inline constexpr const char16_t* RecordingCaption = u"記録中";
// Follows the document's name in the window caption while a macro runs in the window.
inline constexpr const char16_t* MacroRunningCaption = u" (マクロ実行中)";
// The product name after " - " in window captions.
inline constexpr const char16_t* ProductName = u"Vesk";

// The caption and hint of the line-number interval action; %d is the absolute interval.
inline constexpr const char16_t* LineNumbersIntervalCaptionFormat = u"%d 行ごとに表示(&I)";
inline constexpr const char16_t* LineNumbersIntervalHintFormat = u"行番号を %d 行ごとに表示|行番号を %d 行ごとに表示します。";

// The hint of a mode's action; both %s are the mode's caption.
inline constexpr const char16_t* ModeActionHintFormat = u"%s で編集|ファイルを %s で編集します。";

// Width samples of the status-bar panels 1 to 7 (the mode name, caret position, selection, encoding,
// line ending, overwrite and read-only marks).
inline constexpr const char16_t* StatusWidthSampleMode = u"Text";
// The long hints of the dictionary and suggestion actions (after "name|").
inline constexpr const char16_t* DictActionHint = u"スペルチェックにこの辞書を選択します。";
inline constexpr const char16_t* SuggestActionHint = u"スペルチェックの提案を選択します。";
inline constexpr const char16_t* StatusWidthSamplePosition = u"999 行, 999 列";
inline constexpr const char16_t* StatusWidthSampleSelection = u"9999 文字 (9999 行) 選択";
inline constexpr const char16_t* StatusWidthSampleEncoding = u"UTF-8 (BOM無し)";
inline constexpr const char16_t* StatusWidthSampleLineEnding = u"CR+LF (Windows)";
inline constexpr const char16_t* StatusWidthSampleOverwrite = u"上書";
inline constexpr const char16_t* StatusWidthSampleReadOnly = u"書禁";

// The warning when a spelling dictionary file is missing; %s is its full path.
inline constexpr const char16_t* HelpPageFailedFormat = u"ヘルプを開けませんでした。\r\n\r\n%s";
inline constexpr const char16_t* DictionaryMissingFormat = u"指定されたパスが見つかりません。\r\n\r\n%s";

// A tool refused before it ran because a $(...) value cannot go to the command interpreter as data:
// the reference, the reason for its character, then the command as the tool names it.
inline constexpr const char16_t* ToolValueRefusedFormat =
    u"%s の値をコマンド インタープリター (cmd.exe) に安全に渡せないため、このコマンドを実行しませんでした。\r\n%s\r\n\r\n%s";
inline constexpr const char16_t* ToolValueHoldsPercent =
    u"値に「%」が含まれています。cmd.exe は引用符の中でも %名前% を環境変数の値に置き換えます。";
inline constexpr const char16_t* ToolValueHoldsQuote =
    u"値に二重引用符 (\") が含まれています。cmd.exe では値を囲む引用符がそこで閉じ、残りがコマンドとして読まれます。";
inline constexpr const char16_t* ToolValueHoldsLineBreak =
    u"値に改行が含まれています。cmd.exe では改行の後ろが別のコマンドになります。";
inline constexpr const char16_t* ToolValueHoldsNul = u"値に NUL 文字が含まれています。コマンド ラインはそこで途切れます。";
