// The preview window: its browser, the virtual host's responses, the page's events and the timers.
#include "plugins/preview/MainForm.h"
#include "plugins/preview/MainForm.Keys.h"

#include "app/common/FileHelpers.h"
#include "base/FileAccess.h"
#include "base/FileSystem.h"
#include "base/Path.h"
#include "base/SystemHandles_win.h"
#include "framework/SystemMemory.h"
#include "framework/UserHandle.h"
#include "plugins/preview/FolderRemoval.h"
#include "plugins/preview/PageTemplate.h"
#include "plugins/preview/PreviewEnvironment.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/PropForm.h"
#include "plugins/preview/UserScripts.h"
#include "plugins/preview/VirtualHost.h"
#include "plugins/preview/VistelTexts.h"
#include "ui/controls/DarkMode.h"

#include <shellapi.h>
#include <shlwapi.h>
#include <urlmon.h>

// Hosts a WebView2 browser inside a child window and links it to TPreviewCore, which decides what
// is shown. The constructor makes the window, the timers and the core, then CreateBrowser runs in
// two asynchronous steps that end in BrowserCreated, on success and on failure alike. From there
// browser events, timer ticks and posted messages go to FCore, which acts back through the methods
// of TMainForm. The free functions before the class manage the browser-data folder and a browser
// started ahead, whose state lives in Ahead. That browser must be released with
// ReleaseBrowserAhead before the module goes.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vistel {

using namespace webview;

namespace {

// Private messages of this window, above WM_USER. They are posted by PostClickDone and
// PostCheckDone and come back through WndProc, so the work runs from the message loop after the
// poster has returned.
constexpr UINT VM_CLICKDONE = 0x1425;
constexpr UINT VM_CHECKDONE = 0x1426;
constexpr UINT_PTR UpdatePreviewTimerId = 1;
constexpr UINT_PTR UpdateViewTimerId = 2;
constexpr wchar_t ClassName[] = L"VistelMainForm";

// While this is null, LoaderEntry uses the real loader DLL.
TCreateEnvironment CreateEnvironmentOverride = nullptr;

// The address of __ImageBase is the load address of this module, hence its handle.
// GetModuleHandle(nullptr) would give the host program instead, where neither the window class nor
// the resources are found.
HINSTANCE Module() { return reinterpret_cast<HINSTANCE>(&__ImageBase); }

// Takes ownership of a string that COM allocated and frees it on return. Null gives an empty
// string, so callers start with a null pointer and need not check whether the getter filled it.
String Take(LPWSTR text)
{
    const TCoTaskMem<LPWSTR> owned(text);
    return text ? FromWStr(text) : String();
}

// The class is looked up first because it outlives a single window: a second TMainForm in the
// process finds it already registered. It starts with DefWindowProcW, and the constructor puts in
// WindowProc once the window is tied to its object.
void RegisterClassOnce()
{
    WNDCLASSEXW cls{};
    if (::GetClassInfoExW(Module(), ClassName, &cls))
        return;
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = DefWindowProcW;
    cls.hInstance = Module();
    cls.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    cls.lpszClassName = ClassName;
    ::RegisterClassExW(&cls);
}

// A resource of the module as a stream of its bytes (the response owns the stream).
ComPtr<IStream> ResourceStream(int id)
{
    HRSRC found = ::FindResourceW(Module(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)); // RT_RCDATA
    if (!found)
        return {};
    HGLOBAL loaded = ::LoadResource(Module(), found);
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data)
        return {};
    // SHCreateMemStream copies the bytes, so the stream does not depend on the locked resource
    // afterwards.
    return Adopt(::SHCreateMemStream(static_cast<const BYTE*>(data), ::SizeofResource(Module(), found)));
}

} // namespace

