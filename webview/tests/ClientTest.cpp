// ClientTest.cpp: WebViewClient, the loader's test client. It loads WebView2Loader.dll by name from its
// own folder, docks a controller in a window and drives the real browser through each operation the
// editor's macro engine and its preview use.
#include "ClientSupport.h"
#include "TestDispatch.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

using namespace client;

namespace {

// Several tests rely on its details: the title, the three characters of the paragraph, the style
// sheet's address, and the opening "<!D", which shows up in the encoded address of the page.
constexpr wchar_t kPage[] =
    L"<!DOCTYPE html><html><head><title>Vesk page</title>"
    L"<link rel=\"stylesheet\" href=\"https://vistel.example/styles/page.css\"></head>"
    L"<body style=\"margin:0\"><p id=\"p\">\u65e5\u672c\u8a9e</p></body></html>";

// The environment is made once for the suite, while each test gets its own window, controller and
// web view. The handlers added in SetUp write what happened into Events and Started, and the tests
// read those after dispatching messages.
class Browser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that TearDownTestSuite releases the environment at a chosen moment
        // and not during the destruction of statics at exit.
        Profile = new std::wstring(FreshFolder(L"vesk-webview-client-"));
        Environment = new ComPtr<ICoreWebView2Environment>;
        // The result is kept, not asserted here: SetUp asserts it, so each test reports a browser
        // that did not start.
        StartResult = CreateEnvironment(*Profile, *Environment);
    }
    static void TearDownTestSuite()
    {
        delete Environment;
        delete Profile;
    }

    void SetUp() override
    {
        // A failed assertion leaves SetUp at that point, so the later members stay null; TearDown
        // still runs and has to cope with that.
        ASSERT_EQ(StartResult, S_OK) << "the browser did not start";
        Window = ::CreateWindowExW(0, L"STATIC", L"WebViewClient", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_EQ(CreateController(Environment->Get(), Window, Controller), S_OK);
        ASSERT_EQ(Controller->get_CoreWebView2(&WebView), S_OK);
        Controller->put_Bounds(RECT{0, 0, 640, 480});
        // One token serves all three registrations and is overwritten by each, since none of these
        // handlers is removed by hand. They are added before any page is loaded, so the first
        // navigation is recorded too.
        EventRegistrationToken token{};
        WebView->add_NavigationStarting(
            Callback<ICoreWebView2NavigationStartingEventHandler>([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                LPWSTR uri = nullptr;
                args->get_Uri(&uri);
                const std::wstring address = Take(uri);
                // Cut to 40 characters, because the address of a string page carries the whole
                // page in base64.
                Events.push_back(L"starting " + address.substr(0, 40));
                BOOL user = FALSE;
                args->get_IsUserInitiated(&user);
                // The uncut address is kept here, so that a test can look for an exact one
                // together with its user flag.
                Started.emplace_back(address, user != FALSE);
                // String pages arrive as data addresses with this prefix, which is why LoadPage
                // gets through while a link, a refresh or a script leading elsewhere is cancelled.
                if (address.rfind(L"data:text/html;charset=utf-8;base64,", 0) != 0 && address != L"about:blank")
                    args->put_Cancel(TRUE); // the preview's policy: only its own pages
                return S_OK;
            }).Get(),
            &token);
        WebView->add_ContentLoading(
            Callback<ICoreWebView2ContentLoadingEventHandler>([this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) {
                BOOL error = FALSE;
                args->get_IsErrorPage(&error);
                Events.push_back(error ? L"loading error page" : L"loading");
                return S_OK;
            }).Get(),
            &token);
        WebView->add_NavigationCompleted(
            Callback<ICoreWebView2NavigationCompletedEventHandler>([this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                BOOL ok = FALSE;
                args->get_IsSuccess(&ok);
                COREWEBVIEW2_WEB_ERROR_STATUS status{};
                args->get_WebErrorStatus(&status);
                // The status goes into the text, so a cancelled navigation
                // (COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED, 14) reads "failed 14".
                // LoadPage depends on the words "completed" and "failed" at the start.
                Events.push_back(ok ? L"completed" : L"failed " + std::to_wstring(status));
                return S_OK;
            }).Get(),
            &token);
    }
    void TearDown() override
    {
        // The controller is closed while its parent window still exists, then the references are
        // dropped, and the window goes last. The null checks cover a SetUp that stopped early.
        if (Controller)
            Controller->Close();
        WebView.Reset();
        Controller.Reset();
        if (Window)
            ::DestroyWindow(Window);
    }

    // Returns true once the load has ended, whether it completed or failed, and false when neither
    // came in time. A test that cares which one it was looks at Events.
    bool LoadPage(const wchar_t* html = kPage)
    {
        // Cleared before navigating, since the "completed" of an earlier page would otherwise
        // satisfy the wait at once.
        Events.clear();
        WebView->NavigateToString(html);
        return PumpUntil([&] { return !Events.empty() && (Events.back() == L"completed" || Events.back().rfind(L"failed", 0) == 0); });
    }

    static std::wstring* Profile;
    static ComPtr<ICoreWebView2Environment>* Environment;
    // Shared by the suite's tests; E_PENDING until SetUpTestSuite has tried to create the
    // environment.
    static HRESULT StartResult;
    HWND Window = nullptr;
    ComPtr<ICoreWebView2Controller> Controller;
    ComPtr<ICoreWebView2> WebView;
    // One entry for each event in order of arrival: "starting" with the shortened address,
    // "loading" or "loading error page", then "completed" or "failed" with its status number.
    std::vector<std::wstring> Events;
    std::vector<std::pair<std::wstring, bool>> Started; // address, started by the user
};

std::wstring* Browser::Profile = nullptr;
ComPtr<ICoreWebView2Environment>* Browser::Environment = nullptr;
HRESULT Browser::StartResult = E_PENDING;

