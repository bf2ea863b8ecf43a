// FakeWebView2.cpp: the recording back end of the tests.
#include "webview/FakeWebView2.h"

#include "base/String.h"

#include "webview/Backend.h"
#include "webview/UiQueue.h"
#include "webview/WebView2Callback.h"
#include "webview/WebViewCore.h"

#include <algorithm>
#include <cstdio>

namespace webview {

namespace {

// Stands in for the browser: it writes each request made of it to a text log and answers with
// results set beforehand on the fake. CreateEnvironment finds the current fake through gCurrent
// and wraps a back end in a real environment object; its pages report to a PageSink as browser
// pages would. Answers and injected events go through the environment's UiQueue, so they arrive
// after the call that caused them has returned, except for an environment failure, which is
// reported at once. Closing a page clears its Sink, and steps still queued for it then do nothing.
FakeWebView2* gCurrent = nullptr; // the fake CreateEnvironment answers with
std::mutex gCurrentLock;

std::string Narrow(const std::u16string& text) { return StringToUtf8(text); }

// The arguments reach snprintf as doubles, so a format must use %g or %f forms, with %.0f for
// whole numbers and flags: true prints as 1. Unused trailing arguments are ignored, and text
// beyond 159 characters is cut.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

} // namespace

// The state of one page, shared by its back end and the fake's injection.
class FakePage : public std::enable_shared_from_this<FakePage> {
public:
    FakePage(FakeWebView2& fake, std::shared_ptr<UiQueue> queue, HWND parent) : Fake(fake), Queue(std::move(queue))
    {
        // Created with no size; SetBounds gives it one. A real window lets parent, visibility and
        // focus calls act on something.
        Window = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr, nullptr, nullptr);
    }
    ~FakePage()
    {
        if (Window)
            ::DestroyWindow(Window);
    }

