// The browser engine: creation through the browser control with its wait, the host objects, the run
// with its wait while Running or KeepRunning is set, the result read back and closing.
#include "BrowserEngine.h"

#include "app/common/FileHelpers.h"
#include "app/scripting/ActiveScriptSite.h"
#include "app/scripting/BrowserScript.h"
#include "app/scripting/MacroTexts.h"
#include "app/settings/ProgramSettings.h"
#include "app/window/ChildFormHost.h"
#include "base/Format.h"
#include "base/Path.h"
#include "framework/Application.h"
#include "webview/EdgeBrowser.h"
#include "webview/WebView2Callback.h"

#include <shellapi.h>

using webview::Callback;
using webview::ComPtr;

namespace {

// Returns the replacement from the seams if one is set, otherwise the loader's export, or null
// when the library or the export is missing.
CreateCoreWebView2EnvironmentWithOptionsProc LoaderEntry()
{
    // Asked on every call and before the static below, so a replacement set later still takes
    // effect and keeps the library from being loaded.
    if (BrowserEngineSeams().CreateEnvironment)
        return BrowserEngineSeams().CreateEnvironment;
    // By full path beside the program: no folder on the search path is asked.
    static HMODULE loader =
        ::LoadLibraryW(WStr(ExtractFilePath(ProgramFilePath()) + u"WebView2Loader.dll"));
    return loader ? reinterpret_cast<CreateCoreWebView2EnvironmentWithOptionsProc>(
                        reinterpret_cast<void*>(::GetProcAddress(loader, "CreateCoreWebView2EnvironmentWithOptions")))
                  : nullptr;
}

// An empty result, for instance when ChildFormHost is null, makes CreateBrowser pass null, and
// WebView2 then chooses its default data folder.
String UserDataFolder()
{
    if (BrowserEngineSeams().UserDataFolder)
        return BrowserEngineSeams().UserDataFolder();
    return ChildFormHost ? ChildFormHost->Settings().WebView2DataFolder : String();
}

// A browser made for one run; closing it closes the page and, with the environment's last
// reference, the browser process.
struct TBrowserRun {
    ComPtr<ICoreWebView2Environment> Environment;
    webview::TEdgeBrowser EdgeBrowser;
    // The page is closed before the environment reference goes. As a destructor this covers every
    // way out of the run, exceptions included.
    ~TBrowserRun()
    {
        EdgeBrowser.Close();
        Environment.Reset();
    }
};

// Waits in 100 ms steps while the creation runs, with the user interface served.
void WaitForCreation(const bool& creating)
{
    // The flag is a local of CreateBrowser, changed by its completion handler. WebView2 delivers
    // handlers through this thread's message queue, so the flag can only change inside
    // ProcessMessages; sleeping alone would wait forever.
    while (creating) {
        Application().ProcessMessages();
        // Checked again so that a handler that has just run does not cost another 100 ms.
        if (creating)
            ::Sleep(100);
    }
}

// Creates the environment, then the controller, then fetches the view. Each step needs the result
// of the one before, so the two asynchronous steps are waited for in turn. On false, the run may
// hold some of these objects.
bool CreateBrowser(TBrowserRun& run, HWND parent)
{
    const CreateCoreWebView2EnvironmentWithOptionsProc create = LoaderEntry();
    if (!create)
        return false;
    // A WebView2 folder beside the program is used as the browser's own runtime folder; without it
    // null is passed and the installed runtime is looked up.
    const String beside = ExtractFilePath(ProgramFilePath()) + u"WebView2";
    const String folder = DirectoryExistsSafe(beside) ? beside : String();
    const String data = UserDataFolder();
    bool creating = true;
    bool created = true;
    // The handler captures locals by reference. That holds only because this function does not
    // return before the handler has run, unless the call itself fails.
    const HRESULT started = create(folder.empty() ? nullptr : WStr(folder), data.empty() ? nullptr : WStr(data), nullptr,
                                   Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                                       [&](HRESULT hr, ICoreWebView2Environment* environment) {
                                           // Success needs both a good status and an object.
                                           created = SUCCEEDED(hr) && environment;
                                           run.Environment = environment;
                                           creating = false;
                                           return S_OK;
                                       })
                                       .Get());
    if (FAILED(started))
        return false;
    WaitForCreation(creating);
    // The flag tells what the handler saw, the reference what was kept; both are needed before the
    // environment is used.
    if (!created || !run.Environment)
        return false;
    // The first handler left the flag false. It must be set again before the next call, or the
    // second wait would end at once.
    creating = true;
    run.Environment->CreateCoreWebView2Controller(
        parent, Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                    [&](HRESULT hr, ICoreWebView2Controller* controller) {
                        created = hr == S_OK && controller;
                        run.EdgeBrowser.Controller = controller;
                        creating = false;
                        return S_OK;
                    })
                    .Get());
    WaitForCreation(creating);
    webview::TEdgeBrowser& browser = run.EdgeBrowser;
    // The order matters: the controller is checked before it is asked for the view, and the view
    // is checked last because this same expression fills it.
    if (!created || !browser.Controller || FAILED(browser.Controller->get_CoreWebView2(&browser.WebView)) ||
        !browser.WebView)
        return false;
    ComPtr<ICoreWebView2Settings> settings;
    // The settings are optional: if they cannot be read, the browser keeps its defaults and the
    // run goes on.
    if (SUCCEEDED(run.EdgeBrowser.WebView->get_Settings(&settings)) && settings) {
        settings->put_IsBuiltInErrorPageEnabled(FALSE);
        settings->put_AreDefaultContextMenusEnabled(FALSE);
        settings->put_AreDevToolsEnabled(FALSE);
        settings->put_IsStatusBarEnabled(FALSE);
    }
    // The script opens no browser window.
    EventRegistrationToken token{};
    // Marking the request as handled without supplying a window makes the page's attempt to open
    // one come to nothing. The token is not kept, since the handler lasts as long as this run's
    // browser.
    run.EdgeBrowser.WebView->add_NewWindowRequested(Callback<ICoreWebView2NewWindowRequestedEventHandler>(
                                            [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                                return args ? args->put_Handled(TRUE) : S_OK;
                                            })
                                            .Get(),
                                        &token);
    return true;
}

