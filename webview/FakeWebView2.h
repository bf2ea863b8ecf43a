// FakeWebView2.h: a recording stand-in for the browser: the same environment, controller and web view
// objects as the loader's, over an in-process back end that records every operation as one line and
// lets a test inject what a page would do (web messages, resource requests, navigations, new windows,
// host-object requests) and make creation fail. Injected events are handled on the UI thread, the
// thread that created the environment, once it dispatches messages.
#pragma once

#include "webview/WebView2.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace webview {

class FakePage;

class FakeWebView2 {
public:
    FakeWebView2(); // becomes the fake that CreateEnvironment uses
    ~FakeWebView2();
    FakeWebView2(const FakeWebView2&) = delete;
    FakeWebView2& operator=(const FakeWebView2&) = delete;

    // The loader's entry, answered by the current fake (E_UNEXPECTED without one).
    static HRESULT STDAPICALLTYPE CreateEnvironment(PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
                                                    ICoreWebView2EnvironmentOptions* options,
                                                    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);

    // Set before a creation: a failing code makes environment creation fail before the call returns
    // (as with no browser), or controller creation fail later.
    HRESULT EnvironmentFailure = S_OK;
    HRESULT ControllerFailure = S_OK;
    // The JSON every script answers, and the process id the environment reports.
    std::u16string ScriptResult = u"null";
    uint32_t ProcessId = 4242;
    // The document a PDF print makes; empty: the print fails.
    std::string PdfDocument = "%PDF-1.4\n%%EOF\n";
    // The sheets a print lays the page out on (encoded pictures) and the page's title; none: it fails.
    std::vector<std::string> PrintPictures;
    std::u16string PrintTitle = u"Fake page";
    // Called on the UI thread as a script starts, before its answer is queued: a test plays the page's
    // part there, and what it injects is handled before the script's answer.
    std::function<void(const std::u16string& script)> OnScript;

    // Every operation, one line each, in order (UTF-8).
    std::vector<std::string> Log() const;
    bool Logged(const std::string& line) const;
    void ClearLog();
    void Record(std::string line);

    // Injection; safe from any thread. page counts the pages made, from 0.
    void InjectWebMessage(const std::u16string& json, int page = 0);
    void InjectResourceRequest(const std::u16string& uri, int context, int page = 0);
    void InjectNavigationStart(const std::u16string& uri, bool userInitiated, int page = 0);
    void InjectNewWindow(const std::u16string& uri, int page = 0);
    void InjectHostObjectRequest(const std::string& request, int page = 0);
    int PageCount() const;

    // Used by the fake's pages.
    void AddPage(const std::shared_ptr<FakePage>& page);

private:
    std::shared_ptr<FakePage> Page(int index) const;
    mutable std::mutex FLock;
    std::vector<std::string> FLog;
    std::vector<std::weak_ptr<FakePage>> FPages;
};

} // namespace webview