    // A navigation as the browser runs it: starting (cancellable), then loading and completion.
    void Navigate(const std::u16string& reported, const std::u16string& source, bool userInitiated)
    {
        // Taken when the navigation is asked for, not when it runs, so numbers follow the order of
        // the calls.
        const uint64_t id = ++NextNavigation;
        // Keeps the page, and with it the window, until the queued step has run, even if its back
        // end goes first.
        auto self = shared_from_this();
        Queue->Post([self, reported, source, userInitiated, id] {
            if (!self->Sink)
                return;
            // True from the sink means cancel. The navigation then completes as failed with the
            // same id, and Source keeps the old address.
            if (self->Sink->NavigationStarting(reported, userInitiated, false, id)) {
                self->Fake.Record("NavigationCancelled " + Narrow(reported));
                if (self->Sink)
                    self->Sink->NavigationCompleted(id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
                return;
            }
            // Set before ContentLoading, so handlers that ask for the source during loading see
            // the new page.
            self->Source = source;
            self->Fake.Record("Navigated " + Narrow(source));
            if (self->Sink)
                self->Sink->ContentLoading(id, false);
            // The sink is tested again before each event, because a handler of the previous one
            // may have closed the page.
            if (self->Sink)
                self->Sink->NavigationCompleted(id, true, COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
        });
    }

    // A plain reference, so the fake has to outlive its pages and the steps queued for them.
    FakeWebView2& Fake;
    std::shared_ptr<UiQueue> Queue;
    HWND Window = nullptr;
    PageSink* Sink = nullptr; // UI thread only
    std::u16string Source = u"about:blank";
    uint64_t NextNavigation = 0;
    // Stored by SetResourceFilters and matched by InjectResourceRequest when the queued request
    // runs.
    std::vector<ResourceFilter> Filters;
    std::vector<std::u16string> HostNames;
};

namespace {

// Owns a share of its page, while the fake's list holds only weak references: the page goes once
// this back end and the queued steps have let go of it.
class FakePageBackend : public PageBackend {
public:
    explicit FakePageBackend(std::shared_ptr<FakePage> page) : FPage(std::move(page)) {}
    ~FakePageBackend() override { Close(); }

    void SetSink(PageSink* sink) override { FPage->Sink = sink; }
    HWND Window() const override { return FPage->Window; }
    std::u16string Source() const override { return FPage->Source; }
    void Navigate(const std::u16string& uri) override
    {
        Record("Navigate " + Narrow(uri));
        FPage->Navigate(uri, uri, false);
    }
    void NavigateToString(const std::u16string& html) override
    {
        Record("NavigateToString " + Narrow(html));
        // Handlers are told the address made from the html, but the page's source becomes
        // about:blank, so the two differ for string pages.
        FPage->Navigate(StringPageAddress(html), u"about:blank", false);
    }
    void ExecuteScript(const std::u16string& script, std::function<void(HRESULT, std::u16string)> done) override
    {
        Record("ExecuteScript " + Narrow(script));
        auto page = FPage;
        // The hook runs before ScriptResult is read, so it can set the result for this very
        // script. The value is copied here; later changes do not affect the queued answer.
        if (FPage->Fake.OnScript)
            FPage->Fake.OnScript(script);
        const std::u16string result = FPage->Fake.ScriptResult;
        FPage->Queue->Post([page, done, result] {
            if (page->Sink) // a closed page answers nothing
                done(S_OK, result);
        });
    }
    void SetHostObjectNames(const std::vector<std::u16string>& names) override
    {
        std::string line = "HostObjects";
        for (const auto& name : names)
            line += " " + Narrow(name);
        Record(line);
    }
    void SetResourceFilters(const std::vector<ResourceFilter>& filters) override
    {
        FPage->Filters = filters;
        std::string line = "Filters";
        for (const auto& filter : filters)
            line += " " + Narrow(filter.Pattern) + "|" + std::to_string(filter.Context);
        Record(line);
    }
    void SetBounds(const RECT& bounds) override
    {
        ::MoveWindow(FPage->Window, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
        // The log has the edges, while the window gets a size: bounds 10,20,110,70 are logged as
        // such and make a window of 100 by 50.
        Record(Format("Bounds %.0f,%.0f,%.0f,%.0f", bounds.left, bounds.top, bounds.right, bounds.bottom));
    }
    void SetVisible(bool visible) override
    {
        ::ShowWindow(FPage->Window, visible ? SW_SHOWNA : SW_HIDE);
        // SW_SHOWNA shows the window without activating it, so becoming visible does not take the
        // focus.
        Record(visible ? "Visible 1" : "Visible 0");
    }
    void SetZoom(double zoom) override { Record(Format("Zoom %g", zoom)); }
    void SetBackground(COREWEBVIEW2_COLOR color) override
    {
        // Alpha comes first in the line: opaque red is "Background 255,255,0,0".
        Record(Format("Background %.0f,%.0f,%.0f,%.0f", color.A, color.R, color.G, color.B));
    }
    void SetColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) override { Record(Format("ColorScheme %.0f", scheme)); }
    void SetParent(HWND parent) override
    {
        ::SetParent(FPage->Window, parent);
        Record("Parent");
    }
    void Focus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override
    {
        ::SetFocus(FPage->Window);
        Record(Format("Focus %.0f", reason));
    }
    void SetSettings(bool errorPage, bool contextMenus, bool devTools, bool statusBar) override
    {
        // Four digits in parameter order: error page and developer tools on, the others off, gives
        // "Settings 1010".
        Record(Format("Settings %.0f%.0f%.0f%.0f", errorPage, contextMenus, devTools, statusBar));
    }
    void PrintToPdf(const std::u16string& path, const PdfOptions& o,
                    std::function<void(HRESULT, std::optional<std::string>)> done) override
    {
        Record("PrintToPdf " + Narrow(path) + Format(" %g x %g", o.PageWidth, o.PageHeight) +
               Format(" margins %g %g %g %g", o.MarginTop, o.MarginBottom, o.MarginLeft, o.MarginRight) +
               Format(" landscape %.0f backgrounds %.0f selection %.0f header %.0f", o.Landscape, o.Backgrounds,
                      o.SelectionOnly, o.HeaderAndFooter) +
               " title " + Narrow(o.HeaderTitle));
        auto page = FPage;
        // An empty PdfDocument is passed on as S_OK with no value, not as a failure.
        std::optional<std::string> pdf;
        if (!FPage->Fake.PdfDocument.empty())
            pdf = FPage->Fake.PdfDocument;
        FPage->Queue->Post([page, done, pdf] {
            if (page->Sink)
                done(S_OK, pdf);
        });
    }
    void RenderPrintPages(const PdfOptions& o, std::function<void(HRESULT, PrintPictures)> done) override
    {
        // The size is rounded to two decimals here, unlike in PrintToPdf: a width of 8.267 is
        // logged as 8.27.
        Record(Format("RenderPrintPages %.2f x %.2f", o.PageWidth, o.PageHeight) +
               Format(" margins %g %g %g %g", o.MarginTop, o.MarginBottom, o.MarginLeft, o.MarginRight));
        auto page = FPage;
        PrintPictures pages{FPage->Fake.PrintPictures, FPage->Fake.PrintTitle};
        FPage->Queue->Post([page, done, pages] {
            // Having no pictures set is how a test gets a failed rendering; the title alone does
            // not make it succeed.
            if (page->Sink)
                done(pages.Pictures.empty() ? E_FAIL : S_OK, pages);
        });
    }
    void Close() override
    {
        // The destructor calls Close as well, so this check keeps "ClosePage" to one line for each
        // back end.
        if (FClosed)
            return;
        FClosed = true;
        FPage->Sink = nullptr;
        Record("ClosePage");
    }

private:
    void Record(std::string line) { FPage->Fake.Record(std::move(line)); }
    std::shared_ptr<FakePage> FPage;
    bool FClosed = false;
};

class FakeEnvironmentBackend : public EnvironmentBackend {
public:
    explicit FakeEnvironmentBackend(FakeWebView2& fake) : FFake(fake), FQueue(std::make_shared<UiQueue>()) {}
    void CreatePage(HWND parent, std::function<void(HRESULT, std::unique_ptr<PageBackend>)> done) override
    {
        FFake.Record("CreateController");
        auto queue = FQueue;
        FakeWebView2* fake = &FFake;
        // Read at the time of the call, so a test may reset ControllerFailure afterwards without
        // changing this outcome.
        const HRESULT failure = FFake.ControllerFailure;
        // The step holds the queue and the fake but not this back end, which may be gone by the
        // time it runs.
        FQueue->Post([fake, queue, parent, done, failure] {
            if (FAILED(failure)) {
                done(failure, nullptr);
                return;
            }
            auto page = std::make_shared<FakePage>(*fake, queue, parent);
            // Listed before done runs, so the completion handler can already inject events into
            // the new page by its index.
            fake->AddPage(page);
            done(S_OK, std::make_unique<FakePageBackend>(page));
        });
    }
    uint32_t BrowserProcessId() const override { return FFake.ProcessId; }
    void Close() override { FFake.Record("CloseBrowser"); }
    std::shared_ptr<UiQueue> Queue() const { return FQueue; }

private:
    FakeWebView2& FFake;
    std::shared_ptr<UiQueue> FQueue;
};

} // namespace

// The newest fake becomes the current one, replacing an earlier one that still lives.
FakeWebView2::FakeWebView2()
{
    std::lock_guard lock(gCurrentLock);
    gCurrent = this;
}

FakeWebView2::~FakeWebView2()
{
    std::lock_guard lock(gCurrentLock);
    // An older fake that goes leaves a newer one in place. When the current one goes, no earlier
    // fake takes over, and CreateEnvironment returns E_UNEXPECTED.
    if (gCurrent == this)
        gCurrent = nullptr;
}

HRESULT STDAPICALLTYPE FakeWebView2::CreateEnvironment(PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
                                                       ICoreWebView2EnvironmentOptions*,
                                                       ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler)
{
    FakeWebView2* fake = nullptr;
    {
        std::lock_guard lock(gCurrentLock);
        fake = gCurrent;
    }
    if (!fake)
        return E_UNEXPECTED;
    if (!handler)
        return E_POINTER;
    // A null folder is logged as empty text: no browser folder and a data folder of C:\d give
    // "CreateEnvironment |C:\d".
    const auto text = [](PCWSTR s) { return s ? Narrow(reinterpret_cast<const char16_t*>(s)) : std::string(); };
    fake->Record("CreateEnvironment " + text(browserExecutableFolder) + "|" + text(userDataFolder));
    if (FAILED(fake->EnvironmentFailure)) {
        handler->Invoke(fake->EnvironmentFailure, nullptr); // before the call returns, as with no browser
        return fake->EnvironmentFailure;
    }
    auto backend = std::make_unique<FakeEnvironmentBackend>(*fake);
    // Fetched first, because the back end is moved into the environment two lines below.
    const std::shared_ptr<UiQueue> queue = backend->Queue();
    ComPtr<ICoreWebView2Environment> environment;
    MakeEnvironment(std::move(backend), environment.GetAddressOf());
    // Holds a reference to the caller's handler until the queued completion has run; the
    // environment is held the same way.
    ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler> done(handler);
    queue->Post([done, environment] { done->Invoke(S_OK, environment.Get()); });
    return S_OK;
}

std::vector<std::string> FakeWebView2::Log() const
{
    std::lock_guard lock(FLock);
    // Returns a copy made under the lock, so the caller can walk through it while new lines are
    // added.
    return FLog;
}

bool FakeWebView2::Logged(const std::string& line) const
{
    std::lock_guard lock(FLock);
    // Compares whole lines: "Zoom 1" does not match a logged "Zoom 1.5".
    return std::find(FLog.begin(), FLog.end(), line) != FLog.end();
}

void FakeWebView2::ClearLog()
{
    std::lock_guard lock(FLock);
    FLog.clear();
}

void FakeWebView2::Record(std::string line)
{
    std::lock_guard lock(FLock);
    FLog.push_back(std::move(line));
}

void FakeWebView2::AddPage(const std::shared_ptr<FakePage>& page)
{
    std::lock_guard lock(FLock);
    // Pages are only appended here, so an index stays with its page: the first one created is 0.
    // PageCount therefore includes pages that have since closed.
    FPages.push_back(page);
}

int FakeWebView2::PageCount() const
{
    std::lock_guard lock(FLock);
    return static_cast<int>(FPages.size());
}

std::shared_ptr<FakePage> FakeWebView2::Page(int index) const
{
    std::lock_guard lock(FLock);
    // Null for an index out of range or a page that is gone, which the Inject methods log as
    // "NoPage". A closed page that something still holds is returned, but with a null Sink.
    return index >= 0 && index < static_cast<int>(FPages.size()) ? FPages[static_cast<size_t>(index)].lock() : nullptr;
}

void FakeWebView2::InjectWebMessage(const std::u16string& json, int index)
{
    const auto page = Page(index);
    if (!page)
        return Record("NoPage");
    // The source is read when the step runs, so a navigation queued earlier already shows in it.
    page->Queue->Post([page, json] {
        if (page->Sink)
            page->Sink->WebMessage(page->Source, StringToUtf8(json));
    });
}

void FakeWebView2::InjectResourceRequest(const std::u16string& uri, int context, int index)
{
    const auto page = Page(index);
    if (!page)
        return Record("NoPage");
    page->Queue->Post([this, page, uri, context] {
        if (!page->Sink)
            return;
        // Only requests a filter covers reach the handlers, as in the browser.
        const bool filtered = std::any_of(page->Filters.begin(), page->Filters.end(), [&](const ResourceFilter& f) {
            return (f.Context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || f.Context == context) &&
                   MatchUriPattern(f.Pattern, uri);
        });
        if (!filtered)
            return Record("ResourceNotFiltered " + Narrow(uri));
        // The request is always a GET. An answer with status 200, reason OK, one header and body x
        // is logged as "ResourceAnswered 200 OK Content-Type=text/plain body x".
        const auto answer = page->Sink->WebResourceRequested(uri, "GET", context);
        if (!answer)
            return Record("ResourceNotAnswered " + Narrow(uri));
        std::string headers;
        for (const auto& [name, value] : answer->Headers)
            headers += " " + name + "=" + value;
        Record("ResourceAnswered " + std::to_string(answer->Status) + " " + answer->Reason + headers + " body " +
               answer->Body);
    });
}

void FakeWebView2::InjectNavigationStart(const std::u16string& uri, bool userInitiated, int index)
{
    const auto page = Page(index);
    if (!page)
        return Record("NoPage");
    // Takes the same path as a navigation the host starts, so handlers can cancel it and the log
    // shows "Navigated" or "NavigationCancelled".
    page->Navigate(uri, uri, userInitiated);
}

void FakeWebView2::InjectNewWindow(const std::u16string& uri, int index)
{
    const auto page = Page(index);
    if (!page)
        return Record("NoPage");
    page->Queue->Post([this, page, uri] {
        // The sink is asked first and the line written after, so whatever the handler itself logs
        // comes before it. True means the host dealt with the window.
        if (page->Sink)
            Record(std::string(page->Sink->NewWindowRequested(uri, true) ? "NewWindowHandled " : "NewWindowOpened ") +
                   Narrow(uri));
    });
}

void FakeWebView2::InjectHostObjectRequest(const std::string& request, int index)
{
    const auto page = Page(index);
    if (!page)
        return Record("NoPage");
    page->Queue->Post([this, page, request] {
        // The answer is logged as the sink returns it; after a close nothing is logged at all.
        if (page->Sink)
            Record("HostObjectAnswer " + page->Sink->HostObjectRequest(request));
    });
}

} // namespace webview