// Finds the type from the file's name and up to its first 256 bytes through FindMimeFromData. A
// file that cannot be opened, or a type that cannot be determined, gives an empty string.
String MimeTypeOf(const String& fileName)
{
    BYTE buffer[256] = {};
    DWORD read = 0;
    {
        // Sharing for writing as well lets the file be opened while another program has it open
        // for writing. The inner block closes the handle before the type is worked out.
        const TKernelHandle file(::CreateFileW(WStr(fileName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
        if (!file)
            return {};
        ::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr);
    }
    LPWSTR mime = nullptr;
    if (FAILED(::FindMimeFromData(nullptr, WStr(fileName), buffer, read, nullptr, 0, &mime, 0)))
        return {};
    return Take(mime);
}

// Handed to GetHtml by BuildPage as the way to read a style sheet. The path is expanded from the
// host program's folder, not the current directory, and an empty path or a missing file gives an
// empty string.
String LoadStyleSheet(const String& path)
{
    if (path.empty())
        return {};
    const String full = ExpandPathFrom(ExtractFilePath(PreviewEnvironment().HostProgramFile()), path);
    return FileExistsSafe(full) ? ReadTextFileIfText(full) : String();
}

void SetCreateEnvironmentForTest(TCreateEnvironment create) { CreateEnvironmentOverride = create; }

// Derives the folder from the settings file's place: for C:\x\p.ini it is C:\x\WebView2. Empty
// when the settings file's name cannot be had, which callers must treat as having no folder.
String BrowserDataFolder()
{
    String ini;
    if (!GetPluginIniFileName(ini))
        return {};
    return ExtractFilePath(ini) + u"WebView2";
}

namespace {

// The loader's entry: the test's stand-in, else "WebView2Loader.dll" beside the host program (loaded into
// loader, which the caller frees).
TCreateEnvironment LoaderEntry(TModuleHandle& loader)
{
    if (CreateEnvironmentOverride)
        return CreateEnvironmentOverride;
    // The full path keeps Windows from searching its usual directories for the DLL. The preview
    // window passes its own FLoader and the browser started ahead passes Ahead.Loader, so each
    // holds its own reference to the DLL. A missing DLL or a missing export gives null.
    loader.Reset(
        ::LoadLibraryW(WStr(ExtractFilePath(PreviewEnvironment().HostProgramFile()) + u"WebView2Loader.dll")));
    return loader ? reinterpret_cast<TCreateEnvironment>(reinterpret_cast<void*>(
                        ::GetProcAddress(loader.Get(), "CreateCoreWebView2EnvironmentWithOptions")))
                  : nullptr;
}

// A fixed-version runtime in the folder "WebView2" beside the host program, else none (the installed one).
String FixedRuntimeFolder()
{
    const String folder = ExtractFilePath(PreviewEnvironment().HostProgramFile()) + u"WebView2";
    return DirectoryExistsSafe(folder) ? folder : String();
}

// The browser started ahead of the first preview window. The loader runs one browser per profile in a
// process, shared by its environments: the window's environment joins the browser this one started.
struct TBrowserAhead {
    // Never freed from the module's static destruction (that runs inside DllMain): ReleaseBrowserAhead
    // frees it when the plug-in unloads, and at the process's end the system takes it.
    ~TBrowserAhead() { Loader.Release(); }
    TModuleHandle Loader;
    // Holding the environment keeps its browser running until a window has joined it.
    ComPtr<ICoreWebView2Environment> Environment;
    bool Wanted = false;  // until a window has joined, or the plug-in ends
    bool Pending = false; // the loader has yet to call back
};
TBrowserAhead Ahead;

// The browser-data folder and the settings file it lies beside, as settled at the plug-in's start.
struct TSettledBrowserData {
    String Folder;
    String PluginIniFile;
};
TSettledBrowserData& SettledBrowserData()
{
    static auto* settled = new TSettledBrowserData; // read inside the DLL's detach: never destroyed before it
    return *settled;
}

// The browser-data folder, held within its limit before the first browser of this process uses it.
String PreparedBrowserDataFolder()
{
    // Set once a folder has been checked in this process, because later calls may come while a
    // browser is using the files. An empty folder name leaves it false, so the check is still made
    // when a folder turns up.
    static bool limited = false;
    SettleBrowserDataFolder();
    const String folder = BrowserDataFolder();
    if (!limited && !folder.empty()) {
        limited = true;
        LimitBrowserDataFolder(folder, BrowserDataFolderLimit);
    }
    return folder;
}

} // namespace

// Begins creating an environment and returns without waiting for it. A call while one is wanted or
// pending does nothing, and neither does a call without a data folder or a loader. It uses the
// same runtime and data folder as CreateBrowser, which is what lets the window's environment share
// the browser.
void StartBrowserAhead()
{
    if (Ahead.Wanted || Ahead.Pending)
        return;
    const String dataFolder = PreparedBrowserDataFolder();
    if (dataFolder.empty())
        return;
    const TCreateEnvironment create = LoaderEntry(Ahead.Loader);
    if (!create)
        return;
    // Both flags are set before the call, because the handler may run inside it. Setting Pending
    // afterwards would then leave it true with no call back to come, and ReleaseBrowserAhead would
    // wait without end.
    Ahead.Wanted = true;
    Ahead.Pending = true;
    const String fixedRuntime = FixedRuntimeFolder();
    const HRESULT started = create(
        fixedRuntime.empty() ? nullptr : WStr(fixedRuntime), WStr(dataFolder), nullptr,
        Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
            [](HRESULT result, ICoreWebView2Environment* environment) {
                Ahead.Pending = false;
                // Held until a window joins; one that already has lets it go at once.
                if (SUCCEEDED(result) && environment && Ahead.Wanted)
                    Ahead.Environment = environment;
                return S_OK;
            })
            .Get());
    // A refused start brings no call back, so Pending must be cleared here or the wait at
    // unloading would not finish. Clearing Wanted lets a later call try again.
    if (FAILED(started)) {
        Ahead.Pending = false;
        Ahead.Wanted = false;
    }
}

// With unloading false it just gives up the held environment and leaves a pending call back to
// arrive later. With unloading true it also pumps messages until that call back has come, since it
// is delivered through this thread's message queue, and then frees the loader.
void ReleaseBrowserAhead(bool unloading)
{
    // Cleared before the wait, so that a call back arriving during it does not store an
    // environment again.
    Ahead.Wanted = false;
    Ahead.Environment.Reset();
    // The loader's call back runs this module's code: it must not come after the plug-in is gone. The
    // loader bounds its start, so this wait ends.
    while (unloading && Ahead.Pending) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
    if (unloading)
        Ahead.Loader.Reset();
}

// Also true while the loader has yet to call back, when Environment is still empty.
bool BrowserStartedAhead() { return Ahead.Wanted || Ahead.Environment; }

// Removes the whole folder when its size is above the limit, since the browser builds a new one
// when it needs it. A size equal to the limit is kept: with a limit of 100, 100 bytes stay and 101
// go.
void LimitBrowserDataFolder(const String& folder, uintmax_t limit)
{
    String ini;
    if (folder.empty() || !GetPluginIniFileName(ini) || !DirectoryExists(folder))
        return;
    if (FolderTreeSize(folder) > limit)
        (void)RemoveBrowserDataFolder(folder, ini);
}

// The first call that gets a settings file name fixes both values, and later calls leave them
// alone. Until then the folder stays empty and the next call tries again.
void SettleBrowserDataFolder()
{
    TSettledBrowserData& settled = SettledBrowserData();
    if (!settled.Folder.empty())
        return;
    String ini;
    if (!GetPluginIniFileName(ini))
        return;
    settled.PluginIniFile = ini;
    settled.Folder = ExtractFilePath(ini) + u"WebView2";
}

// Works from the stored values and does not ask for the settings file's name again. If nothing was
// settled both strings are empty, and RemoveBrowserDataFolder returns without touching the disk.
void RemoveSettledBrowserDataFolder()
{
    TSettledBrowserData& settled = SettledBrowserData();
    (void)RemoveBrowserDataFolder(settled.Folder, settled.PluginIniFile);
}

bool RemoveBrowserDataFolder(const String& folder, const String& pluginIniFile)
{
    if (folder.empty() || pluginIniFile.empty())
        return false;
    // Only the browser's own folder beside the settings file, never a folder the path was made to name.
    const String expected = ExtractFilePath(pluginIniFile) + u"WebView2";
    // Both sides are expanded before they are compared, so a relative path or one with .. in it is
    // judged by the folder it leads to.
    if (ExpandFileName(folder) != ExpandFileName(expected) || !DirectoryExists(folder))
        return false;
    // Not std::filesystem::remove_all: the C++ runtime's version tries an entry it cannot remove (under
    // Wine, the socket a browser leaves in the folder) again and again without end, which held the
    // host's close, and its exit from DllMain, on one busy core.
    return RemoveFolderTree(folder);
}

// A window timer behind the interface that TPreviewCore uses. Its ticks arrive as WM_TIMER in
// WndProc, which tells the two timers apart by their id.
class TMainForm::TWinTimer final : public IPreviewTimer {
public:
    TWinTimer(HWND window, UINT_PTR id, UINT interval) : FWindow(window), FId(id), FInterval(interval) {}
    // SetTimer with the same window and id replaces the running timer, so a restart begins the
    // interval anew. With 300 ms, restarts at 0 and 200 ms give the first tick at about 500 ms.
    // The timer goes on ticking until Stop.
    void Restart() override { ::SetTimer(FWindow, FId, FInterval, nullptr); }
    void Stop() override { ::KillTimer(FWindow, FId); }

private:
    HWND FWindow;
    UINT_PTR FId;
    UINT FInterval;
};

// Builds the parts in the order they depend on each other: window, timers bound to it, core bound
// to the timers, then the browser. Without a window it stops early, leaving FCore and the timers
// null and FAvailable false.
TMainForm::TMainForm(HWND window) : FWindow(window)
{
    RegisterClassOnce();
    // The messages sent during creation go to DefWindowProcW. The object pointer is stored before
    // WindowProc is installed, so that WindowProc finds it from its first message on.
    FHandle = ::CreateWindowExW(0, ClassName, L"MainForm", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 300, 300, window,
                                nullptr, Module(), nullptr);
    if (!FHandle) {
        FAvailable = false;
        FCreating = false;
        return;
    }
    ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    FDpi = static_cast<int>(::GetDpiForWindow(FHandle));
    if (FDpi <= 0)
        FDpi = 96;
    FUpdateTimer = std::make_unique<TWinTimer>(FHandle, UpdatePreviewTimerId, 300);
    FViewTimer = std::make_unique<TWinTimer>(FHandle, UpdateViewTimerId, 50);
    // The core gets references to this form and to both timers, so the timers must exist before it
    // and must not be replaced while it lives. Its messages to the host are sent, not posted: the
    // core waits for the host's answer.
    FCore = std::make_unique<TPreviewCore>(
        [window](uint32_t message, UParam wParam, Param lParam) {
            return static_cast<Param>(::SendMessageW(window, message, wParam, lParam));
        },
        *this, *FUpdateTimer, *FViewTimer, *this);
    FCore->OnContextMenu = [this](const TWebMessage& message) { ShowContextMenu(message); };
    FCore->OnSaveMessage = [this](const TWebMessage& message) { SaveMessage(message); };
    ReadPreviewSettingsFile();
    FKeys = std::make_unique<TKeys>(*this);
    // Comes last because the browser's handlers use FCore, and a failure is reported to
    // BrowserCreated before this call returns when no loader is found.
    CreateBrowser();
}

TMainForm::~TMainForm()
{
    WritePreviewSettingsFile(FBarPos);
    // The controller is closed while the parent window still exists, and the browser's objects are
    // let go before that window is destroyed.
    if (EdgeBrowser.Controller)
        EdgeBrowser.Controller->Close();
    EdgeBrowser.WebView.Reset();
    EdgeBrowser.Controller.Reset();
    FEnvironment.Reset();
    // The object pointer is cleared first, so that messages sent by DestroyWindow go to
    // DefWindowProcW and not to an object that is being taken apart.
    if (FHandle) {
        ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, 0);
        ::DestroyWindow(FHandle);
    }
}