TEST_F(Browser, AStringPageLoadsAndAScriptAnswersInJson)
{
    ASSERT_TRUE(LoadPage());
    ASSERT_EQ(Events.size(), 3u);
    // The prefix up to the comma is 36 characters, which leaves four of the 40 for the content:
    // PCFE is the base64 form of "<!D", the first three bytes of kPage.
    EXPECT_EQ(Events[0], L"starting data:text/html;charset=utf-8;base64,PCFE");
    EXPECT_EQ(Events[1], L"loading");
    EXPECT_EQ(Events[2], L"completed");
    LPWSTR source = nullptr;
    WebView->get_Source(&source);
    EXPECT_EQ(Take(source), L"about:blank") << "a string page reads as the blank page";
    // The parentheses make the braces an object and not a block. The keys come back in
    // alphabetical order (n, text, title), not in the order the script wrote them, and the
    // expected text depends on that.
    EXPECT_EQ(client::Run(WebView.Get(), L"({ title: document.title, text: document.getElementById('p').textContent, n: [1, 2.5, true, null] })"),
              L"{\"n\":[1,2.5,true,null],\"text\":\"\u65e5\u672c\u8a9e\",\"title\":\"Vesk page\"}");
    // JSON has no undefined, so it is reported as null. The throwing script below gives the same
    // text, so the text alone does not tell the two apart.
    EXPECT_EQ(client::Run(WebView.Get(), L"undefined"), L"null");
    // The doubled backslash hands the script the escape \n, which makes a real line feed in its
    // string; the JSON answer must carry it as backslash and n again.
    EXPECT_EQ(client::Run(WebView.Get(), L"'a\\nb'"), L"\"a\\nb\"") << "a line feed stays escaped";
    EXPECT_EQ(client::Run(WebView.Get(), L"throw new Error('x')"), L"null");
}

// A script longer than the browser takes in one message (it would drop the connection and stop
// reading its commands) fails at once and alone: the window answers throughout (a watcher ends the
// program when it stops: its own thread would never come back to say so) and the next script runs.
TEST_F(Browser, AScriptTooLongForTheBrowserFailsAloneAndTheWindowAnswers)
{
    ASSERT_TRUE(LoadPage());
    // Made before the watcher starts: filling hundreds of megabytes is the test's own work, which takes
    // many seconds on a loaded machine.
    std::wstring script = L"'" + std::wstring(110u << 20, L'a') + L"'.length";
    // Shared with the watcher thread, hence atomic. The script above has 110 * 2^20 letters, which
    // is 115,343,360, plus nine characters for the quotes and ".length".
    std::atomic<bool> done{false};
    const HWND window = Window;
    // WM_NULL does nothing, but the send returns only when the window's thread takes it, which
    // happens while PumpUntil dispatches. Twenty seconds without an answer count as a hang. The
    // flag is read again after the send, because the test may have finished while the probe was
    // waiting.
    std::thread watcher([&done, window] {
        while (!done) {
            DWORD_PTR answer = 0;
            if (!::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer) && !done) {
                // TerminateProcess skips the C runtime's cleanup, so the text is flushed first or
                // it could be lost.
                std::fputs("FAILED: the window stopped answering with the long script\n", stderr);
                std::fflush(stderr);
                ::TerminateProcess(::GetCurrentProcess(), 3);
            }
            ::Sleep(50);
        }
    });
    HRESULT result = E_PENDING;
    WebView->ExecuteScript(script.c_str(), Callback<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT hr, LPCWSTR) {
                                               result = hr;
                                               return S_OK;
                                           }).Get());
    // An EXPECT and not an ASSERT: leaving the test here would destroy a thread that has not been
    // joined, which ends the program.
    EXPECT_TRUE(PumpUntil([&] { return result != E_PENDING; }));
    EXPECT_EQ(result, HRESULT_FROM_WIN32(ERROR_MESSAGE_EXCEEDS_MAX_SIZE));
    // The paragraph holds three characters, so the answer is 3 + 1 = 4; the sum also shows that
    // the script was really evaluated.
    EXPECT_EQ(client::Run(WebView.Get(), L"document.getElementById('p').textContent.length + 1"), L"4")
        << "the browser still takes commands";
    // Set before the join, or the watcher would loop on. The join dispatches nothing, so a probe
    // under way may run out its 20 seconds; its second look at the flag then keeps it from ending
    // the program.
    done = true;
    watcher.join();
}

TEST_F(Browser, AWebMessageArrives)
{
    ASSERT_TRUE(LoadPage());
    std::vector<std::wstring> messages;
    EventRegistrationToken token{};
    WebView->add_WebMessageReceived(
        Callback<ICoreWebView2WebMessageReceivedEventHandler>([&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            LPWSTR json = nullptr;
            args->get_WebMessageAsJson(&json);
            // Take both copies the text and frees it, so nothing is left to release in the
            // handler.
            messages.push_back(Take(json));
            return S_OK;
        }).Get(),
        &token);
    // The closing 0 gives the script a plain value to answer with; Run returns once that answer is
    // in, which need not be when the message arrives.
    client::Run(WebView.Get(), L"chrome.webview.postMessage({ type: 'didClick', line: 12 }); 0");
    // The chained && stops quietly where the frame has no chrome.webview object, so the script
    // gives no error whether or not a frame can post.
    client::Run(WebView.Get(), L"const f = document.createElement('iframe'); document.body.appendChild(f);"
                       L"f.contentWindow.chrome && f.contentWindow.chrome.webview && f.contentWindow.chrome.webview.postMessage('frame'); 0");
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    // A condition that is never true makes this a pause of 300 ms with messages dispatched, time
    // for an unwanted second message to arrive before the count is checked.
    PumpUntil([] { return false; }, 300);
    ASSERT_EQ(messages.size(), 1u) << "messages come from the main frame only";
    EXPECT_EQ(messages[0], L"{\"type\":\"didClick\",\"line\":12}");
}

TEST_F(Browser, AFilteredStyleSheetIsServedAndApplied)
{
    // Has to come before LoadPage, because the page's link asks for the sheet while it loads. The
    // filter narrows by address and by kind, so only style sheets under that host raise the event.
    ASSERT_EQ(WebView->AddWebResourceRequestedFilter(L"https://vistel.example/*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET), S_OK);
    std::vector<std::wstring> requested;
    EventRegistrationToken token{};
    WebView->add_WebResourceRequested(
        Callback<ICoreWebView2WebResourceRequestedEventHandler>([&](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            ComPtr<ICoreWebView2WebResourceRequest> request;
            args->get_Request(&request);
            LPWSTR uri = nullptr;
            request->get_Uri(&uri);
            requested.push_back(Take(uri));
            // The size passed below leaves out the terminating zero, which is not part of the
            // sheet.
            static const char css[] = "body { background-color: rgb(1, 2, 3); }";
            ComPtr<IStream> stream;
            stream = Adopt(::SHCreateMemStream(reinterpret_cast<const BYTE*>(css), sizeof css - 1));
            ComPtr<ICoreWebView2WebResourceResponse> response;
            (*Environment)->CreateWebResourceResponse(stream.Get(), 200, L"OK", L"Content-Type: text/css", &response);
            // The request is answered from memory before the handler returns, so the sheet does
            // not depend on a host that exists.
            args->put_Response(response.Get());
            return S_OK;
        }).Get(),
        &token);
    ASSERT_TRUE(LoadPage());
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], L"https://vistel.example/styles/page.css");
    // The request count shows that the sheet was asked for; this shows that it took effect, with a
    // colour nothing else on the page sets.
    EXPECT_EQ(client::Run(WebView.Get(), L"getComputedStyle(document.body).backgroundColor"), L"\"rgb(1, 2, 3)\"");
}

