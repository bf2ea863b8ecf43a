// The application shell's user-visible texts (messages, captions), exactly as the program shows them.
// "%s" and "%d" are Format placeholders; "\r\n" a line break.
#pragma once

namespace ShellTexts {

// Program entry.
inline constexpr char16_t NewerSettingsFile[] =
    u"バージョンが新しい設定ファイルは使用できません。一部の機能が利用できない可能性があります。続行しますか?";
inline constexpr char16_t CannotLoadLibrary[] = u"%s をロードできません。";

// Opening files and finding windows.
// The question first, then the document's path, as the other questions about one document.
inline constexpr char16_t DiscardChangesAndContinue[] = u"変更を破棄して続行しますか?\r\n\r\n%s";
inline constexpr char16_t CannotOpenMoreWindows[] = u"ウィンドウをこれ以上開くことができません。";
inline constexpr char16_t RecentPathNotFoundRemove[] = u"指定されたパスが見つかりません。この項目を削除しますか?";
inline constexpr char16_t PathNotFound[] = u"指定されたパスが見つかりません。";
inline constexpr char16_t PathNotFoundWithPath[] = u"指定されたパスが見つかりません。\r\n\r\n%s";
inline constexpr char16_t PathIsFolder[] = u"指定されたパスはフォルダーです。ファイルを指定してください。\r\n\r\n%s";
inline constexpr char16_t FileMissingCreateNew[] = u"指定したファイルは存在しません。新規作成しますか?\r\n\r\n%s";
inline constexpr char16_t PathIsNotRegularFile[] =
    u"指定されたパスは通常のファイルではありません (デバイスやパイプなど)。ファイルを指定してください。\r\n\r\n%s";
// The context menu of a recent or pinned file.
inline constexpr char16_t RecentOpen[] = u"開く(&O)...";
inline constexpr char16_t RecentPin[] = u"ピン留めする(&P)";
inline constexpr char16_t RecentUnpin[] = u"ピン留めを外す(&U)";
inline constexpr char16_t RecentRemove[] = u"削除(&R)";
inline constexpr char16_t RecentOpenFromThisFolder[] = u"このフォルダーから開く(&F)...";
inline constexpr char16_t RecentOpenInExplorer[] = u"エクスプローラーで開く(&E)";
inline constexpr char16_t RecentCopyPath[] = u"パスのコピー(&A)";
// The main form's open dialog.
inline constexpr char16_t OpenDialogTitle[] = u"開く";
inline constexpr char16_t OpenDialogOkLabel[] = u"開く(&O)";
inline constexpr char16_t ProcessCannotAccessFile[] = u"プロセスはファイルにアクセスできません。\r\n\r\n%s";

// Crash report.
inline constexpr char16_t UnexpectedError[] =
    u"予期しないエラーが発生しました。詳細については、クラッシュ レポートを参照してください。";

// Workspace.
inline constexpr char16_t SavingWorkspace[] = u"ワークスペースを保存しています。";
inline constexpr char16_t CancelWorkspaceSave[] =
    u"保存していない場合、変更は失われます。ワークスペースの保存を中止しますか?";
inline constexpr char16_t CannotCreateFolder[] = u"フォルダーを作成できませんでした。\r\n\r\n%s";
inline constexpr char16_t WorkspaceUnrestored[] =
    u"復元できなかった文書の保存していないテキストを次のフォルダーに移しました。\r\n\r\n%s";
inline constexpr char16_t WorkspacePutAside[] =
    u"%s\r\n\r\n読み込めなかったワークスペースのファイルと、保存していない文書の一時ファイルを次のフォルダーに移しました。\r\n\r\n%s";

// Dialog helpers.
inline constexpr char16_t CustomFilter[] = u"カスタム (%s)|%s";
inline constexpr char16_t AllFilesFilter[] = u"すべてのファイル (*.*)|*.*";
inline constexpr char16_t InvalidPath[] = u"\"%s\" は無効なパスです";

// Find and replace in files from the main form.
inline constexpr char16_t CannotUndoContinue[] = u"この操作は元に戻すことができません。続行しますか?";

// Progress window and About box.
inline constexpr char16_t Cancel[] = u"キャンセル";
inline constexpr char16_t AboutCaption[] = u"バージョン情報";

} // namespace ShellTexts