// Asks the loader for an environment, then that environment for a controller in FHandle. Both
// answers come through call backs, so the window may be in use before there is a browser, which is
// why the other methods test Controller or WebView.
void TMainForm::CreateBrowser()
{
    const TCreateEnvironment create = LoaderEntry(FLoader);
    if (!create) {
        BrowserCreated(E_FAIL, nullptr);
        return;
    }
    const String fixedRuntime = FixedRuntimeFolder();
    const String dataFolder = PreparedBrowserDataFolder();
    // A null runtime folder selects the installed WebView2 runtime, and a null data folder leaves
    // the choice of place to WebView2.
    const HRESULT started = create(
        fixedRuntime.empty() ? nullptr : WStr(fixedRuntime), dataFolder.empty() ? nullptr : WStr(dataFolder), nullptr,
        Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
            [this](HRESULT result, ICoreWebView2Environment* environment) {
                if (FAILED(result) || !environment) {
                    // A success code without an environment is turned into E_FAIL, so that
                    // BrowserCreated is not told of a success it cannot use.
                    BrowserCreated(FAILED(result) ? result : E_FAIL, nullptr);
                    return S_OK;
                }
                // Kept beyond the creation because ResourceRequested needs it to build its
                // responses.
                FEnvironment = environment;
                const HRESULT made = environment->CreateCoreWebView2Controller(
                    FHandle, Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                                 [this](HRESULT hr, ICoreWebView2Controller* controller) {
                                     BrowserCreated(hr, controller);
                                     return S_OK;
                                 })
                                 .Get());
                if (FAILED(made))
                    BrowserCreated(made, nullptr);
                return S_OK;
            })
            .Get());
    // FCreating is still true only if no outcome has been reported, so a handler that already ran
    // inside the call is not followed by a second report.
    if (FAILED(started) && FCreating)
        BrowserCreated(started, nullptr);
}

