// ChromiumBackend.cpp: environments and pages over the DevTools protocol.
#include "webview/ChromiumBackend.h"

#include "base/String.h"

#include "webview/Browser.h"
#include "webview/DevTools.h"
#include "webview/PageScript.h"
#include "webview/PageWindow.h"
#include "webview/WebViewCore.h"

#include "base/Base64.h"
#include "framework/SystemMemory.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <thread>

namespace webview {

namespace {

using Json = nlohmann::json;

// Text the page copied, on the system clipboard as Unicode text.
void CopyToClipboard(HWND owner, const std::u16string& text)
{
    if (!::OpenClipboard(owner))
        return;
    ::EmptyClipboard();
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    if (TGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes)); memory) {
        if (void* data = ::GlobalLock(memory.Get())) {
            std::memcpy(data, text.c_str(), bytes);
            ::GlobalUnlock(memory.Get());
            if (::SetClipboardData(CF_UNICODETEXT, memory.Get()))
                memory.Release(); // the clipboard's now
        }
    }
    ::CloseClipboard();
}

constexpr int kScriptTimeout = 30000; // of page time: calls into the host move the deadline on
constexpr int kPrintTimeout = 60000;
// How long the screencast stays without a frame before the page counts as still.
constexpr UINT kScreencastQuietMs = 300;
constexpr double kCssPixelsPerInch = 96;
constexpr double kSheetDpi = 150; // the resolution of the sheets' pictures

// Where the sheets of the page laid out for print end, in CSS pixels from the top, the first being 0:
// a sheet is as tall as the area between the margins unless a line of text, a picture, a table row or a
// block that must not break would be cut, in which case the sheet ends above it; forced page breaks
// end a sheet too. Answers {title, cuts}.
constexpr char kSheetBreaksScript[] = R"JS((function (sheet) {
  const y0 = window.scrollY;
  const root = document.documentElement, body = document.body;
  const total = Math.ceil(Math.max(root.scrollHeight, body ? body.scrollHeight : 0, 1));
  const whole = [], forced = [];
  const keep = (r) => { if (r.height > 0 && r.height < sheet) whole.push([r.top + y0, r.bottom + y0]); };
  if (body) {
    const walker = document.createTreeWalker(body, NodeFilter.SHOW_TEXT);
    const range = document.createRange();
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      range.selectNodeContents(node);
      for (const r of range.getClientRects()) keep(r);
    }
    const page = /^(page|always|left|right|recto|verso)$/;
    for (const e of body.querySelectorAll('*')) {
      const style = getComputedStyle(e);
      const r = e.getBoundingClientRect();
      if (/^(IMG|SVG|CANVAS|VIDEO|IFRAME|TR)$/i.test(e.tagName) || /avoid/.test(style.breakInside))
        keep(r);
      if (page.test(style.breakBefore)) forced.push(r.top + y0);
      if (page.test(style.breakAfter)) forced.push(r.bottom + y0);
    }
  }
  forced.sort((a, b) => a - b);
  const cuts = [0];
  let start = 0;
  while (total - start >= 1) {
    let end = start + sheet;
    const f = forced.find((v) => v > start + 1 && v < end);
    if (f !== undefined) {
      end = f;
    } else if (end < total) {
      for (let moved = true; moved;) {
        moved = false;
        for (const [top, bottom] of whole)
          if (top < end && bottom > end && top > start + 1) { end = top; moved = true; }
      }
    }
    end = Math.min(Math.floor(end), total);
    if (end <= start) end = Math.min(start + sheet, total);
    cuts.push(end);
    start = end;
  }
  return { title: document.title, cuts: cuts };
}))JS";

std::string Str(const Json& object, const char* key)
{
    return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>()
                                                                                  : std::string();
}

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

class ChromiumEnvironment;

class ChromiumPage : public PageBackend {
public:
    ChromiumPage(ChromiumEnvironment& environment, std::string target, std::string session, HWND parent);
    ~ChromiumPage() override;

    void Initialize(std::function<void(HRESULT)> done);
    void OnEvent(const std::string& method, const Json& params);
    const std::string& Target() const { return FTarget; }

    void SetSink(PageSink* sink) override { FSink = sink; }
    HWND Window() const override { return FWindow.Handle(); }
    std::u16string Source() const override { return FSource; }
    void Navigate(const std::u16string& uri) override;
    void NavigateToString(const std::u16string& html) override;
    void ExecuteScript(const std::u16string& script, std::function<void(HRESULT, std::u16string)> done) override;
    void SetHostObjectNames(const std::vector<std::u16string>&) override {} // the page asks by name
    void SetResourceFilters(const std::vector<ResourceFilter>& filters) override;
    void SetBounds(const RECT& bounds) override;
    void SetVisible(bool visible) override;
    void SetZoom(double zoom) override;
    void SetBackground(COREWEBVIEW2_COLOR color) override;
    void SetColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) override;
    void SetParent(HWND parent) override { ::SetParent(FWindow.Handle(), parent); }
    void Focus(COREWEBVIEW2_MOVE_FOCUS_REASON) override { ::SetFocus(FWindow.Handle()); }
    void SetSettings(bool errorPage, bool, bool, bool) override { FErrorPageEnabled = errorPage; }
    void PrintToPdf(const std::u16string& path, const PdfOptions& options,
                    std::function<void(HRESULT, std::optional<std::string>)> done) override;
    void RenderPrintPages(const PdfOptions& options, std::function<void(HRESULT, PrintPictures)> done) override;
    void Close() override;