TEST_F(Browser, ANavigationToAnotherAddressIsReportedAndCancelled)
{
    ASSERT_TRUE(LoadPage());
    // Drops the three events of the load, so that the indices below count from the new navigation.
    Events.clear();
    client::Run(WebView.Get(), L"location.href = 'https://other.example/page'; 0");
    // Two events are enough: the handler from SetUp cancels at "starting", so no "loading" comes
    // between it and the failure.
    ASSERT_TRUE(PumpUntil([&] { return Events.size() >= 2; }));
    EXPECT_EQ(Events[0], L"starting https://other.example/page");
    EXPECT_EQ(Events[1], L"failed 14") << "cancelled, and reported once";
    // Leaves time for a third event, such as a second report of the failure, which the count below
    // would catch.
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(Events.size(), 2u);
    EXPECT_EQ(client::Run(WebView.Get(), L"document.title"), L"\"Vesk page\"") << "the page stayed";
}

TEST_F(Browser, OnlyTheUsersClickStartsANavigationOfTheUser)
{
    std::vector<std::pair<std::wstring, bool>> windows;
    EventRegistrationToken token{};
    WebView->add_NewWindowRequested(
        Callback<ICoreWebView2NewWindowRequestedEventHandler>([&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            LPWSTR uri = nullptr;
            args->get_Uri(&uri);
            // Starts as TRUE, the opposite of what the test expects, so a getter that wrote
            // nothing would make the check fail.
            BOOL user = TRUE;
            args->get_IsUserInitiated(&user);
            windows.emplace_back(Take(uri), user != FALSE);
            // Tells the browser that the host has dealt with the request, so it opens no window of
            // its own.
            args->put_Handled(TRUE);
            return S_OK;
        }).Get(),
        &token);
    // Returns a pointer into Started, which holds only until the vector next changes; the callers
    // use it at once, before dispatching more messages.
    const auto startedFor = [&](const std::wstring& address) -> const std::pair<std::wstring, bool>* {
        for (const auto& started : Started)
            if (started.first == address)
                return &started;
        return nullptr;
    };
    // Script is null for a page that navigates by itself. Each case has an address of its own, so
    // an event of one cannot be taken for another's.
    struct Case {
        const wchar_t* Why;
        const wchar_t* Page;
        const wchar_t* Script; // run by the host after the page has loaded
        const wchar_t* Address;
    };
    const Case cases[] = {
        {L"the page's script clicking a link", L"<a id=\"a\" href=\"https://scripted.example/\">a</a><script>"
         L"setTimeout(function () { document.getElementById('a').click(); }, 0)</script>", nullptr, L"https://scripted.example/"},
        {L"a meta refresh", L"<meta http-equiv=\"refresh\" content=\"0;url=https://meta.example/\">", nullptr,
         L"https://meta.example/"},
        {L"a script's location change, though our own scripts count as gestures", L"<p>x</p>",
         L"location.href = 'https://script.example/'; 0", L"https://script.example/"},
    };
    for (const auto& c : cases) {
        // Cleared before the load and not after it, because a page's own script or refresh may
        // start its navigation before LoadPage returns.
        Started.clear();
        LoadPage(c.Page);
        if (c.Script)
            client::Run(WebView.Get(), c.Script);
        // The search is by exact address, so the entry that the loading of the string page itself
        // adds is passed over.
        ASSERT_TRUE(PumpUntil([&] { return startedFor(c.Address) != nullptr; })) << c.Why;
        EXPECT_FALSE(startedFor(c.Address)->second) << c.Why;
    }
    LoadPage(L"<script>window.open('https://open.example/')</script>");
    ASSERT_TRUE(PumpUntil([&] { return !windows.empty(); }));
    EXPECT_EQ(windows[0], (std::pair<std::wstring, bool>{L"https://open.example/", false})) << "a script's window";

    // The user's click on a link that fills the page.
    Started.clear();
    // The block is as high as the 480-pixel window, so a click at 100,60 is sure to land on the
    // link.
    ASSERT_TRUE(LoadPage(L"<body style=\"margin:0\"><a href=\"https://click.example/\" "
                         L"style=\"display:block;height:480px\">link</a></body>"));
    // The browser's docked window is the child of the test's own window. The mouse messages go
    // straight to it, so the real pointer plays no part.
    HWND child = ::GetWindow(Window, GW_CHILD);
    ASSERT_TRUE(child);
    ::SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 60));
    ::SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(100, 60));
    ASSERT_TRUE(PumpUntil([&] { return startedFor(L"https://click.example/") != nullptr; }));
    EXPECT_TRUE(startedFor(L"https://click.example/")->second);
}