// The single end of creation. A failure just marks the preview as unavailable. A success applies
// the settings, registers the handlers and the resource filter, and loads the page last, because
// that first load already needs them.
void TMainForm::BrowserCreated(HRESULT result, ICoreWebView2Controller* controller)
{
    if (FAILED(result) || !controller) {
        FAvailable = false;
        FCreating = false;
        return;
    }
    EdgeBrowser.Controller = controller;
    EdgeBrowser.Controller->get_CoreWebView2(&EdgeBrowser.WebView);
    if (EdgeBrowser.WebView) {
        ComPtr<ICoreWebView2Settings> settings;
        if (SUCCEEDED(EdgeBrowser.WebView->get_Settings(&settings)) && settings) {
            const BOOL debug = PreviewOptions.Debug ? TRUE : FALSE;
            settings->put_IsBuiltInErrorPageEnabled(debug);
            settings->put_AreDevToolsEnabled(debug);
            settings->put_IsStatusBarEnabled(debug);
            // The browser's own menu is off because the page's message leads to ShowContextMenu
            // through FCore->OnContextMenu.
            settings->put_AreDefaultContextMenusEnabled(FALSE);
        }
        // Set before the first load, so that the page does not first appear on the wrong colours.
        UpdateBackgroundColor();
        UpdateColorScheme();
        // Each registration overwrites this token. That is enough because the handlers are not
        // removed one by one: they stay until the WebView goes.
        EventRegistrationToken token{};
        EdgeBrowser.WebView->add_NavigationStarting(
            Callback<ICoreWebView2NavigationStartingEventHandler>(
                [this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                    LPWSTR uri = nullptr;
                    args->get_Uri(&uri);
                    BOOL user = FALSE;
                    args->get_IsUserInitiated(&user);
                    // The core decides by address and by whether the user started the navigation.
                    // True from it means the browser must not go there.
                    if (FCore->NavigationStarting(Take(uri), user != FALSE))
                        args->put_Cancel(TRUE);
                    return S_OK;
                })
                .Get(),
            &token);
        EdgeBrowser.WebView->add_NewWindowRequested(Callback<ICoreWebView2NewWindowRequestedEventHandler>(
                                             [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                                 // Marked as handled without supplying a window, so
                                                 // the request opens none.
                                                 args->put_Handled(TRUE);
                                                 return S_OK;
                                             })
                                             .Get(),
                                         &token);
        EdgeBrowser.WebView->add_ContentLoading(Callback<ICoreWebView2ContentLoadingEventHandler>(
                                         [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) {
                                             BOOL error = FALSE;
                                             args->get_IsErrorPage(&error);
                                             // An error page replaces the preview, so the user is
                                             // told and the core then loads its own page again.
                                             if (error) {
                                                 Warn(FromWStr(PageUnreachableText));
                                                 FCore->LoadPage();
                                             }
                                             return S_OK;
                                         })
                                         .Get(),
                                     &token);
        EdgeBrowser.WebView->add_NavigationCompleted(Callback<ICoreWebView2NavigationCompletedEventHandler>(
                                              [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                                                  // A refused navigation leaves the page as it was. Writing
                                                  // the content again would bring back what asked for it (a
                                                  // meta refresh), and the page would ask for ever.
                                                  COREWEBVIEW2_WEB_ERROR_STATUS status{};
                                                  if (SUCCEEDED(args->get_WebErrorStatus(&status)) &&
                                                      status == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED)
                                                      return S_OK;
                                                  // The zoom and colours are applied again after a
                                                  // navigation and before the core hears of its end,
                                                  // so the core works on a page at its final scale.
                                                  if (EdgeBrowser.Controller)
                                                      EdgeBrowser.Controller->put_ZoomFactor(FDpi / 96.0);
                                                  UpdateBackgroundColor();
                                                  UpdateColorScheme();
                                                  FCore->NavigationCompleted();
                                                  return S_OK;
                                              })
                                              .Get(),
                                          &token);
        EdgeBrowser.WebView->add_WebMessageReceived(Callback<ICoreWebView2WebMessageReceivedEventHandler>(
                                             [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                                                 LPWSTR json = nullptr;
                                                 if (SUCCEEDED(args->get_WebMessageAsJson(&json)))
                                                     FCore->HandleWebMessage(Take(json));
                                                 return S_OK;
                                             })
                                             .Get(),
                                         &token);
        EdgeBrowser.WebView->add_WebResourceRequested(
            Callback<ICoreWebView2WebResourceRequestedEventHandler>(
                [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                    ResourceRequested(args);
                    return S_OK;
                })
                .Get(),
            &token);
        // The event is raised only for addresses under the virtual host and for these four kinds
        // of resource. Another kind that AnswerResourceRequest should answer must be added to this
        // list too.
        const String filter = VirtualHostAddress() + u"/*";
        for (const auto context : {COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_IMAGE,
                                   COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FONT, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT})
            EdgeBrowser.WebView->AddWebResourceRequestedFilter(WStr(filter), context);
        // The browser gets its size before it is shown and before the page is laid out.
        Resize();
        EdgeBrowser.Controller->put_IsVisible(TRUE);
        FCore->LoadPage();
    }
    // Cleared even when the controller gave no WebView, since creation is over either way.
    FCreating = false;
}

