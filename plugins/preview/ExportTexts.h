// The texts of the preview's savers, pandoc's export and import, and their dialogs.
#pragma once

namespace vistel {

inline constexpr wchar_t SaveAsFilter[] = L"HTML ファイル (*.html)|*.html|HTML ファイル, HTML のみ (*.html)|*.html|"
                                          L"PDF ファイル (*.pdf)|*.pdf|すべてのファイル (*.*)|*.*";
inline constexpr wchar_t PictureFilter[] = L"PNG ファイル (*.png)|*.png|SVG ファイル (*.svg)|*.svg|すべてのファイル (*.*)|*.*";
inline constexpr wchar_t AllFilesFilter[] = L"すべてのファイル (*.*)|*.*";
inline constexpr wchar_t ImportFilter[] =
    L"サポートされているすべての形式 (*.docx;*.latex;*.tex;*.ltx;*.rst;*.rest;*.org;*.wiki;*.dokuwiki;*.mediawiki;"
    L"*.textile;*.opml;*.epub)|*.docx;*.latex;*.tex;*.ltx;*.rst;*.rest;*.org;*.wiki;*.dokuwiki;*.mediawiki;*.textile;"
    L"*.opml;*.epub|すべてのファイル (*.*)|*.*";

inline constexpr wchar_t PandocInstallAddress[] = L"https://pandoc.org/installing.html";
inline constexpr wchar_t PandocMissingText[] =
    L"この操作には Pandoc が必要です。Windows 用 Pandoc を https://pandoc.org/installing.html からインストールしてください。"
    L"\r\n\r\n[OK] をクリックして、既定のブラウザーで Pandoc ダウンロード ページを開きます。"
    L"Pandoc のセットアップ完了後、Vesk の再起動が必要になる場合があります。";
inline constexpr wchar_t ImportingText[] = L"インポートしています。";
inline constexpr wchar_t ImportFailedText[] = L"インポートに失敗しました。\r\n\r\n%s";
inline constexpr wchar_t ExportingText[] = L"エクスポートしています。";
inline constexpr wchar_t ExportFailedText[] = L"エクスポートに失敗しました。\r\n\r\n引数:\r\n%s\r\n\r\nエラー:\r\n%s";
// pandoc's exit code when it wrote nothing to its error stream.
inline constexpr wchar_t ExitCodeText[] = L"終了コード %d";
inline constexpr wchar_t CancelledText[] = L"キャンセルされました。";
// A value that would end its quoted argument on pandoc's command line.
inline constexpr wchar_t QuoteRefusedText[] = L"ファイル名や設定に二重引用符 (\") は使えません。\r\n\r\n%s";
inline constexpr wchar_t SaveFailedText[] = L"ファイルを保存できませんでした。\r\n\r\n%s";
inline constexpr wchar_t PdfFailedText[] = L"PDF 形式で保存できませんでした。\r\n\r\n%s";

inline constexpr wchar_t PrintUnavailableText[] = L"印刷ダイアログを表示できません。";

inline constexpr wchar_t ExportSettingsText[] = L"エクスポートの設定(&C)...";

} // namespace vistel
