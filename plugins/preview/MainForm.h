// TMainForm: the preview window, one per editor window while its side bar is open: a borderless
// window filled by the browser, which shows the page built from the settings with the plug-in's
// resources on a virtual host, and passes the document and the user's actions between page and host.
#pragma once

#include "plugins/preview/CommandRedirect.h"
#include "plugins/preview/PreviewCore.h"
#include "base/SystemHandles_win.h"
#include "webview/EdgeBrowser.h"
#include "webview/WebView2Callback.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

class TActionList;

namespace vistel {

// Makes the browser environment: by default the loader's entry from "WebView2Loader.dll" beside the
// host program; tests put the fake's in place.
using TCreateEnvironment = HRESULT(STDAPICALLTYPE*)(PCWSTR browserFolder, PCWSTR userDataFolder,
                                                    ICoreWebView2EnvironmentOptions* options,
                                                    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
void SetCreateEnvironmentForTest(TCreateEnvironment create);
// Hands addresses to the shell: by default ShellExecuteW's "OPEN"; tests record them instead.
void SetShellOpenForTest(std::function<void(const String& address)> open);

// The folder of the plug-in's settings file + "WebView2"; empty when that file's path cannot be had.
String BrowserDataFolder();
// Deletes the browser-data folder with its contents when it is exactly the "WebView2" folder beside the
// plug-in's settings file (nothing else is ever removed). True when it went; an entry that cannot be
// removed leaves it, and the callers go on regardless.
[[nodiscard]] bool RemoveBrowserDataFolder(const String& folder, const String& pluginIniFile);
// The browser's data does not outlive the loaded plug-in: SettleBrowserDataFolder notes the folder when
// the plug-in starts (and before its first browser), and RemoveSettledBrowserDataFolder deletes it with
// its contents, ignoring errors: at the host's shutdown event, once the browser has ended, and again as
// the DLL detaches (a host that frees it without that event; what the browser wrote on its way out).
// Only the file system is touched, as it runs inside the DLL's detach.
void SettleBrowserDataFolder();
void RemoveSettledBrowserDataFolder();
// A folder that a run which never unloaded the plug-in left behind: before the first browser of a
// process uses it, LimitBrowserDataFolder removes it when its files take more than the limit.
constexpr uintmax_t BrowserDataFolderLimit = 128u * 1024 * 1024;
void LimitBrowserDataFolder(const String& folder, uintmax_t limit);
// Starts the browser while the host is still starting, when a preview window will show at once: the
// first window's environment then joins a browser that already runs. ReleaseBrowserAhead lets it go
// once a window has joined (or none will); when the plug-in is unloading it also waits for the loader's
// pending call back.
void StartBrowserAhead();
void ReleaseBrowserAhead(bool unloading);
bool BrowserStartedAhead();
// The user's style sheet (StylePath, relative to the host program's folder) when it is clean text.
String LoadStyleSheet(const String& path);
// The content type the system's sniffer reports for the file's name and first 256 bytes.
String MimeTypeOf(const String& fileName);

class TMainForm final : public IPreviewPage, public IPreviewUser {
public:
    // Creates the window as a child of the editor window and starts creating its browser.
    explicit TMainForm(HWND window);
    ~TMainForm() override;
    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    HWND Handle() const noexcept { return FHandle; }
    TPreviewCore& Core() noexcept { return *FCore; }

    void UpdatePreview() { FCore->UpdatePreview(); }
    bool IsDocument() const noexcept { return FCore->IsDocument(); }
    void UpdateDarkMode();
    void ThemeChanged();
    void ChangeDpi(int dpi);
    bool ShowOptions();
    void CloseBrowserProcess();
    void EditorScrolled() { FCore->EditorScrolled(); }
    // The page rebuilt and loaded (Refresh, text size, options, error page).
    void Reload() { FCore->LoadPage(); }
    // The actions that carry keys while the page has the focus: the host's pane commands.
    TActionList& ActionList() noexcept;
    // The browser's controller once created (tests read it).
    ICoreWebView2* WebView() const noexcept { return EdgeBrowser.WebView.Get(); }
    ICoreWebView2Environment* Environment() const { return FEnvironment.Get(); }

    // The savers (MainForm.Export.cpp): Save as HTML or PDF, Print, the diagram saved or copied.
    void FileSaveAsActionExecute();
    void FilePrintActionExecute();
    void FileSavePictureAsActionExecute();
    void EditCopyPictureActionExecute();
    // The title of the HTML file and of the PDF's header.
    String GetTitle() const;
    // pandoc (MainForm.Pandoc.cpp). The Export submenu: one item per format with the id firstId + its
    // index, a separator and the export settings (settingsId).
    void BuildExportMenu(HMENU submenu, UINT firstId, UINT settingsId);
    void FileExportFormatMenuItemClick(int32_t index);
    void FileImportActionExecute();
    // The options dialog opened on its export page; the plug-in's About box.
    void FileExportCustomizeActionExecute();
    void HelpAboutActionExecute();
    // True while pandoc runs: the window's commands do nothing meanwhile.
    bool Busy() const noexcept { return FBusy; }
    // The window is going while pandoc runs: the run is cancelled and this object is deleted from the
    // message loop once the command has returned (the caller gives up its ownership).
    void OrphanWhileBusy() noexcept { FCancelRun = true; FOrphaned = true; }

    HWND FWindow = nullptr;
    int32_t FBarPos = 2;
    uint8_t FDarkMode = 0;
    bool FCreating = true;
    bool FCanCloseBar = true;
    bool FAvailable = true;

private:
    class TKeys;
    class TWinTimer;
    class TBusyScope;
    void SaveMessage(const TWebMessage& message);
    void SaveAsHtml(const String& encoded);
    void SaveAsPdf();
    void SavePictureAsSvg(const String& encoded);
    void SavePictureAsPng(const String& data);
    void CopyPicture(const String& data);
    void ExportFormat(int32_t index);
    void Import();
    bool PandocPresent(const String& pandoc, bool inProgramFolder);
    // folder: pandoc's current folder (empty: the host's).
    TRunResult RunPandoc(const String& commandLine, const String& folder, const std::string* input, std::string& output,
                         std::string* error);
    static String RunFailure(const TRunResult& result, const std::string& error);
    void SetHostStatus(const String& text);
    static void DispatchPendingMessages();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateBrowser();
    void BrowserCreated(HRESULT result, ICoreWebView2Controller* controller);
    void ResourceRequested(ICoreWebView2WebResourceRequestedEventArgs* args);
    void UpdateBackgroundColor();
    void UpdateColorScheme();
    void ShowContextMenu(const TWebMessage& message);
    void Resize();

    // IPreviewPage
    String Source() const override;
    void NavigateToString(const String& html) override;
    void ExecuteScript(const String& script) override;
    // IPreviewUser
    uint32_t TickCount() const override;
    void ShellOpen(const String& address) override;
    bool ConfirmOpen(const String& address) override;
    void Warn(const String& text) override;
    void PostClickDone() override;
    void PostCheckDone() override;
    bool FileExists(const String& path) const override;
    String BuildPage() override;

    HWND FHandle = nullptr;
    int FDpi = 96;
    std::unique_ptr<TWinTimer> FUpdateTimer;
    std::unique_ptr<TWinTimer> FViewTimer;
    std::unique_ptr<TPreviewCore> FCore;
    webview::ComPtr<ICoreWebView2Environment> FEnvironment;
    webview::TEdgeBrowser EdgeBrowser; // the browser control that fills the window
    std::unique_ptr<TKeys> FKeys;
    TModuleHandle FLoader;
    // The save dialogs' last choices: read when the page's answer arrives.
    String FSaveFileName;
    int32_t FSaveFilter = 1;
    String FPictureFileName;
    bool FBusy = false;
    bool FCancelRun = false;
    bool FOrphaned = false;
};

} // namespace vistel