// Answers a page's request for a style sheet, image, font or script. AnswerResourceRequest chooses
// the source from the kind, the address and the current file, and this method opens it and wraps
// it in a 200 response. Returning without put_Response leaves the request to the browser's normal
// handling.
void TMainForm::ResourceRequested(ICoreWebView2WebResourceRequestedEventArgs* args)
{
    ComPtr<ICoreWebView2WebResourceRequest> request;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL;
    if (FAILED(args->get_Request(&request)) || !request || FAILED(args->get_ResourceContext(&context)))
        return;
    LPWSTR uri = nullptr;
    request->get_Uri(&uri);
    const TResourceAnswer answer = AnswerResourceRequest(static_cast<int>(context), Take(uri), FCore->GetFileName(),
                                                         UserScripts, [](const String& path) { return FileExistsSafe(path); });
    ComPtr<IStream> stream;
    String headers = answer.Headers;
    switch (answer.Kind) {
    case TResourceAnswer::TKind::None:
        return;
    case TResourceAnswer::TKind::Resource:
        stream = ResourceStream(answer.ResourceId);
        break;
    // ShareWrite decides whether the file may be open for writing elsewhere while the browser
    // reads it. When the type is to be sniffed, the result of MimeTypeOf replaces the answer's
    // headers altogether.
    case TResourceAnswer::TKind::File:
        ::SHCreateStreamOnFileEx(WStr(answer.Path), STGM_READ | (answer.ShareWrite ? STGM_SHARE_DENY_NONE : STGM_SHARE_DENY_WRITE),
                                 FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &stream);
        if (answer.SniffContentType)
            headers = u"Content-Type: " + MimeTypeOf(answer.Path);
        break;
    }
    // The stream is null when the resource is absent or the file could not be opened.
    if (!stream || !FEnvironment)
        return;
    ComPtr<ICoreWebView2WebResourceResponse> response;
    if (SUCCEEDED(FEnvironment->CreateWebResourceResponse(stream.Get(), 200, L"OK", WStr(headers), &response)))
        args->put_Response(response.Get());
}