TEST_F(Browser, HostObjectCallsAreSynchronousAndFailuresThrowWithTheirCode)
{
    ASSERT_TRUE(LoadPage(L"<p>host</p>"));
    ComPtr<TestDispatch> object;
    object = Adopt(new TestDispatch);
    // The variant only lends the pointer: it is filled without AddRef and never cleared, so the
    // test's reference stays with object, which must outlive the call.
    VARIANT value;
    value.vt = VT_DISPATCH;
    value.pdispVal = object.Get();
    ASSERT_EQ(WebView->AddHostObjectToScript(L"window", &value), S_OK);
    // Covers writing and reading a property, a call with arguments (2 + 40 = 42), a nested object,
    // an empty value that becomes null, and a method seen as a function. The constant w stays
    // defined in the page, and the later scripts use it again.
    EXPECT_EQ(client::Run(WebView.Get(), L"const w = chrome.webview.hostObjects.sync.window;"
                                 L"w.Name = 'set from the page';"
                                 L"[w.Name, w.Count, w.Add(2, 40), w.Child.Count, w.Nothing, typeof w.Add]"),
              L"[\"set from the page\",7,42,7,null,\"function\"]");
    // Read on the C++ side, so the assignment is known to have reached the object and not just a
    // copy kept in the page.
    EXPECT_EQ(object->NameValue, L"set from the page");
    EXPECT_EQ(object->CallThread, ::GetCurrentThreadId()) << "the call ran on the UI thread";
    // The thrown message must contain the failure code in hexadecimal and brackets; 0x80020005 is
    // DISP_E_TYPEMISMATCH.
    const std::wstring failed = client::Run(WebView.Get(), L"try { w.Fail(); 'no error' } catch (e) { e.message }");
    EXPECT_NE(failed.find(L"(0x80020005)"), std::wstring::npos) << failed;
    // Quit is read as a property, without brackets, so this covers a failing read where the line
    // above covers a failing call.
    const std::wstring quit = client::Run(WebView.Get(), L"try { w.Quit; 'no error' } catch (e) { e.message }");
    EXPECT_NE(quit.find(L"(0xA00A01BD)"), std::wstring::npos) << quit;

    ASSERT_EQ(WebView->RemoveHostObjectFromScript(L"window"), S_OK);
    // The page still holds the proxy it took before the removal. Using it must throw and not
    // answer; 0x80010108 is RPC_E_DISCONNECTED.
    const std::wstring after = client::Run(WebView.Get(), L"try { w.Count; 'no error' } catch (e) { e.message }");
    EXPECT_NE(after.find(L"(0x80010108)"), std::wstring::npos) << "a call after the run ended throws: " << after;
}

TEST_F(Browser, APdfIsPrintedWithTheAskedSizeAndMargins)
{
    ASSERT_TRUE(LoadPage(L"<body style=\"margin:0\"><p style=\"margin:0;font:20px sans-serif\">Corner</p></body>"));
    ComPtr<ICoreWebView2PrintSettings> settings;
    ASSERT_EQ((*Environment)->CreatePrintSettings(&settings), S_OK);
    // Sizes and margins are in inches: 8.268 * 72 is 595.3 points and 11.693 * 72 is 841.9, the A4
    // page that the check of the page box below expects.
    settings->put_PageWidth(8.268); // A4
    settings->put_PageHeight(11.693);
    settings->put_MarginTop(1.0);
    settings->put_MarginLeft(0.5);
    settings->put_MarginRight(0.5);
    settings->put_MarginBottom(1.0);
    wchar_t path[MAX_PATH] = L"webview-client.pdf";
    // A result of 0 means the variable is not set; the file then goes to the working folder, under
    // its full path.
    if (::GetEnvironmentVariableW(L"VESK_WEBVIEW_PDF", path, MAX_PATH) == 0)
        ::GetFullPathNameW(L"webview-client.pdf", MAX_PATH, path, nullptr);
    ::DeleteFileW(path);
    // The file of an earlier run has just been deleted, so the checks below cannot pass on an old
    // print.
    HRESULT code = E_PENDING;
    BOOL ok = FALSE;
    // S_OK from the call says only that the print was accepted. The outcome comes through the
    // handler in two values, the code and the success flag, and both are checked.
    ASSERT_EQ(WebView->PrintToPdf(path, settings.Get(), Callback<ICoreWebView2PrintToPdfCompletedHandler>([&](HRESULT hr, BOOL success) {
                                                          code = hr;
                                                          ok = success;
                                                          return S_OK;
                                                      }).Get()),
              S_OK);
    ASSERT_TRUE(PumpUntil([&] { return code != E_PENDING; }));
    EXPECT_EQ(code, S_OK);
    EXPECT_TRUE(ok);
    // The page box in points (the size is checked again with pdfinfo, and the margins from the text's
    // position, by WebViewPdfTest).
    const HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // At most the first 1 MiB is read and the string is then cut to what came, so the page box has
    // to lie within that part.
    std::string bytes(1 << 20, '\0');
    DWORD read = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    bytes.resize(read);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    // Matches the start of the width only, so both 595 and a fraction such as 595.3 are accepted.
    EXPECT_NE(bytes.find("/MediaBox [0 0 595"), std::string::npos) << "an A4 page";
}

