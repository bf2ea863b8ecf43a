// The preview's user-visible texts and its version.
#pragma once

namespace vistel {

// Holds the texts the preview shows in message boxes and the resource ids that the exports hand to
// the host, which are plain numbers there.
inline constexpr wchar_t DisplayName[] = L"Vistel";
inline constexpr wchar_t VersionText[] = L"1.0.6";
inline constexpr wchar_t HostCaption[] = L"Vesk";
inline constexpr wchar_t NeedsWindows7Text[] = L"Windows 7 以降が必要です。";
inline constexpr wchar_t LoaderMissingText[] = L"WebView2Loader.dll が見つかりません。";
// The text promises that OK opens the download page, so it must stay in step with the IDOK branch
// of TVistelFrame::Open.
inline constexpr wchar_t InstallRuntimeText[] =
    L"プレビューを表示するには WebView2 ランタイムが必要です。\r\n\r\n"
    L"WebView2 ランタイムのダウンロード ページからインストールしてください。\r\n"
    L"[OK] を押すと、既定のブラウザーでダウンロード ページを開きます。\r\n"
    L"セットアップの後、Vesk の再起動が必要な場合があります。";
inline constexpr wchar_t RuntimeDownloadAddress[] = L"https://developer.microsoft.com/microsoft-edge/webview2/";
inline constexpr wchar_t PageUnreachableText[] = L"申し訳ございません。このページに到達できません。";
inline constexpr wchar_t ConfirmOpenText[] = L"次のアドレスを開きますか?\r\n\r\n";

// Resource ids of the module.
inline constexpr int IdMenuText = 1;
inline constexpr int IdStatusText = 2;
// The light and dark icons are answered by separate exports, so each needs its own id.
inline constexpr int IdIconLight = 101;
inline constexpr int IdIconDark = 201;

} // namespace vistel