private:
    void Call(const std::string& method, Json params, DevToolsConnection::Reply reply = nullptr, int timeout = 10000,
              bool extendable = false);
    void UpdateFetch();
    void ApplyMetrics();
    void ApplyBackground();
    void ApplyColorScheme();
    void UpdateScreencast();
    void OnFrame(const Json& params);
    void ScreencastQuiet();
    void CaptureSheets(std::shared_ptr<struct SheetCapture> capture, size_t next);
    void EndPrintLayout();
    void Paused(const Json& params);
    void HostRequest(const std::string& requestId, const std::string& body);
    void ContinueOrFilter(const Json& params);
    void StartStringPage(uint64_t id);
    bool Alive(const std::shared_ptr<bool>& token) const { return *token; }

    ChromiumEnvironment& FEnvironment;
    std::string FTarget, FSession, FFrame;
    PageWindow FWindow;
    PageSink* FSink = nullptr;
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true); // false once closed
    bool FClosed = false;
    std::u16string FSource = u"about:blank";
    std::vector<ResourceFilter> FFilters;
    RECT FBounds{};
    bool FVisible = true;
    double FZoom = 1.0;
    COREWEBVIEW2_COLOR FBackground{255, 255, 255, 255};
    bool FErrorPageEnabled = true;
    bool FScreencasting = false;
    int FFramesSinceStart = 0; // frames of the screencast since it was last started
    std::string FColorScheme; // the preferred colour scheme emulated: "dark", "light" or "" (the system's)
    std::map<std::string, int> FContexts; // default execution context of each frame
    // Navigation state of the main frame.
    uint64_t FNextNavigation = 0;
    uint64_t FCurrent = 0;        // the navigation whose loading and completion come next
    bool FErrorPage = false;
    std::map<std::string, uint64_t> FNetworkNavigations; // request of a navigation -> its number (redirects)
    std::string FRequestedReason; // why the page itself last asked to navigate
    std::map<std::string, bool> FGestures; // request of a main-frame navigation -> a user gesture started it
    std::u16string FPendingHtml;  // a string page waiting for the blank page
    uint64_t FPendingId = 0;
    bool FBlankForString = false;
    bool FStringOpening = false;
    bool FBlankWritten = false; // the blank document holds a page written into it
};

class ChromiumEnvironment : public EnvironmentBackend {
public:
    ChromiumEnvironment(std::shared_ptr<SharedBrowser> browser)
        : FQueue(std::make_shared<UiQueue>()), FBrowser(std::move(browser)), FConnection(FQueue)
    {
    }
    ~ChromiumEnvironment() override { Close(); }

    void Start(std::function<void(HRESULT)> done);
    void CreatePage(HWND parent, std::function<void(HRESULT, std::unique_ptr<PageBackend>)> done) override;
    uint32_t BrowserProcessId() const override { return FBrowser ? FBrowser->ProcessId() : 0; }
    void Close() override;

    DevToolsConnection& Connection() { return FConnection; }
    // Runs work on the UI thread after the current call has returned.
    void Post(std::function<void()> work) { FQueue->Post(std::move(work)); }
    void Forget(ChromiumPage* page);

private:
    void OnEvent(const std::string& method, const Json& params, const std::string& session);

    std::shared_ptr<UiQueue> FQueue;
    std::shared_ptr<SharedBrowser> FBrowser;
    DevToolsConnection FConnection;
    std::thread FStarter;
    std::atomic<bool> FCancel{false};
    std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
    std::map<std::string, ChromiumPage*> FPages; // by session
    bool FClosed = false;
};

// ---- the environment ----

void ChromiumEnvironment::Start(std::function<void(HRESULT)> done)
{
    std::weak_ptr<bool> alive = FAlive;
    auto browser = FBrowser;
    auto queue = FQueue;
    FStarter = std::thread([this, alive, browser, queue, done] {
        const HRESULT started = browser->EnsureStarted(FCancel);
        if (Tracing())
            Trace("browser started: " + std::to_string(static_cast<long>(started)));
        queue->Post([this, alive, started, browser, done] {
            if (!alive.lock() || !*alive.lock())
                return;
            if (FStarter.joinable())
                FStarter.join();
            if (FAILED(started))
                return done(started);
            const HRESULT opened = FConnection.Open(browser->Pipe());
            if (FAILED(opened))
                return done(opened);
            FConnection.SetEventHandler([this](const std::string& method, const Json& params, const std::string& session) {
                OnEvent(method, params, session);
            });
            FConnection.Call("Target.setDiscoverTargets", {{"discover", true}}, "", nullptr);
            // The browser's process id, recorded in the profile for the clean-up after a crash.
            FConnection.Call("SystemInfo.getProcessInfo", Json::object(), "", [this, alive, done](HRESULT hr, const Json* result) {
                if (!alive.lock() || !*alive.lock())
                    return;
                if (result && result->contains("processInfo") && (*result)["processInfo"].is_array())
                    for (const auto& process : (*result)["processInfo"])
                        if (Str(process, "type") == "browser" && process.contains("id") && process["id"].is_number_integer())
                            FBrowser->SetProcessId(process["id"].get<uint32_t>());
                done(SUCCEEDED(hr) || FBrowser->ProcessId() ? S_OK : hr);
            }, 30000); // the first answer comes once the browser has started
        });
    });
}