// This colour shows where the page has not painted yet. Theme 1 gets the near-black 13, 17, 23 and
// other values get white. The leading 255 is the alpha, fully opaque.
void TMainForm::UpdateBackgroundColor()
{
    if (!EdgeBrowser.Controller)
        return;
    EdgeBrowser.Controller->put_DefaultBackgroundColor(PreviewOptions.Theme == 1 ? COREWEBVIEW2_COLOR{255, 13, 17, 23}
                                                                      : COREWEBVIEW2_COLOR{255, 255, 255, 255});
}

// Sets what the page sees as prefers-color-scheme. It follows DarkModePreferred, while the
// background above follows the Theme option.
void TMainForm::UpdateColorScheme()
{
    if (!EdgeBrowser.WebView)
        return;
    ComPtr<ICoreWebView2Profile> profile;
    if (SUCCEEDED(EdgeBrowser.WebView->get_Profile(&profile)) && profile)
        profile->put_PreferredColorScheme(DarkModePreferred() ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                                              : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT);
}

void TMainForm::UpdateDarkMode()
{
    // The dark-mode entry points are bound once for the plug-in: a successful binding is kept.
    static bool darkModeInitialized = false;
    // The low byte of the host's answer is the mode. It is compared with the last one seen, so the
    // window is refreshed only on a change.
    const auto value = static_cast<uint8_t>(FCore->Host().Property(PluginApi::HMP_GETDARKMODE, 0) & 0xFF);
    if (!IsDarkModeSupported() || value == FDarkMode)
        return;
    FDarkMode = value;
    // Binding is done again if it failed before or if the reference count has dropped to zero
    // since.
    if (!darkModeInitialized || DarkModeRefCount() == 0)
        darkModeInitialized = InitDarkMode();
    if (DarkModeAvailable()) {
        UpdateDarkModeState();
        ::SendMessageW(FHandle, WM_THEMECHANGED, 0, 0);
    }
    UpdateColorScheme();
}

// Refreshes the state and the window without a condition, because UpdateDarkMode returns early
// when the host's mode value is the same as before.
void TMainForm::ThemeChanged()
{
    UpdateDarkModeState();
    ::SendMessageW(FHandle, WM_THEMECHANGED, 0, 0);
    UpdateDarkMode();
}

// A DPI of 144 gives a zoom of 144 / 96 = 1.5, and zero or a negative value counts as 96. The view
// timer is restarted so that the core brings its view up to date after the change of scale.
void TMainForm::ChangeDpi(int dpi)
{
    FDpi = dpi > 0 ? dpi : 96;
    UpdateDarkMode();
    if (EdgeBrowser.Controller)
        EdgeBrowser.Controller->put_ZoomFactor(FDpi / 96.0);
    FViewTimer->Restart();
}

// Returns true only when the dialog was accepted. Nothing is saved or reloaded if it was
// cancelled, or while FBusy is set.
bool TMainForm::ShowOptions()
{
    if (FBusy)
        return false;
    if (!ExecuteOptionsDialog(FHandle, FBarPos, AutoDisplay, ModeList, FCore->Host().GetModes(), UserScripts, ExportFormats))
        return false;
    WritePreviewSettingsFile(FBarPos);
    if (EdgeBrowser.WebView)
        FCore->LoadPage();
    // Set even when there is no browser to reload, so that the core still knows an update is due.
    FCore->FUpdatePending = true;
    return true;
}

void TMainForm::CloseBrowserProcess()
{
    // The loader closes the browser with its last environment (Browser.close, then ends it after 2 s).
    if (EdgeBrowser.Controller)
        EdgeBrowser.Controller->Close();
}

