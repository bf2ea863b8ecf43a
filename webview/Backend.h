// Backend.h: what the browser-control objects (WebViewObjects.cpp) ask of a back end, and what a back
// end reports to them. Two back ends: the browser over the DevTools protocol (the loader DLL) and the
// recording fake of the tests. Every call and every report runs on the UI thread, the thread that
// created the environment.
#pragma once

#include "webview/WebView2.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace webview {

struct ResourceAnswer {
    int Status = 200;
    std::string Reason = "OK";
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
};

struct ResourceFilter {
    std::u16string Pattern;
    int Context = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL;
    bool operator==(const ResourceFilter&) const = default;
};

struct PdfOptions {
    bool Landscape = false;
    double PageWidth = 8.5, PageHeight = 11; // inches
    double MarginTop = 0.4, MarginBottom = 0.4, MarginLeft = 0.4, MarginRight = 0.4;
    bool Backgrounds = false, SelectionOnly = false, HeaderAndFooter = false;
    std::u16string HeaderTitle;
};

// The page laid out for print: one encoded picture (PNG) per sheet, of the area between the margins,
// and the document's title.
struct PrintPictures {
    std::vector<std::string> Pictures;
    std::u16string Title;
};

// Reported by a page's back end; implemented by the web view object.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Returns true when a handler cancelled the navigation.
    virtual bool NavigationStarting(const std::u16string& uri, bool userInitiated, bool redirected, uint64_t id) = 0;
    virtual void ContentLoading(uint64_t id, bool errorPage) = 0;
    virtual void NavigationCompleted(uint64_t id, bool success, COREWEBVIEW2_WEB_ERROR_STATUS status) = 0;
    virtual void WebMessage(const std::u16string& source, const std::string& json) = 0;
    // The answer a handler set, or nothing to let the request go on.
    virtual std::optional<ResourceAnswer> WebResourceRequested(const std::u16string& uri, const std::string& method,
                                                               int context) = 0;
    // Returns true when a handler marked the request handled.
    virtual bool NewWindowRequested(const std::u16string& uri, bool userInitiated) = 0;
    // A synchronous host-object request from the page's main frame (JSON text); returns the answer.
    virtual std::string HostObjectRequest(const std::string& request) = 0;
};

// One page: what a controller and its web view drive.
class PageBackend {
public:
    virtual ~PageBackend() = default;
    virtual void SetSink(PageSink* sink) = 0; // not owned; cleared before the sink goes
    virtual HWND Window() const = 0;
    virtual std::u16string Source() const = 0;
    virtual void Navigate(const std::u16string& uri) = 0;
    virtual void NavigateToString(const std::u16string& html) = 0;
    // done(code, result as JSON) runs later on the UI thread, exactly once.
    virtual void ExecuteScript(const std::u16string& script, std::function<void(HRESULT, std::u16string)> done) = 0;
    virtual void SetHostObjectNames(const std::vector<std::u16string>& names) = 0;
    virtual void SetResourceFilters(const std::vector<ResourceFilter>& filters) = 0;
    virtual void SetBounds(const RECT& bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetZoom(double zoom) = 0;
    virtual void SetBackground(COREWEBVIEW2_COLOR color) = 0;
    virtual void SetColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) = 0;
    virtual void SetParent(HWND parent) = 0;
    virtual void Focus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
    virtual void SetSettings(bool errorPage, bool contextMenus, bool devTools, bool statusBar) = 0;
    // Renders the page as a PDF document for the file at path. done(code, the document's bytes, none
    // when it could not be made) runs later on the UI thread, exactly once; the caller writes the file,
    // so that every back end reaches it through the program's one way of replacing a file.
    virtual void PrintToPdf(const std::u16string& path, const PdfOptions& options,
                            std::function<void(HRESULT, std::optional<std::string>)> done) = 0;
    // Renders the page laid out for print on sheets of the options' size and margins, one picture per
    // sheet. done runs later on the UI thread, exactly once; no pictures when they could not be made.
    virtual void RenderPrintPages(const PdfOptions& options, std::function<void(HRESULT, PrintPictures)> done) = 0;
    virtual void Close() = 0;
};

// One browser: what an environment drives.
class EnvironmentBackend {
public:
    virtual ~EnvironmentBackend() = default;
    // done runs later on the UI thread, exactly once, with a page or a failure code.
    virtual void CreatePage(HWND parent, std::function<void(HRESULT, std::unique_ptr<PageBackend>)> done) = 0;
    virtual uint32_t BrowserProcessId() const = 0;
    // Ends the browser; bounded.
    virtual void Close() = 0;
};

// Builds the environment object over a back end and hands it to the handler (on the UI thread).
HRESULT MakeEnvironment(std::unique_ptr<EnvironmentBackend> backend, ICoreWebView2Environment** environment);

} // namespace webview