void ChromiumEnvironment::CreatePage(HWND parent, std::function<void(HRESULT, std::unique_ptr<PageBackend>)> done)
{
    std::weak_ptr<bool> alive = FAlive;
    auto attach = [this, alive, parent, done](HRESULT hr, const std::string& target) {
        if (!alive.lock() || !*alive.lock())
            return;
        if (target.empty())
            return done(FAILED(hr) ? hr : E_FAIL, nullptr);
        FConnection.Call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, "",
                         [this, alive, parent, done, target](HRESULT attached, const Json* answer) {
                             if (!alive.lock() || !*alive.lock())
                                 return;
                             const std::string session = answer ? Str(*answer, "sessionId") : "";
                             if (session.empty() || !::IsWindow(parent)) {
                                 FConnection.Call("Target.closeTarget", {{"targetId", target}}, "", nullptr);
                                 return done(FAILED(attached) ? attached : E_FAIL, nullptr);
                             }
                             auto page = std::make_unique<ChromiumPage>(*this, target, session, parent);
                             ChromiumPage* raw = page.get();
                             FPages[session] = raw;
                             auto holder = std::make_shared<std::unique_ptr<ChromiumPage>>(std::move(page));
                             if (Tracing())
                                 Trace("page attached");
                             raw->Initialize([holder, done](HRESULT ready) {
                                 if (FAILED(ready))
                                     done(ready, nullptr); // the page goes with the holder
                                 else
                                     done(S_OK, std::move(*holder));
                             });
                         });
    };
    if (Tracing())
        Trace("create page");
    const auto create = [this, attach] {
        FConnection.Call("Target.createTarget", {{"url", "about:blank"}}, "", [attach](HRESULT hr, const Json* result) {
            attach(hr, result ? Str(*result, "targetId") : "");
        });
    };
    if (!FBrowser->ClaimInitialPage())
        return create();
    // The blank page the browser started with, when no one uses it yet.
    FConnection.Call("Target.getTargets", Json::object(), "", [attach, create](HRESULT, const Json* result) {
        if (result && result->contains("targetInfos") && (*result)["targetInfos"].is_array())
            for (const auto& info : (*result)["targetInfos"])
                if (Str(info, "type") == "page" && Str(info, "url") == "about:blank" && !info.value("attached", true) &&
                    Str(info, "openerId").empty())
                    return attach(S_OK, Str(info, "targetId"));
        create();
    });
}

void ChromiumEnvironment::Forget(ChromiumPage* page)
{
    for (auto it = FPages.begin(); it != FPages.end(); ++it)
        if (it->second == page) {
            FPages.erase(it);
            return;
        }
}

void ChromiumEnvironment::OnEvent(const std::string& method, const Json& params, const std::string& session)
{
    if (!session.empty()) {
        const auto it = FPages.find(session);
        if (it != FPages.end())
            it->second->OnEvent(method, params);
        return;
    }
    if (method == "Target.targetCreated") {
        // A window a page opened: a headless browser has nowhere to show it, so it is closed (the page
        // was told through the new-window event).
        const Json& info = params.contains("targetInfo") ? params["targetInfo"] : Json::object();
        const std::string opener = Str(info, "openerId");
        if (!opener.empty())
            for (const auto& [id, page] : FPages)
                if (page->Target() == opener) {
                    FConnection.Call("Target.closeTarget", {{"targetId", Str(info, "targetId")}}, "", nullptr);
                    break;
                }
    }
}

void ChromiumEnvironment::Close()
{
    if (FClosed)
        return;
    FClosed = true;
    *FAlive = false;
    FCancel = true;
    if (FStarter.joinable())
        FStarter.join(); // ends early: the start watches the cancel flag
    // Only the last environment of the profile ends the browser.
    Trace("close environment");
    if (FBrowser && SharedBrowser::Release(FBrowser)) {
        Trace("close browser");
        if (FConnection.IsOpen())
            FConnection.Call("Browser.close", Json::object(), "", nullptr);
        FConnection.Close();
        FBrowser->Stop();
    } else {
        FConnection.Close();
    }
    FBrowser.reset();
}

// ---- a page ----

ChromiumPage::ChromiumPage(ChromiumEnvironment& environment, std::string target, std::string session, HWND parent)
    : FEnvironment(environment), FTarget(std::move(target)), FSession(std::move(session)),
      FWindow(parent, [this](const char* method, Json params) { Call(method, std::move(params)); })
{
}

ChromiumPage::~ChromiumPage() { Close(); }

void ChromiumPage::Call(const std::string& method, Json params, DevToolsConnection::Reply reply, int timeout, bool extendable)
{
    if (FClosed)
        return;
    FEnvironment.Connection().Call(method, std::move(params), FSession, std::move(reply), timeout, extendable);
}