// Builds the menu from the items the core allows for this message, shows it, and runs the chosen
// command before returning. The two submenus belong to their handles until they are attached, so
// one that is not shown is destroyed on return.
void TMainForm::ShowContextMenu(const TWebMessage& message)
{
    const TContextMenuItems items = FCore->ContextMenu(message);
    const TMenuHandle popup(::CreatePopupMenu());
    HMENU menu = popup.Get();
    TMenuHandle sizes(::CreatePopupMenu());
    TMenuHandle exports(::CreatePopupMenu());
    // Numbering starts at 1 because TrackPopupMenu returns 0 when nothing is chosen. Fixed
    // commands must stay below 100, where the export formats begin.
    enum : UINT {
        Refresh = 1, Largest, Larger, Medium, Smaller, Smallest, Copy, SelectAll, SaveAs, Print, Import,
        ExportSettings, SavePicture, CopyPicture, Options, About, FirstExportFormat = 100
    };
    const uint8_t size = PreviewOptions.TextSize;
    // Sizes run from 0, the smallest, to 4, the largest. 2 and any value out of range tick the
    // medium entry. The switch below maps the commands back to the same numbers.
    const UINT checked = size == 0 ? Smallest : size == 1 ? Smaller : size == 3 ? Larger : size == 4 ? Largest : Medium;
    for (const auto& [id, text] : {std::pair{Largest, L"最大(&G)"}, std::pair{Larger, L"大(&L)"}, std::pair{Medium, L"中(&M)"},
                                   std::pair{Smaller, L"小(&S)"}, std::pair{Smallest, L"最小(&A)"}})
        ::AppendMenuW(sizes.Get(), MF_STRING | (id == checked ? MF_CHECKED : 0), id, text);
    BuildExportMenu(exports.Get(), FirstExportFormat, ExportSettings);
    // Separators only between groups that show something.
    bool pendingSeparator = false;
    // A separator is drawn only when a visible item follows one. If SaveAs and Print are hidden,
    // the two group calls around them leave a single separator before Import. The item count
    // prevents one at the top, and a pending one at the end is never drawn.
    auto add = [&](bool visible, UINT flags, UINT_PTR id, const wchar_t* text) {
        if (!visible)
            return;
        if (pendingSeparator && ::GetMenuItemCount(menu) > 0)
            ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        pendingSeparator = false;
        ::AppendMenuW(menu, flags, id, text);
    };
    auto group = [&] { pendingSeparator = true; };
    add(items.Refresh, MF_STRING, Refresh, L"最新の情報に更新(&R)");
    add(items.TextSize, MF_POPUP, reinterpret_cast<UINT_PTR>(sizes.Get()), L"文字のサイズ(&X)");
    if (items.TextSize)
        sizes.Release(); // attached: the menu destroys it
    group();
    add(items.SaveAs, MF_STRING, SaveAs, L"名前を付けて保存(&S)...");
    add(items.Print, MF_STRING, Print, L"印刷(&P)...");
    group();
    add(items.Import, MF_STRING, Import, L"インポート(&I)...");
    add(items.Export, MF_POPUP, reinterpret_cast<UINT_PTR>(exports.Get()), L"エクスポート(&E)");
    if (items.Export)
        exports.Release(); // attached: the menu destroys it
    group();
    add(items.SavePicture, MF_STRING, SavePicture, L"名前を付けて図を保存(&S)...");
    add(items.CopyPicture, MF_STRING, CopyPicture, L"図をコピー(&Y)");
    group();
    add(items.Copy, MF_STRING, Copy, L"コピー(&C)");
    add(items.SelectAll, MF_STRING, SelectAll, L"すべて選択(&A)");
    group();
    add(items.Options, MF_STRING, Options, L"オプション(&O)...");
    add(items.About, MF_STRING, About, L"バージョン情報(&B)...");
    if (FBusy) { // nothing runs while pandoc does
        // Graying by position also covers the entries that open submenus, so neither text sizes
        // nor export formats can be reached.
        for (int i = ::GetMenuItemCount(menu); i-- > 0;)
            ::EnableMenuItem(menu, static_cast<UINT>(i), MF_BYPOSITION | MF_GRAYED);
    }
    // The page reports the point relative to the client area, but TrackPopupMenu wants screen
    // coordinates.
    POINT at{static_cast<LONG>(message.ClientX), static_cast<LONG>(message.ClientY)};
    ::ClientToScreen(FHandle, &at);
    // With TPM_RETURNCMD the choice is the return value and no WM_COMMAND is sent, so WndProc
    // needs no case for these ids.
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, FHandle, nullptr));
    // Export entries are numbered from 100 on, so id 102 stands for format index 2.
    if (chosen >= FirstExportFormat) {
        FileExportFormatMenuItemClick(static_cast<int32_t>(chosen - FirstExportFormat));
        return;
    }
    switch (chosen) {
    case Refresh: FCore->LoadPage(); break;
    case Largest: case Larger: case Medium: case Smaller: case Smallest:
        PreviewOptions.TextSize = static_cast<uint8_t>(chosen == Largest ? 4 : chosen == Larger ? 3 : chosen == Medium ? 2
                                                                             : chosen == Smaller ? 1 : 0);
        FCore->LoadPage();
        break;
    case Copy: ExecuteScript(u"document.execCommand(\"copy\");"); break;
    case SelectAll: ExecuteScript(u"document.execCommand(\"selectAll\");"); break;
    case SaveAs: FileSaveAsActionExecute(); break;
    case Print: FilePrintActionExecute(); break;
    case Import: FileImportActionExecute(); break;
    case ExportSettings: FileExportCustomizeActionExecute(); break;
    case SavePicture: FileSavePictureAsActionExecute(); break;
    case CopyPicture: EditCopyPictureActionExecute(); break;
    case Options: ShowOptions(); break;
    case About: HelpAboutActionExecute(); break;
    default: break;
    }
}

