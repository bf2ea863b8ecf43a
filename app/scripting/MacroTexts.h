// The user-visible texts of the macro list, the Macros commands and the macro dialogs.
#pragma once

inline constexpr char16_t SMacroPathNotFound[] = u"指定されたパスが見つかりません。\r\n\r\n%s";
// A macro file that exists but cannot be opened or decoded, or that is not text.
inline constexpr char16_t SMacroUnreadable[] = u"マクロ ファイルを読み込めません。\r\n\r\n%s";
inline constexpr char16_t SMacroNotText[] = u"マクロ ファイルはテキスト ファイルではありません。\r\n\r\n%s";
// A macro saved as a file that cannot be written; the system's reason follows the name.
inline constexpr char16_t SMacroUnwritable[] = u"マクロ ファイルを保存できません。\r\n\r\n%s";

// What the combo box and the menus show for the stored default macro.
inline constexpr char16_t SQuickMacroCaption[] = u"(クイック マクロ)";
inline constexpr char16_t SClipboardMacro[] = u"(クリップボード)";
inline constexpr char16_t SRecordedMacro[] = u"(記録したマクロ)";

// The run dialog's drop-down menu: what the combo box opens with, then the default macro.
inline constexpr char16_t SMacroInitCurrent[] = u"現在のマクロ";
inline constexpr char16_t SMacroInitSelection[] = u"選択テキスト";
inline constexpr char16_t SMacroInitLastUsed[] = u"最後に使った値";
inline constexpr char16_t SMacroInitFixed[] = u"固定値";
inline constexpr char16_t SDefaultMacro[] = u"(既定)";
// Its last two entries switch the combo box to a multi-line memo and the memo's word wrap.
inline constexpr char16_t SMacroMultiline[] = u"複数行";
inline constexpr char16_t SMacroWordWrap[] = u"右端で折り返す";

// The question before a macro named on the command line runs when it is not in the macro list.
inline constexpr char16_t SConfirmCommandLineMacro[] =
    u"コマンドラインで指定されたマクロを実行しようとしています。\r\nこのマクロの発行元が信頼できない場合はコンピューターに損害を与える\r\n"
    u"危険なコードが含まれている可能性があります。\r\n\r\nこのマクロを実行しますか？\r\n\r\n%s";

// The macro list dialog's reset question.
inline constexpr char16_t SResetMacroList[] = u"すべての項目をリセットしてもよろしいですか?";
// The events dialog's delay label: seconds with one decimal.
inline constexpr char16_t SDelaySeconds[] = u"%.1f 秒";

// The filters of the macro file dialogs.
inline constexpr char16_t SMacroFileFilter[] =
    u"JavaScript ファイル (*.js)|*.js|PerlScript ファイル (*.pls)|*.pls|PHPScript ファイル (*.php)|*.php|"
    u"PythonScript ファイル (*.pys)|*.pys|RubyScript ファイル (*.rb)|*.rb|VBScript ファイル (*.vbs)|*.vbs|"
    u"すべてのファイル (*.*)|*.*";

// The macro list dialog and the events dialog.
inline constexpr char16_t SMacroCustomizeCaption[] = u"マクロのカスタマイズ";
inline constexpr char16_t SMacroColumn[] = u"マクロ";
inline constexpr char16_t SEventsEnabled[] = u"イベントで実行(&R)";
inline constexpr char16_t SAddButton[] = u"追加(&A)";
inline constexpr char16_t SDeleteButton[] = u"削除(&L)";
inline constexpr char16_t SMoveUpButton[] = u"上へ(&U)";
inline constexpr char16_t SMoveDownButton[] = u"下へ(&D)";
inline constexpr char16_t SEditButton[] = u"編集(&E)";
inline constexpr char16_t SEventsButton[] = u"イベント(&V)";
inline constexpr char16_t SResetButton[] = u"リセット(&R)";
inline constexpr char16_t SOkButton[] = u"OK";
inline constexpr char16_t SCancelButton[] = u"キャンセル";
inline constexpr char16_t SMacroEventCaption[] = u"イベント";
inline constexpr char16_t SEventColumn[] = u"イベント";
inline constexpr char16_t SDelayLabel[] = u"遅延時間(&D):";

// The run dialog.
inline constexpr char16_t SMacroFormCaption[] = u"オプションを指定して実行";
inline constexpr char16_t SMacroLabel[] = u"マクロ(&M):";
inline constexpr char16_t SMacroDefault[] = u"既定のマクロに設定する(&D)";
inline constexpr char16_t SMacroRepeat[] = u"繰り返し回数を指定する(&E):";
inline constexpr char16_t SMacroFindStop[] = u"検索に失敗したら中止する(&S)";
inline constexpr char16_t SMacroNoRedraw[] = u"再描画を抑制する(&U)";
inline constexpr char16_t SMacroClose[] = u"終了したら閉じる(&C)";
inline constexpr char16_t SMacroRunButton[] = u"実行(&R)";
inline constexpr char16_t SMacroCloseButton[] = u"閉じる";

// The browser engine cannot start; %s: the address of the runtime's download page.
inline constexpr char16_t SBrowserMissing[] =
    u"V8 JavaScript エンジンを使用するには WebView2 が必要です。WebView2 を %s からインストールしてください。\r\n\r\n"
    u"[OK] をクリックして、既定のブラウザーで WebView2 ダウンロード ページを開きます。WebView2 のセットアップ完了後、"
    u"Vesk の再起動が必要になる場合があります。";