void ChromiumPage::Initialize(std::function<void(HRESULT)> done)
{
    auto token = FAlive;
    Call("Page.enable", Json::object());
    Call("Runtime.enable", Json::object());
    Call("Network.enable", Json::object()); // tells whether a user gesture started a navigation
    Call("Runtime.addBinding", {{"name", kBindingName}});
    Call("Runtime.addBinding", {{"name", kCopyBindingName}});
    Call("Page.addScriptToEvaluateOnNewDocument", {{"source", kPageScript}});
    Call("Runtime.evaluate", {{"expression", kPageScript}});
    Call("Emulation.setFocusEmulationEnabled", {{"enabled", true}});
    UpdateFetch();
    ApplyMetrics();
    Call("Page.getFrameTree", Json::object(), [this, token, done](HRESULT hr, const Json* result) {
        if (!*token)
            return;
        if (result && result->contains("frameTree"))
            FFrame = Str((*result)["frameTree"]["frame"], "id");
        done(FFrame.empty() ? (FAILED(hr) ? hr : E_FAIL) : S_OK);
    });
}

void ChromiumPage::UpdateFetch()
{
    // Every main-frame navigation stops for the navigation-starting event, the reserved address for the
    // host objects, and each resource filter.
    Json patterns = Json::array({{{"urlPattern", "*"}, {"resourceType", "Document"}, {"requestStage", "Request"}},
                                 {{"urlPattern", std::string(kHostAddress) + "*"}, {"requestStage", "Request"}}});
    for (const auto& filter : FFilters) {
        Json pattern = {{"urlPattern", StringToUtf8(filter.Pattern)}, {"requestStage", "Request"}};
        const auto type = ResourceTypeForContext(filter.Context);
        if (!type.empty())
            pattern["resourceType"] = std::string(type);
        patterns.push_back(pattern);
    }
    Call("Fetch.enable", {{"patterns", patterns}});
}

void ChromiumPage::SetResourceFilters(const std::vector<ResourceFilter>& filters)
{
    FFilters = filters;
    UpdateFetch();
}

void ChromiumPage::ApplyMetrics()
{
    const int width = std::max<LONG>(FBounds.right - FBounds.left, 1), height = std::max<LONG>(FBounds.bottom - FBounds.top, 1);
    // The page lays out in CSS pixels: the window's size divided by the zoom, drawn at the zoom.
    Call("Emulation.setDeviceMetricsOverride", {{"width", std::max(1, static_cast<int>(std::lround(width / FZoom)))},
                                                {"height", std::max(1, static_cast<int>(std::lround(height / FZoom)))},
                                                {"deviceScaleFactor", FZoom},
                                                {"mobile", false}});
    FWindow.SetZoom(FZoom);
    UpdateScreencast();
}

void ChromiumPage::UpdateScreencast()
{
    const int width = FBounds.right - FBounds.left, height = FBounds.bottom - FBounds.top;
    const bool wanted = FVisible && width > 0 && height > 0;
    if (FScreencasting) {
        Call("Page.stopScreencast", Json::object());
        FScreencasting = false;
    }
    FFramesSinceStart = 0;
    if (wanted) {
        Call("Page.startScreencast", {{"format", "png"}, {"maxWidth", width}, {"maxHeight", height}, {"everyNthFrame", 1}});
        FScreencasting = true;
    }
}