// Fits the browser to the whole client area. Called on WM_SIZE, and once from BrowserCreated,
// because sizes that arrived before the controller existed were skipped.
void TMainForm::Resize()
{
    if (!EdgeBrowser.Controller)
        return;
    RECT client{};
    ::GetClientRect(FHandle, &client);
    EdgeBrowser.Controller->put_Bounds(client);
}

LRESULT CALLBACK TMainForm::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null once the destructor has cleared it, and then the message gets its default handling.
    auto* self = reinterpret_cast<TMainForm*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    try {
        return self->WndProc(message, wParam, lParam);
    } catch (...) {
        return 0; // no exception crosses the window procedure
    }
}

LRESULT TMainForm::WndProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: Resize(); return 0;
    case WM_TIMER:
        if (wParam == UpdatePreviewTimerId)
            FCore->UpdatePreviewTimerTimer();
        else if (wParam == UpdateViewTimerId)
            FCore->UpdateViewTimerTimer();
        return 0;
    case VM_CLICKDONE: FCore->ClickDone(); return 0;
    case VM_CHECKDONE: FCore->CheckDone(); return 0;
    // Passes the focus on to the browser's child window, so that keys reach the page and not this
    // empty parent.
    case WM_SETFOCUS:
        if (EdgeBrowser.Controller) {
            HWND child = ::GetWindow(FHandle, GW_CHILD);
            if (child)
                ::SetFocus(child);
        }
        return 0;
    default: return ::DefWindowProcW(FHandle, message, wParam, lParam);
    }
}

// Empty while there is no browser, and also when the address cannot be read.
String TMainForm::Source() const
{
    if (!EdgeBrowser.WebView)
        return {};
    LPWSTR uri = nullptr;
    EdgeBrowser.WebView->get_Source(&uri);
    return Take(uri);
}

void TMainForm::NavigateToString(const String& html)
{
    if (EdgeBrowser.WebView)
        EdgeBrowser.WebView->NavigateToString(WStr(html));
}

// Does not wait for the script, and the null handler means its result is dropped. Without a
// browser the script is discarded, not kept for later.
void TMainForm::ExecuteScript(const String& script)
{
    if (EdgeBrowser.WebView)
        EdgeBrowser.WebView->ExecuteScript(WStr(script), nullptr);
}

// Wraps to zero after about 49.7 days, so times must be compared by unsigned subtraction.
uint32_t TMainForm::TickCount() const { return ::GetTickCount(); }

namespace {
std::function<void(const String&)> ShellOpenForTest;
} // namespace

void SetShellOpenForTest(std::function<void(const String& address)> open) { ShellOpenForTest = std::move(open); }

// A function set by SetShellOpenForTest takes the place of the shell.
void TMainForm::ShellOpen(const String& address)
{
    if (ShellOpenForTest)
        return ShellOpenForTest(address);
    ::ShellExecuteW(FHandle, L"OPEN", WStr(address), nullptr, nullptr, SW_SHOWNORMAL);
}

// The second button, No, is the default, so pressing Enter by habit does not open the address.
// Closing the box also counts as no.
bool TMainForm::ConfirmOpen(const String& address)
{
    const String text = FromWStr(ConfirmOpenText) + address;
    return ::MessageBoxW(FHandle, WStr(text), HostCaption, MB_YESNO | MB_DEFBUTTON2 | MB_ICONWARNING) == IDYES;
}

void TMainForm::Warn(const String& text) { ::MessageBoxW(FHandle, WStr(text), HostCaption, MB_OK | MB_ICONWARNING); }
void TMainForm::PostClickDone() { ::PostMessageW(FHandle, VM_CLICKDONE, 0, 0); }
void TMainForm::PostCheckDone() { ::PostMessageW(FHandle, VM_CHECKDONE, 0, 0); }
bool TMainForm::FileExists(const String& path) const { return FileExistsSafe(path); }
// Asks for a new nonce for each page built, so one page's value is not carried over to the next.
String TMainForm::BuildPage() { return GetHtml(PreviewOptions, UserScripts, NewNonce(), LoadStyleSheet); }

} // namespace vistel