// A visible dialog of the given thread other than skip, or nullptr.
HWND DialogOf(DWORD thread, HWND skip)
{
    // EnumWindows takes a plain function pointer, so the lambda can capture nothing; what it needs
    // and what it finds travel through the LPARAM in this struct.
    struct Search {
        DWORD Thread;
        HWND Skip, Found;
    } search{thread, skip, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t name[16] = {};
            ::GetClassNameW(window, name, 16);
            // #32770 is the window class of Windows dialogs. A longer class name is cut to 15
            // characters in the buffer and cannot match by accident.
            if (window != s.Skip && ::GetWindowThreadProcessId(window, nullptr) == s.Thread && ::IsWindowVisible(window) &&
                std::wstring(name) == L"#32770") {
                s.Found = window;
                // FALSE stops the enumeration, so the first match is the one returned.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// The dialog is modal: a wait that gave up before it showed would leave it open for good.
HWND WaitForDialog(DWORD thread, HWND skip)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Looks at least once before it reads the clock. It sleeps without dispatching, as it runs on
    // a helper thread while the dialog belongs to the thread it is given.
    do {
        if (const HWND dialog = DialogOf(thread, skip))
            return dialog;
        ::Sleep(10);
    } while (std::chrono::steady_clock::now() < deadline);
    return nullptr;
}

// Print, as a user does it: the print dialog opens over the window, and two copies of page 2 are
// chosen. The page is laid out for print on the printer's paper with its forced page break: two sheets,
// of which the second prints twice. The test printer (app/printing's PrinterSetup: PostScript on the
// FILE: port) writes the file "FILE:" in the working folder, which WebViewPrintCheck reads back.
TEST_F(Browser, ThePagePrintsOnThePrinterTheDialogChose)
{
    // The black bars of 60 and 150 pixels make the two sheets tell apart, and break-before forces
    // the second sheet however much room the first has left.
    ASSERT_TRUE(LoadPage(L"<body style=\"margin:0\"><div style=\"border-top:60px solid #000\"></div>"
                         L"<div style=\"break-before:page;border-top:150px solid #000\"></div><p>Second</p></body>"));
    // The page itself notes each change of print media: laid out for print while its sheets are made,
    // then back to the screen. A probe from here would race the print, whose page does not answer
    // scripts until it has let the page go.
    ASSERT_EQ(client::Run(WebView.Get(), L"window.printMedia = [];"
                                         L"matchMedia('print').addEventListener('change', e => printMedia.push(e.matches)); 0"),
              L"0");
    // Taken here, before the helper starts, because the helper searches for dialogs of this thread
    // and not of its own.
    const DWORD ui = ::GetCurrentThreadId();
    // answered stays false when no dialog showed up; finished tells the helper to stop looking for
    // a failure box. Both are crossed between threads, hence atomic.
    std::atomic<bool> answered = false, finished = false;
    // Written by the helper and read after the join, so it needs no lock.
    std::wstring failure; // the text of a box that reported the print failed
    // The thread that shows the modal dialog is held inside ShowPrintUI, so another thread has to
    // play the user.
    std::thread user([&] {
        const HWND print = WaitForDialog(ui, nullptr);
        if (!print)
            return;
        ::SetDlgItemTextW(print, 0x482, L"2");                      // copies
        ::SendMessageW(::GetDlgItem(print, 0x422), BM_CLICK, 0, 0); // pages
        ::SetDlgItemTextW(print, 0x480, L"2");                      // from
        ::SetDlgItemTextW(print, 0x481, L"2");                      // to
        // Set before OK is clicked: ShowPrintUI may return on the other thread before this
        // SendMessageW does, and the loop there reads the flag first thing.
        answered = true;
        ::SendMessageW(::GetDlgItem(print, IDOK), BM_CLICK, 0, 0);
        // A failed print says so in a modal box, which would hold the test until its time ran out:
        // the box is noted and closed, and the test fails at once.
        while (!finished) {
            // The print dialog is skipped, as it may still be visible when the search starts and
            // would be taken for a failure box.
            if (const HWND box = DialogOf(ui, print)) {
                wchar_t text[256] = {};
                ::GetDlgItemTextW(box, 0xFFFF, text, 256);
                // A box without text still has to leave something here, since an empty failure
                // means that the print went well.
                failure = text[0] ? text : L"(a box without text)";
                ::PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            ::Sleep(20);
        }
    });
    // An EXPECT, so that a failure still reaches the join below.
    EXPECT_EQ(WebView->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER), S_OK);
    // The print is given a minute, as the browser's own print is; a script sent meanwhile may fail
    // while the page is held, and is sent again.
    std::wstring media;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    const std::wstring printedAndBack = L"\"true,false\""; // the script's answer, as JSON
    // Without an answered dialog the loop is skipped, so that fault is reported without waiting
    // out the 90 seconds. The deadline is read between scripts, and Run may itself wait 40
    // seconds, so the loop can last longer.
    while (answered && media != printedAndBack && std::chrono::steady_clock::now() < deadline) {
        media = client::Run(WebView.Get(), L"printMedia.join()");
        // A wrong or empty answer is asked for again after 100 ms with messages dispatched, which
        // gives the print and the page time to move on.
        if (media != printedAndBack)
            PumpUntil([] { return false; }, 100);
    }
    // The box of a failed print is shown in the same call as the page goes back to the screen, before
    // the answer above: it has been closed by now.
    finished = true;
    user.join();
    // The ASSERT may leave the test, so it has to come after the join.
    ASSERT_TRUE(answered) << "no print dialog";
    EXPECT_EQ(failure, L"") << "the print failed";
    EXPECT_EQ(media, printedAndBack) << "laid out for print, and back to the screen";
}

TEST_F(Browser, TheDockedWindowShowsThePage)
{
    ::ShowWindow(Window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(LoadPage(L"<body style=\"margin:0;background:rgb(200,30,40)\"><h1 style=\"color:white\">Vesk</h1></body>"));
    // The colour and the input are checked on this child, the browser's docked window, not on the
    // test's own window around it.
    HWND child = ::GetWindow(Window, GW_CHILD);
    ASSERT_TRUE(child);
    // The page's colour reaches the window once a frame of it has been drawn.
    const auto pixel = [&] {
        ::UpdateWindow(child);
        const HDC dc = ::GetDC(child);
        // The point lies in the lower right of the 640 by 480 window, away from the heading, so
        // plain background is expected there at zoom 1 and at zoom 2.
        const COLORREF colour = ::GetPixel(dc, 600, 400);
        ::ReleaseDC(child, dc);
        return colour;
    };
    // A failure prints the pixel as a COLORREF, which holds blue, green, red from the top: the
    // expected colour would read 281ec8.
    EXPECT_TRUE(PumpUntil([&] { return pixel() == RGB(200, 30, 40); }, 15000)) << std::hex << pixel();

    // Zoom and background reach the page.
    ASSERT_EQ(Controller->put_ZoomFactor(2.0), S_OK);
    // Zoom 2 makes each CSS pixel two window pixels wide, so 640 / 2 = 320. It is polled, as the
    // page may take the new zoom a little later.
    EXPECT_TRUE(PumpUntil([&] { return client::Run(WebView.Get(), L"innerWidth") == L"320"; }, 5000)) << "640 pixels at zoom 2";
    EXPECT_TRUE(PumpUntil([&] { return pixel() == RGB(200, 30, 40); }, 5000)) << "the zoomed page fills the window";

    // The mouse and the keys reach the page, in its own (CSS) pixels.
    std::vector<std::wstring> messages;
    EventRegistrationToken token{};
    WebView->add_WebMessageReceived(
        Callback<ICoreWebView2WebMessageReceivedEventHandler>([&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            LPWSTR json = nullptr;
            args->get_WebMessageAsJson(&json);
            messages.push_back(Take(json));
            return S_OK;
        }).Get(),
        &token);
    // The listeners are in place before any input is sent, because Run waits for the script's
    // answer. Each posts a string, so its JSON form below has quotes around it.
    client::Run(WebView.Get(), L"addEventListener('click', e => chrome.webview.postMessage('click ' + e.clientX + ',' + e.clientY));"
                               L"addEventListener('wheel', e => chrome.webview.postMessage('wheel ' + e.deltaY));"
                               L"addEventListener('keydown', e => chrome.webview.postMessage('key ' + e.key)); 0");
    ::SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 60));
    ::SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(100, 60));
    // Button messages carry client coordinates but the wheel message carries screen coordinates,
    // so the same point is converted first. The click at 100,60 must read as 50,30 in the page at
    // zoom 2.
    POINT screen{100, 60};
    ::ClientToScreen(child, &screen);
    ::SendMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    ::SendMessageW(child, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::SendMessageW(child, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    // Waits for all three messages before sorting, because the expected indices hold only for the
    // full set: click, key, wheel in alphabetical order.
    ASSERT_TRUE(PumpUntil([&] { return messages.size() >= 3; }, 10000)) << messages.size();
    std::sort(messages.begin(), messages.end()); // the wheel is handled in its own time
    EXPECT_EQ(messages[0], L"\"click 50,30\"");
    EXPECT_EQ(messages[1], L"\"key Escape\"");
    EXPECT_EQ(messages[2], L"\"wheel 50\"") << "one notch: 100 window pixels, 50 CSS pixels at zoom 2";

    ComPtr<ICoreWebView2Profile> profile;
    WebView->get_Profile(&profile);
    profile->put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK);
    // Asked through a media query, so the setting is known to have reached the page and not just
    // the profile object.
    EXPECT_TRUE(PumpUntil([&] { return client::Run(WebView.Get(), L"matchMedia('(prefers-color-scheme: dark)').matches") == L"true"; }, 5000));
    // With no buffer the call returns the size it would need, which is above 0 as soon as the
    // variable is set.
    if (::GetEnvironmentVariableW(L"VESK_WEBVIEW_SHOW", nullptr, 0) > 0)
        PumpUntil([] { return false; }, 5000); // time for a screenshot from outside
}

// The browser sends the page's frames only while earlier ones are acknowledged: a window too busy to
// take them for a while still ends up showing the page as it last changed.
TEST_F(Browser, APageThatChangedWhileTheWindowWasBusyShowsItsLastLook)
{
    ::ShowWindow(Window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(LoadPage(L"<body style=\"margin:0;background:rgb(200,30,40)\"></body>"));
    HWND child = ::GetWindow(Window, GW_CHILD);
    ASSERT_TRUE(child);
    // UpdateWindow has a pending repaint done first, so the pixel read is not older than what the
    // window has been asked to draw.
    const auto pixel = [&] {
        ::UpdateWindow(child);
        const HDC dc = ::GetDC(child);
        const COLORREF colour = ::GetPixel(dc, 300, 200);
        ::ReleaseDC(child, dc);
        return colour;
    };
    // The first colour has to be on the window before the script starts, or the final check would
    // not show a change that came while the window was busy.
    ASSERT_TRUE(PumpUntil([&] { return pixel() == RGB(200, 30, 40); }, 15000)) << std::hex << pixel();

    // Ten colours a frame apart, the last one kept, while this thread takes no message.
    WebView->ExecuteScript(L"let step = 0; (function next() { document.body.style.background = "
                           L"step < 9 ? 'rgb(' + (20 * step) + ',0,200)' : 'rgb(0,128,0)'; "
                           L"if (++step < 10) requestAnimationFrame(next); })(); 0",
                           nullptr);
    ::Sleep(2000);
    // Steps 0 to 8 paint rgb(0,0,200) to rgb(160,0,200); step 9 paints the green, and ++step then
    // gives 10, so no further frame is asked for. The script was sent without a handler and the
    // sleep dispatches nothing, so the window takes up its messages again only in this wait.
    EXPECT_TRUE(PumpUntil([&] { return pixel() == RGB(0, 128, 0); }, 10000)) << std::hex << pixel();
}

using UnixName = char*(CDECL*)(const wchar_t*);
using DosName = wchar_t*(CDECL*)(const char*);

// Null when kernel32 has no such export, which is how the tests recognise Wine. LinuxCommandLine
// calls the result unchecked, so it is for use after such a test.
template <class F> F Kernel(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

// A file that cannot be opened reads as empty, like one not written yet, so callers can poll with
// it. Writing is shared, as a shell may still have the file open.
std::string ReadAll(const std::wstring& path)
{
    std::string text;
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD read = 0;
    // Reads until nothing more comes and does not ask for the size, since files under /proc report
    // a size of 0.
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    ::CloseHandle(file);
    return text;
}

// The command line of a Linux process, empty once it has ended.
std::string LinuxCommandLine(unsigned pid)
{
    // Wine allocates the returned name on the process heap, hence the HeapFree below.
    wchar_t* path = Kernel<DosName>("wine_get_dos_file_name")(("/proc/" + std::to_string(pid) + "/cmdline").c_str());
    if (!path)
        return {};
    const std::string text = ReadAll(path);
    ::HeapFree(::GetProcessHeap(), 0, path);
    return text;
}

// Starts a shell line under Wine and waits until the process whose id it writes to pidFile runs
// chromium on the given profile; returns that id (0 when it does not come up).
unsigned StartChromiumByHand(const std::string& script, const std::wstring& pidFile, const std::string& profile)
{
    // The script stands inside double quotes, so it may use single quotes freely but has to escape
    // double ones. Widening it character by character is right for ASCII text only.
    std::wstring line = L"/bin/sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info))
        return 0;
    // The process handles are of no further use: the Linux process id is wanted, and the shell
    // writes that into pidFile.
    if (info.hThread)
        ::CloseHandle(info.hThread);
    if (info.hProcess)
        ::CloseHandle(info.hProcess);
    unsigned pid = 0;
    PumpUntil([&] {
        const std::string text = ReadAll(pidFile);
        pid = text.empty() ? 0 : static_cast<unsigned>(std::stoul(text));
        // The id is written before exec, when the process is still the shell. The shell's own
        // command line has a quote after "--user-data-dir=", so this unquoted text matches only
        // once chromium has taken the process over, which keeps the same id.
        return pid != 0 && LinuxCommandLine(pid).find("--user-data-dir=" + profile) != std::string::npos;
    }, 30000);
    return pid;
}

// Leaves the record that a crashed run would have left: the id and a line feed, in place of any
// earlier one.
void RecordBrowser(const std::wstring& browserFolder, unsigned pid)
{
    const HANDLE record = ::CreateFileW((browserFolder + L"\\VeskBrowser.pid").c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, 0, nullptr);
    const std::string text = std::to_string(pid) + "\n";
    DWORD written = 0;
    ::WriteFile(record, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(record);
}

TEST(BrowserLife, OnlyABrowserOfOursACrashLeftIsEndedAtTheNextStart)
{
    if (!Kernel<UnixName>("wine_get_unix_file_name"))
        GTEST_SKIP() << "a Linux browser is started by hand only under Wine";
    const std::wstring profile = FreshFolder(L"vesk-webview-stale-");
    const std::wstring browserFolder = profile + L"\\Browser";
    ::CreateDirectoryW(browserFolder.c_str(), nullptr);
    char* unix = Kernel<UnixName>("wine_get_unix_file_name")(browserFolder.c_str());
    ASSERT_TRUE(unix);
    // Copied before the buffer that Wine allocated is freed on the next line.
    const std::string folder = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    const std::string chromium = "/usr/bin/chromium --headless --no-sandbox --disable-gpu ";

    // The user's own chromium, on a profile of its own: its process id is the one a crashed run recorded.
    const unsigned own = StartChromiumByHand("echo $$ > '" + folder + "-own.pid'; exec " + chromium + "--user-data-dir='" +
                                                 folder + "-own' about:blank",
                                             browserFolder + L"-own.pid", folder + "-own");
    ASSERT_NE(own, 0u);
    // The recorded id is that of a living chromium, but on the profile "-own". That path begins
    // with the whole of folder, so a comparison by prefix alone would take it for the browser of
    // this profile.
    RecordBrowser(browserFolder, own);
    {
        ComPtr<ICoreWebView2Environment> environment;
        ASSERT_EQ(CreateEnvironment(profile, environment), S_OK);
    }
    // The text must still be there after an environment has come and gone on the profile, so a
    // recorded id alone must not get a process ended.
    EXPECT_NE(LinuxCommandLine(own).find("user-data-dir"), std::string::npos) << "the user's own browser was ended";

    // Ours, left behind on the profile with its commands held open by a process that stayed.
    const unsigned stale = StartChromiumByHand("mkfifo '" + folder + "/held'; sleep 600 > '" + folder + "/held' & echo $! > '" + folder +
                                                   "/holder.pid'; echo $$ > '" +
                                                   folder + "/stale.pid'; exec " + chromium +
                                                   "--remote-debugging-pipe --user-data-dir='" + folder + "' about:blank 3<'" +
                                                   folder + "/held' 4>/dev/null",
                                               browserFolder + L"\\stale.pid", folder);
    // The sleep holds the writing end of the pipe "held" open, so the browser's descriptor 3 sees
    // no end of input for ten minutes. It will therefore not leave by itself during the test, and
    // its end below comes from the new start.
    ASSERT_NE(stale, 0u);
    RecordBrowser(browserFolder, stale);
    {
        ComPtr<ICoreWebView2Environment> environment;
        ASSERT_EQ(CreateEnvironment(profile, environment), S_OK);
    }
    // Looks for the argument and not for an empty text, so an id that has meanwhile gone to some
    // other process still counts as ended.
    EXPECT_EQ(LinuxCommandLine(stale).find("user-data-dir"), std::string::npos) << "the stale browser still runs";

    // The user's browser and the holder of the stale one's commands end by their ids.
    const std::string holder = ReadAll(browserFolder + L"\\holder.pid");
    std::wstring kill = L"/bin/kill " + std::to_wstring(own) + L" " + std::wstring(holder.begin(), holder.end());
    // The shell's echo left a line feed after the id, which has to go before the text is used as a
    // command line.
    while (!kill.empty() && (kill.back() == L'\n' || kill.back() == L' '))
        kill.pop_back();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (::CreateProcessW(nullptr, kill.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info)) {
        if (info.hThread)
            ::CloseHandle(info.hThread);
        if (info.hProcess)
            ::CloseHandle(info.hProcess);
    }
    // Waits for the end of the hand-started browser, so the test leaves none running behind it.
    EXPECT_TRUE(PumpUntil([&] { return LinuxCommandLine(own).empty(); }, 10000));
}

TEST(BrowserLife, ClosingTheEnvironmentLeavesNoBrowserAndNoBrowserFailsAtOnce)
{
    const std::wstring profile = FreshFolder(L"vesk-webview-life-");
    UINT32 pid = 0;
    {
        // The block ends the life of all three objects: web view, controller, then environment, in
        // reverse order of declaration. The check on the process comes after it.
        ComPtr<ICoreWebView2Environment> environment;
        ASSERT_EQ(CreateEnvironment(profile, environment), S_OK);
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ComPtr<ICoreWebView2Controller> controller;
        ASSERT_EQ(CreateController(environment.Get(), window, controller), S_OK);
        ComPtr<ICoreWebView2> webView;
        controller->get_CoreWebView2(&webView);
        // Asked while the browser is alive, since the objects that know the id are gone by the
        // time it is needed.
        webView->get_BrowserProcessId(&pid);
        controller->Close();
        ::DestroyWindow(window);
    }
    ASSERT_NE(pid, 0u);
    // The browser's process (a Linux process under Wine) is gone once its environment has gone.
    const auto dosName = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    // Under Wine the id belongs to a Linux process, which is looked up in /proc; elsewhere it is a
    // Windows process id and is asked through a handle. Neither branch waits, so the process must
    // already have ended when the environment's release returned.
    if (dosName) {
        wchar_t* proc = dosName(("/proc/" + std::to_string(pid) + "/cmdline").c_str());
        std::string commandLine;
        const HANDLE file = ::CreateFileW(proc, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ::HeapFree(::GetProcessHeap(), 0, proc);
        if (file != INVALID_HANDLE_VALUE) {
            char buffer[4096];
            DWORD read = 0;
            ::ReadFile(file, buffer, sizeof buffer, &read, nullptr);
            commandLine.assign(buffer, read);
            ::CloseHandle(file);
        }
        EXPECT_EQ(commandLine.find("user-data-dir"), std::string::npos) << "the browser still runs";
    } else {
        const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
        // A process that has gone either cannot be opened or has a signalled handle; the timeout
        // of 0 only asks.
        EXPECT_TRUE(!process || ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0);
        if (process)
            ::CloseHandle(process);
    }

    // Without a browser, creation fails before the call returns.
    ::SetEnvironmentVariableW(L"VESK_CHROMIUM", L"/nonexistent/chromium");
    HRESULT reported = E_PENDING;
    // The entry is called directly, as CreateEnvironment would dispatch messages. Nothing is
    // dispatched here, so the handler's code can be in reported only if it ran inside the call.
    const HRESULT returned = LoaderEntry()(nullptr, profile.c_str(), nullptr,
                                           Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                                               [&](HRESULT hr, ICoreWebView2Environment*) {
                                                   reported = hr;
                                                   return S_OK;
                                               })
                                               .Get());
    ::SetEnvironmentVariableW(L"VESK_CHROMIUM", nullptr);
    // The variable has been cleared before the checks, so the tests that follow find the usual
    // browser again.
    EXPECT_TRUE(FAILED(reported)) << "reported before the call returned";
    EXPECT_EQ(returned, reported);
}

// Runs a shell line under Wine and waits for the file it writes to end with "done\n"; returns the text.
std::string RunShell(const std::string& script, const std::wstring& output)
{
    ::DeleteFileW(output.c_str());
    // The old output has been deleted above, so a result left by an earlier run cannot satisfy the
    // wait.
    char* unix = Kernel<UnixName>("wine_get_unix_file_name")(output.c_str());
    if (!unix)
        return {};
    const std::string target = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    // Output and errors go to a ".part" file, "done" is added, and only then is it renamed, so the
    // reader sees either no file or the whole text. The script "echo processes 2" gives "processes
    // 2", then "done", each on its line.
    const std::string full = "{ " + script + "; } > '" + target + ".part' 2>&1; echo done >> '" + target + ".part'; mv '" +
                             target + ".part' '" + target + "'";
    std::wstring line = L"/bin/sh -c \"" + std::wstring(full.begin(), full.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info))
        return {};
    if (info.hThread)
        ::CloseHandle(info.hThread);
    if (info.hProcess)
        ::CloseHandle(info.hProcess);
    std::string text;
    // The condition stores what it read, so after 30 seconds without the closing line the last
    // text read is returned, empty if the file never appeared.
    PumpUntil([&] { return (text = ReadAll(output)).ends_with("done\n"); }, 30000);
    return text;
}

// The owner's part of the next test: run only as its child, which then waits to be killed.
TEST(BrowserLife, OwnerThatIsKilled)
{
    wchar_t record[MAX_PATH];
    // Set by the parent test for its child alone; in an ordinary run it is missing and the test is
    // skipped.
    if (::GetEnvironmentVariableW(L"VESK_WEBVIEW_OWNER_RECORD", record, MAX_PATH) == 0)
        GTEST_SKIP() << "the child of BrowserLife.TheBrowserListensOnNoPortAndEndsWithItsKilledOwner";
    ComPtr<ICoreWebView2Environment> environment;
    ASSERT_EQ(CreateEnvironment(FreshFolder(L"vesk-webview-owner-"), environment), S_OK);
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    ComPtr<ICoreWebView2Controller> controller;
    ASSERT_EQ(CreateController(environment.Get(), window, controller), S_OK);
    ComPtr<ICoreWebView2> webView;
    controller->get_CoreWebView2(&webView);
    UINT32 pid = 0;
    webView->get_BrowserProcessId(&pid);
    // Waits for a script's answer before the id is recorded, so the parent kills an owner whose
    // browser is really at work.
    client::Run(webView.Get(), L"document.body.textContent = 'owned'; 0");
    // The line feed marks the number as complete; the parent ignores the record until it is there.
    const std::string text = std::to_string(pid) + "\n";
    const HANDLE file = ::CreateFileW(record, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    // Keeps the objects alive with messages dispatched until the parent kills the process; the two
    // minutes end it if nobody does.
    PumpUntil([] { return false; }, 120000);
}

TEST(BrowserLife, TheBrowserListensOnNoPortAndEndsWithItsKilledOwner)
{
    if (!Kernel<UnixName>("wine_get_unix_file_name"))
        GTEST_SKIP() << "reads the Linux browser's sockets";
    const std::wstring folder = FreshFolder(L"vesk-webview-killed-");
    const std::wstring record = folder + L"\\browser.pid";
    wchar_t self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The filter makes the child run the owner's test and no other. The variable is set just
    // around CreateProcessW, so the child inherits it and this process does not keep it.
    std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_filter=BrowserLife.OwnerThatIsKilled";
    ::SetEnvironmentVariableW(L"VESK_WEBVIEW_OWNER_RECORD", record.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION owner{};
    const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                                          &startup, &owner);
    ::SetEnvironmentVariableW(L"VESK_WEBVIEW_OWNER_RECORD", nullptr);
    ASSERT_TRUE(started);
    ::CloseHandle(owner.hThread);
    unsigned browser = 0;
    PumpUntil([&] {
        const std::string text = ReadAll(record);
        // A record without its line feed may be cut short, and half a number would be some other
        // process's id.
        browser = text.ends_with("\n") ? static_cast<unsigned>(std::stoul(text)) : 0;
        return browser != 0;
    }, 60000);
    ASSERT_NE(browser, 0u) << "the owner's browser did not start";

    // Every process of the browser (it and its descendants), and any of their sockets that listens.
    const std::string p = std::to_string(browser);
    // tree prints an id and then those of its descendants. awk takes the inode, field 10, of each
    // TCP socket in state 0A, which is LISTEN. Each process's descriptors are then compared with
    // those inodes, as a socket's link reads "socket:[12345]". The double quotes are escaped
    // twice, for C++ and for the quoted line RunShell builds.
    const std::string sockets = RunShell(
        "tree() { echo $1; for c in $(cat /proc/$1/task/*/children 2>/dev/null); do tree $c; done; }; "
        "listening=$(awk '$4 == \\\"0A\\\" { print $10 }' /proc/net/tcp /proc/net/tcp6); n=0; "
        "for q in $(tree " + p + "); do n=$((n + 1)); for f in /proc/$q/fd/*; do l=$(readlink $f); "
        "for i in $listening; do [ \\\"$l\\\" = \\\"socket:[$i]\\\" ] && echo listening $q $l; done; done; done; "
        "echo processes $n",
        folder + L"\\sockets.txt");
    EXPECT_EQ(sockets.find("listening"), std::string::npos) << sockets;
    const size_t count = sockets.find("processes ");
    ASSERT_NE(count, std::string::npos) << sockets;
    // "processes " is 10 characters long, so the number starts at count + 10 and stoi stops at the
    // line feed. A tree with fewer than two processes would mean that the search above had looked
    // at next to nothing.
    EXPECT_GE(std::stoi(sockets.substr(count + 10)), 2) << "the browser and its helpers were looked at";

    ::TerminateProcess(owner.hProcess, 9);
    ::WaitForSingleObject(owner.hProcess, 10000);
    ::CloseHandle(owner.hProcess);
    // TerminateProcess gives the owner no chance to close anything, so the browser has to notice
    // the loss by itself, and gets 15 seconds for it.
    EXPECT_TRUE(PumpUntil([&] { return LinuxCommandLine(browser).empty(); }, 15000)) << "the browser outlived its killed owner";
}

} // namespace