// Blocks until the script is finished or stopped, while the message loop keeps the user interface
// alive. A missing runtime ends in a question to the user and a normal return, not in an
// exception.
void RunInBrowser(TActiveScriptSite& host, const String& text)
{
    HWND parent = nullptr;
    // The browser needs a parent window for its controller, so a host without a site window cannot
    // run this engine.
    if (!host.SiteWindow(parent) || !parent)
        throw Exception(String());
    TBrowserRun run;
    if (!CreateBrowser(run, parent)) {
        // Drops what a half-finished creation left before the message box opens, as that may stay
        // up for long.
        run = {};
        const String address = BrowserDownloadAddress;
        if (BrowserEngineSeams().MessageBox(Format(SBrowserMissing, {address}), MB_ICONWARNING | MB_OKCANCEL) == IDOK)
            BrowserEngineSeams().OpenAddress(address);
        return;
    }
    const TScriptGlobalObjects& items = host.GlobalObjects();
    std::vector<String> added;
    for (int i = 0; i < items.GetNamedItemCount(); ++i) {
        const String& name = items.GetNamedItemName(i);
        VARIANT object;
        ::VariantInit(&object);
        object.vt = VT_DISPATCH;
        // The pointer is borrowed from the host's list, so the variant is not cleared afterwards;
        // clearing it would release a reference that was never added.
        object.pdispVal = items.GetNamedItem(name);
        // Only names the browser accepted are noted, so the removal at the end matches what was
        // really added.
        if (object.pdispVal && SUCCEEDED(run.EdgeBrowser.WebView->AddHostObjectToScript(WStr(name), &object)))
            added.push_back(name);
    }
    // Set before the script starts, because the completion handler clears Running. KeepRunning is
    // reset so that a value left by an earlier run cannot prolong this one.
    host.Running = true;
    host.KeepRunning = false;
    TActiveScriptSite* site = &host;
    // The result may come after this run ended (a stop): it then reaches nothing.
    auto alive = std::make_shared<bool>(true);
    // The handler holds its own share of the flag, which therefore outlives this function. The
    // host pointer has no such protection and is used only after the flag was checked.
    run.EdgeBrowser.WebView->ExecuteScript(WStr(text), Callback<ICoreWebView2ExecuteScriptCompletedHandler>(
                                               [site, alive](HRESULT, LPCWSTR json) {
                                                   if (!*alive)
                                                       return S_OK;
                                                   const TBrowserScriptError error =
                                                       ParseBrowserResult(json ? FromWStr(json) : String());
                                                   // The browser's error takes the same route as one
                                                   // from ScriptError, with an empty source line.
                                                   if (error.HasError && site->OnError)
                                                       site->OnError(*site, error.Line, error.Column, String(),
                                                                     error.Message, static_cast<HRESULT>(error.Code));
                                                   // Ends the wait below unless KeepRunning is set, and
                                                   // comes after OnError so that the error is delivered
                                                   // while the run still lasts.
                                                   site->Running = false;
                                                   return S_OK;
                                               })
                                               .Get());
    // A script that finished with KeepRunning set leaves Running false and KeepRunning true, so
    // its page and host objects stay usable until that flag is cleared too. Interrupt clears both.
    while (host.Running || host.KeepRunning) {
        Application().ProcessMessages();
        ::Sleep(1);
    }
    *alive = false;
    // Calls from the page reach the window only while the run lasts.
    for (const String& name : added)
        run.EdgeBrowser.WebView->RemoveHostObjectFromScript(WStr(name));
}

} // namespace

// One shared set, built with its defaults at the first call and returned by reference so that
// members can be replaced. CreateEnvironment and UserDataFolder get no default here; their users
// test them and fall back.
TBrowserEngineSeams& BrowserEngineSeams()
{
    static TBrowserEngineSeams seams = [] {
        TBrowserEngineSeams s;
        s.MessageBox = [](const String& text, UINT flags) { return Application().MessageBox(text, {}, flags); };
        s.OpenAddress = [](const String& address) {
            ::ShellExecuteW(nullptr, L"OPEN", WStr(address), nullptr, nullptr, SW_SHOW);
        };
        return s;
    }();
    return seams;
}

// Has to be called before a run with UseV8 set; until then RunBrowserScript is empty and
// ExecuteParts throws EScriptEngineMissing.
void ConnectBrowserEngine() { RunBrowserScript = [](TActiveScriptSite& host, const String& text) { RunInBrowser(host, text); }; }
