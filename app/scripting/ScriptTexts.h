// The user-visible texts of macro runs.
#pragma once

// A "#include" nested deeper than the header pass allows (a file that includes itself).
inline constexpr char16_t SRecursionOccurred[] = u"処理中に再帰が発生しました。";
// An included file found in none of the folders searched; %s: the first candidate.
inline constexpr char16_t SPathNotFound[] = u"指定されたパスが見つかりません。\r\n\r\n%s";
// The question before a macro handed over by another process runs; %s: the macro file, or the first
// lines of the macro text.
inline constexpr char16_t SConfirmHandedOverMacro[] =
    u"別のプロセスから次のマクロの実行が要求されました。実行しますか?\r\n\r\n%s";
// The engine of a run is not available here (the browser engine before it is built).
inline constexpr char16_t SEngineNotAvailable[] = u"スクリプト エンジンを利用できません: %s";
// The status bar once a macro that the user stopped (Esc, the stop command) has ended.
inline constexpr char16_t SMacroStopped[] = u"マクロを停止しました。";