void ChromiumPage::OnFrame(const Json& params)
{
    // The browser holds back the frames the page draws while a few earlier ones wait for their
    // acknowledgement, and drops them rather than sending them later; nor can this side tell when it
    // did. A page that then stays still would show an old frame for good: once the frames stop, the
    // screencast starts again, which sends the page as it is.
    auto token = FAlive;
    ++FFramesSinceStart;
    Call("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}});
    if (Tracing())
        Trace("frame");
    if (const auto bytes = DecodeBase64(Str(params, "data")))
        FWindow.SetFrame(*bytes);
    FWindow.AfterQuiet(kScreencastQuietMs, [this, token] {
        if (*token)
            ScreencastQuiet();
    });
}

void ChromiumPage::ScreencastQuiet()
{
    // A start sends one frame of the page as it is: when no other came after it, nothing was dropped.
    if (!FScreencasting || FFramesSinceStart <= 1)
        return;
    if (Tracing())
        Trace("screencast started again for the still page");
    UpdateScreencast();
}

void ChromiumPage::SetBounds(const RECT& bounds)
{
    const bool same = ::EqualRect(&bounds, &FBounds);
    FBounds = bounds;
    ::MoveWindow(FWindow.Handle(), bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    // The page is laid out again only for a new size: a layout costs the page a frame.
    if (!same)
        ApplyMetrics();
}

void ChromiumPage::SetVisible(bool visible)
{
    FVisible = visible;
    ::ShowWindow(FWindow.Handle(), visible ? SW_SHOWNA : SW_HIDE);
    UpdateScreencast();
}

void ChromiumPage::SetZoom(double zoom)
{
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    ApplyMetrics();
}

void ChromiumPage::SetBackground(COREWEBVIEW2_COLOR color)
{
    const bool same = color.A == FBackground.A && color.R == FBackground.R && color.G == FBackground.G && color.B == FBackground.B;
    FBackground = color;
    if (!same)
        ApplyBackground();
}

void ChromiumPage::ApplyBackground()
{
    const COREWEBVIEW2_COLOR color = FBackground;
    FWindow.SetBackground(RGB(color.R, color.G, color.B));
    Call("Emulation.setDefaultBackgroundColorOverride",
         {{"color", {{"r", color.R}, {"g", color.G}, {"b", color.B}, {"a", color.A / 255.0}}}});
}

void ChromiumPage::SetColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme)
{
    const char* value = scheme == COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK    ? "dark"
                        : scheme == COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT ? "light"
                                                                              : "";
    if (FColorScheme == value)
        return;
    FColorScheme = value;
    ApplyColorScheme();
}

void ChromiumPage::ApplyColorScheme()
{
    // Screen media (this also ends the print layout's media) with the preferred colour scheme.
    Call("Emulation.setEmulatedMedia",
         {{"features", Json::array({{{"name", "prefers-color-scheme"}, {"value", FColorScheme}}})}});
}

void ChromiumPage::Navigate(const std::u16string& uri)
{
    const std::string address = StringToUtf8(uri);
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0) {
        // The request stops for the navigation-starting event like any other.
        Call("Page.navigate", {{"url", address}});
        return;
    }
    // No request to stop: the event comes first here.
    const uint64_t id = ++FNextNavigation;
    auto token = FAlive;
    FEnvironment.Post([this, token, uri, address, id] {
        if (!*token || !FSink)
            return;
        if (FSink->NavigationStarting(uri, false, false, id)) {
            if (*token && FSink)
                FSink->NavigationCompleted(id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
            return;
        }
        if (!*token)
            return;
        FCurrent = id;
        Call("Page.navigate", {{"url", address}});
    });
}

void ChromiumPage::NavigateToString(const std::u16string& html)
{
    const uint64_t id = ++FNextNavigation;
    FPendingHtml = html;
    FPendingId = id;
    auto token = FAlive;
    // The event runs after this call has returned, as every browser event does.
    FEnvironment.Post([this, token, html, id] {
        if (!*token || !FSink || FPendingId != id)
            return;
        if (FSink->NavigationStarting(StringPageAddress(html), false, false, id)) {
            if (*token && FSink)
                FSink->NavigationCompleted(id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
            return;
        }
        if (!*token)
            return;
        if (FSource == u"about:blank" && !FErrorPage && !FBlankWritten) {
            StartStringPage(id);
        } else {
            // The page leaves for a fresh blank page first; the string follows when that has loaded. A
            // page written over another would keep the old document's security policy, which refuses
            // the new page's scripts (their nonce is new), and would lose its listeners.
            FBlankForString = true;
            Call("Page.navigate", {{"url", "about:blank"}});
        }
    });
}

void ChromiumPage::StartStringPage(uint64_t id)
{
    FCurrent = id;
    FErrorPage = false;
    FStringOpening = true;
    FBlankWritten = true;
    if (Tracing())
        Trace("write string page " + std::to_string(FPendingHtml.size()) + " chars");
    Call("Page.setDocumentContent", {{"frameId", FFrame}, {"html", StringToUtf8(FPendingHtml)}});
    FPendingHtml.clear();
}

void ChromiumPage::ExecuteScript(const std::u16string& script, std::function<void(HRESULT, std::u16string)> done)
{
    auto token = FAlive;
    if (Tracing())
        Trace("script " + StringToUtf8(script.substr(0, 24)));
    // Every UTF-16 unit takes at least a byte in the message: a script that long can never be sent. It
    // fails here, before a message of hundreds of megabytes is made on the window's thread for nothing.
    if (script.size() > DevToolsPipe::MaxMessage) {
        FEnvironment.Post([token, done] {
            if (*token)
                done(HRESULT_FROM_WIN32(ERROR_MESSAGE_EXCEEDS_MAX_SIZE), u"null");
        });
        return;
    }
    Call("Runtime.evaluate",
         {{"expression", StringToUtf8(script)}, {"returnByValue", true}, {"awaitPromise", false}, {"userGesture", true}},
         [this, token, done](HRESULT hr, const Json* result) {
             if (!*token)
                 return;
             if (!result) {
                 if (hr == HRESULT_FROM_WIN32(ERROR_TIMEOUT))
                     Call("Runtime.terminateExecution", Json::object()); // a script that never ends is stopped
                 return done(hr, u"null");
             }
             // A thrown exception, undefined and values JSON cannot hold all read as null.
             std::string json = "null";
             if (!result->contains("exceptionDetails") && result->contains("result") && (*result)["result"].contains("value"))
                 json = (*result)["result"]["value"].dump();
             done(S_OK, Utf8ToString(json));
         },
         kScriptTimeout, true);
}

void ChromiumPage::PrintToPdf(const std::u16string&, const PdfOptions& o,
                              std::function<void(HRESULT, std::optional<std::string>)> done)
{
    Json params = {{"landscape", o.Landscape},
                   {"printBackground", o.Backgrounds},
                   {"paperWidth", o.PageWidth},
                   {"paperHeight", o.PageHeight},
                   {"marginTop", o.MarginTop},
                   {"marginBottom", o.MarginBottom},
                   {"marginLeft", o.MarginLeft},
                   {"marginRight", o.MarginRight},
                   {"displayHeaderFooter", o.HeaderAndFooter},
                   {"preferCSSPageSize", false}};
    if (o.HeaderAndFooter) {
        const std::string style = "font-size:8px;width:100%;margin:0 0.4in;display:flex;justify-content:space-between";
        const std::string title =
            o.HeaderTitle.empty() ? "<span class=\"title\"></span>" : "<span>" + EscapeHtml(StringToUtf8(o.HeaderTitle)) + "</span>";
        params["headerTemplate"] = "<div style=\"" + style + "\"><span class=\"date\"></span>" + title + "</div>";
        params["footerTemplate"] = "<div style=\"" + style +
                                   "\"><span class=\"url\"></span><span><span class=\"pageNumber\"></span>/"
                                   "<span class=\"totalPages\"></span></span></div>";
    }
    auto token = FAlive;
    Call("Page.printToPDF", params, [token, done](HRESULT hr, const Json* result) {
        if (!*token)
            return;
        auto bytes = result ? DecodeBase64(Str(*result, "data")) : std::nullopt;
        if (!bytes)
            return done(FAILED(hr) ? hr : S_OK, std::nullopt);
        done(S_OK, std::move(bytes));
    }, kPrintTimeout);
}

// The sheets being captured, one after the other.
struct SheetCapture {
    std::vector<double> Cuts;
    double Width = 0;
    PrintPictures Pages;
    std::function<void(HRESULT, PrintPictures)> Done;
};

void ChromiumPage::RenderPrintPages(const PdfOptions& o, std::function<void(HRESULT, PrintPictures)> done)
{
    const double pageWidth = o.Landscape ? o.PageHeight : o.PageWidth, pageHeight = o.Landscape ? o.PageWidth : o.PageHeight;
    const int width = std::max(1, static_cast<int>(std::lround((pageWidth - o.MarginLeft - o.MarginRight) * kCssPixelsPerInch)));
    const int height = std::max(1, static_cast<int>(std::lround((pageHeight - o.MarginTop - o.MarginBottom) * kCssPixelsPerInch)));
    // The page laid out as for print: print media, the area between the margins as the viewport, on
    // white paper; drawn at the sheets' resolution.
    Call("Emulation.setEmulatedMedia",
         {{"media", "print"}, {"features", Json::array({{{"name", "prefers-color-scheme"}, {"value", FColorScheme}}})}});
    Call("Emulation.setDeviceMetricsOverride",
         {{"width", width}, {"height", height}, {"deviceScaleFactor", kSheetDpi / kCssPixelsPerInch}, {"mobile", false}});
    Call("Emulation.setDefaultBackgroundColorOverride", {{"color", {{"r", 255}, {"g", 255}, {"b", 255}, {"a", 1}}}});
    auto capture = std::make_shared<SheetCapture>();
    capture->Width = width;
    capture->Done = std::move(done);
    auto token = FAlive;
    Call("Runtime.evaluate",
         {{"expression", std::string(kSheetBreaksScript) + "(" + std::to_string(height) + ")"}, {"returnByValue", true}},
         [this, token, capture](HRESULT hr, const Json* result) {
             if (!*token)
                 return;
             const Json* value = result && result->contains("result") && !result->contains("exceptionDetails")
                                     ? &(*result)["result"]["value"]
                                     : nullptr;
             if (value && value->is_object() && value->contains("cuts") && (*value)["cuts"].is_array()) {
                 for (const auto& cut : (*value)["cuts"])
                     if (cut.is_number())
                         capture->Cuts.push_back(cut.get<double>());
                 capture->Pages.Title = Utf8ToString(Str(*value, "title"));
             }
             if (capture->Cuts.size() < 2) {
                 EndPrintLayout();
                 return capture->Done(FAILED(hr) ? hr : E_FAIL, PrintPictures{});
             }
             CaptureSheets(capture, 0);
         },
         kPrintTimeout);
}

void ChromiumPage::CaptureSheets(std::shared_ptr<SheetCapture> capture, size_t next)
{
    if (next + 1 >= capture->Cuts.size()) {
        EndPrintLayout();
        return capture->Done(S_OK, std::move(capture->Pages));
    }
    const double top = capture->Cuts[next], bottom = capture->Cuts[next + 1];
    auto token = FAlive;
    Call("Page.captureScreenshot",
         {{"format", "png"},
          {"clip", {{"x", 0}, {"y", top}, {"width", capture->Width}, {"height", bottom - top}, {"scale", 1}}},
          {"captureBeyondViewport", true}},
         [this, token, capture, next](HRESULT hr, const Json* result) {
             if (!*token)
                 return;
             auto bytes = result ? DecodeBase64(Str(*result, "data")) : std::nullopt;
             if (!bytes) {
                 EndPrintLayout();
                 return capture->Done(FAILED(hr) ? hr : E_FAIL, PrintPictures{});
             }
             capture->Pages.Pictures.push_back(std::move(*bytes));
             CaptureSheets(capture, next + 1);
         },
         kPrintTimeout);
}

void ChromiumPage::EndPrintLayout()
{
    ApplyColorScheme();
    ApplyBackground();
    ApplyMetrics();
}

void ChromiumPage::Close()
{
    if (FClosed)
        return;
    FEnvironment.Connection().Call("Target.closeTarget", {{"targetId", FTarget}}, "", nullptr);
    FClosed = true;
    *FAlive = false;
    FSink = nullptr;
    FEnvironment.Forget(this);
}

void ChromiumPage::OnEvent(const std::string& method, const Json& params)
{
    auto token = FAlive;
    if (method == "Fetch.requestPaused") {
        Paused(params);
    } else if (method == "Page.screencastFrame") {
        OnFrame(params);
    } else if (method == "Runtime.executionContextCreated") {
        const Json& context = params.contains("context") ? params["context"] : Json::object();
        const Json& aux = context.contains("auxData") ? context["auxData"] : Json::object();
        if (aux.value("isDefault", false) && context.contains("id") && context["id"].is_number_integer())
            FContexts[Str(aux, "frameId")] = context["id"].get<int>();
    } else if (method == "Runtime.executionContextDestroyed") {
        std::erase_if(FContexts, [&](const auto& entry) { return params.value("executionContextId", -1) == entry.second; });
    } else if (method == "Runtime.executionContextsCleared") {
        FContexts.clear();
    } else if (method == "Runtime.bindingCalled") {
        // Web messages and copied text from the main frame only; messages only when they are JSON.
        if (!params.contains("executionContextId") || !FContexts.contains(FFrame) ||
            params["executionContextId"] != FContexts[FFrame])
            return;
        if (Str(params, "name") == kCopyBindingName) {
            CopyToClipboard(FWindow.Handle(), Utf8ToString(Str(params, "payload")));
            return;
        }
        if (Str(params, "name") != kBindingName || !FSink)
            return;
        const std::string payload = Str(params, "payload");
        if (Tracing())
            Trace("web message " + payload.substr(0, 40));
        if (Json::accept(payload))
            FSink->WebMessage(FSource, payload);
    } else if (method == "Page.frameRequestedNavigation") {
        if (Str(params, "frameId") == FFrame)
            FRequestedReason = Str(params, "reason");
    } else if (method == "Network.requestWillBeSent") {
        if (Str(params, "type") != "Document" || Str(params, "frameId") != FFrame)
            return;
        if (FGestures.size() >= 64)
            FGestures.clear(); // navigations that never reached the request stage
        FGestures[Str(params, "requestId")] = params.value("hasUserGesture", false);
    } else if (method == "Page.frameNavigated") {
        const Json& frame = params.contains("frame") ? params["frame"] : Json::object();
        if (Str(frame, "id") != FFrame || frame.contains("parentId"))
            return;
        const std::string url = Str(frame, "url");
        if (FBlankForString && url == "about:blank")
            return; // the blank page a string page loads into: no events of its own
        FErrorPage = url.rfind("chrome-error:", 0) == 0 || !Str(frame, "unreachableUrl").empty();
        FSource = Utf8ToString(FErrorPage && !Str(frame, "unreachableUrl").empty() ? Str(frame, "unreachableUrl") : url + Str(frame, "urlFragment"));
        if (FCurrent == 0)
            FCurrent = ++FNextNavigation; // a navigation no request announced (a page-started blank page)
        if (FSink)
            FSink->ContentLoading(FCurrent, FErrorPage);
        if (*token && FErrorPage && !FErrorPageEnabled)
            Call("Page.setDocumentContent", {{"frameId", FFrame}, {"html", ""}}); // no built-in error page
    } else if (method == "Page.documentOpened") {
        if (Str(params.contains("frame") ? params["frame"] : Json::object(), "id") == FFrame)
            Call("Runtime.evaluate", {{"expression", kListenForCopyScript}});
        if (FStringOpening && FSink) {
            FStringOpening = false;
            FSource = u"about:blank";
            FSink->ContentLoading(FCurrent, false);
        }
    } else if (method == "Page.loadEventFired") {
        if (Tracing())
            Trace("load event" + std::string(FBlankForString ? " (blank)" : ""));
        if (FBlankForString) {
            FBlankForString = false;
            FSource = u"about:blank";
            FErrorPage = false;
            FBlankWritten = false;
            if (FPendingId != 0 && !FPendingHtml.empty())
                StartStringPage(FPendingId);
            return;
        }
        if (FCurrent == 0)
            return;
        const uint64_t id = FCurrent;
        FCurrent = 0;
        if (FSink)
            FSink->NavigationCompleted(id, !FErrorPage, FErrorPage ? COREWEBVIEW2_WEB_ERROR_STATUS_CANNOT_CONNECT
                                                                   : COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN);
    } else if (method == "Page.windowOpen") {
        if (FSink)
            FSink->NewWindowRequested(Utf8ToString(Str(params, "url")), params.value("userGesture", false));
    }
}

void ChromiumPage::Paused(const Json& params)
{
    const std::string requestId = Str(params, "requestId");
    const Json& request = params.contains("request") ? params["request"] : Json::object();
    const std::string url = Str(request, "url");
    const std::string frame = Str(params, "frameId");
    auto token = FAlive;

    if (url.rfind(kHostAddress, 0) == 0) {
        // Host objects answer the page's main frame only.
        if (frame != FFrame || !FSink)
            return Call("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "AccessDenied"}});
        std::string body = Str(request, "postData");
        if (body.empty() && request.contains("postDataEntries") && request["postDataEntries"].is_array())
            for (const auto& entry : request["postDataEntries"])
                body += DecodeBase64(Str(entry, "bytes")).value_or("");
        if (body.empty() && request.value("hasPostData", false)) {
            Call("Fetch.getRequestPostData", {{"requestId", requestId}}, [this, token, requestId](HRESULT, const Json* result) {
                if (*token)
                    HostRequest(requestId, result ? Str(*result, "postData") : "");
            });
            return;
        }
        return HostRequest(requestId, body);
    }

    if (Str(params, "resourceType") == "Document" && frame == FFrame) {
        // A navigation of the main frame: announced first, and stopped when a handler cancels it.
        const std::string network = Str(params, "networkId");
        bool redirected = false;
        uint64_t id = 0;
        if (const auto it = FNetworkNavigations.find(network); !network.empty() && it != FNetworkNavigations.end()) {
            id = it->second;
            redirected = true;
        } else {
            id = ++FNextNavigation;
            if (!network.empty())
                FNetworkNavigations[network] = id;
        }
        // The user's own click on a link or a form: the page asked for it that way, and the browser saw a
        // user gesture. A meta refresh, a script's location change (even in the seconds after our own
        // scripts, which count as gestures) and a script's click on a link do not qualify.
        const auto gesture = FGestures.find(network);
        const bool clicked = FRequestedReason == "anchorClick" || FRequestedReason.rfind("formSubmission", 0) == 0;
        const bool user = clicked && gesture != FGestures.end() && gesture->second;
        if (gesture != FGestures.end())
            FGestures.erase(gesture);
        FRequestedReason.clear();
        const bool cancel = FSink && FSink->NavigationStarting(Utf8ToString(url), user, redirected, id);
        if (!*token)
            return;
        if (cancel) {
            Call("Fetch.failRequest", {{"requestId", requestId}, {"errorReason", "Aborted"}});
            if (FSink)
                FSink->NavigationCompleted(id, false, COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED);
            return;
        }
        FCurrent = id;
    }
    ContinueOrFilter(params);
}

void ChromiumPage::ContinueOrFilter(const Json& params)
{
    const std::string requestId = Str(params, "requestId");
    const Json& request = params.contains("request") ? params["request"] : Json::object();
    const std::u16string url = Utf8ToString(Str(request, "url"));
    const int context = ContextForResourceType(Str(params, "resourceType"));
    const bool filtered = std::any_of(FFilters.begin(), FFilters.end(), [&](const ResourceFilter& f) {
        return (f.Context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL || f.Context == context) && MatchUriPattern(f.Pattern, url);
    });
    if (filtered && FSink) {
        auto token = FAlive;
        const auto answer = FSink->WebResourceRequested(url, Str(request, "method"), context);
        if (!*token)
            return;
        if (Tracing())
            Trace("resource " + StringToUtf8(url) + (answer ? " " + std::to_string(answer->Body.size()) + " bytes" : " not answered"));
        if (answer) {
            Json headers = Json::array();
            for (const auto& [name, value] : answer->Headers)
                headers.push_back({{"name", name}, {"value", value}});
            Json fulfil = {{"requestId", requestId},
                           {"responseCode", answer->Status},
                           {"responseHeaders", headers},
                           {"body", EncodeBase64(answer->Body)}};
            if (!answer->Reason.empty())
                fulfil["responsePhrase"] = answer->Reason;
            return Call("Fetch.fulfillRequest", fulfil);
        }
    }
    Call("Fetch.continueRequest", {{"requestId", requestId}});
}

void ChromiumPage::HostRequest(const std::string& requestId, const std::string& body)
{
    auto token = FAlive;
    FEnvironment.Connection().Extend(FSession); // the page waits for us, not the other way round
    const std::string answer = FSink ? FSink->HostObjectRequest(body) : std::string("{\"e\":\"Closed (0x80010108)\"}");
    if (!*token)
        return;
    FEnvironment.Connection().Extend(FSession);
    Call("Fetch.fulfillRequest", {{"requestId", requestId},
                                  {"responseCode", 200},
                                  {"responseHeaders", Json::array({{{"name", "Content-Type"}, {"value", "application/json"}},
                                                                   {{"name", "Access-Control-Allow-Origin"}, {"value", "*"}}})},
                                  {"body", EncodeBase64(answer)}});
}

} // namespace

HRESULT CreateChromiumEnvironment(const wchar_t* browserFolder, const wchar_t* userDataFolder,
                                  std::function<void(HRESULT, std::unique_ptr<EnvironmentBackend>)> done)
{
    BrowserLocation location;
    Trace("create environment");
    const HRESULT found = FindBrowser(browserFolder, location);
    if (FAILED(found))
        return found;
    auto environment = std::make_unique<ChromiumEnvironment>(SharedBrowser::Acquire(location, UserDataFolder(userDataFolder)));
    ChromiumEnvironment* raw = environment.get();
    auto holder = std::make_shared<std::unique_ptr<ChromiumEnvironment>>(std::move(environment));
    raw->Start([holder, done](HRESULT hr) {
        if (FAILED(hr)) {
            done(hr, nullptr);
            // The environment goes later: this runs inside its own queue's work.
            return;
        }
        done(S_OK, std::move(*holder));
    });
    return S_OK;
}

} // namespace webview
