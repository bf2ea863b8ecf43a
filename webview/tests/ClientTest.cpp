// ClientTest.cpp: WebViewClient, the loader's test client. It loads WebView2Loader.dll by name from its
// own folder, docks a controller in a window and drives the real browser through each operation the
// editor's macro engine and its preview use.
#include "ClientSupport.h"
#include "TestDispatch.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <vector>

using namespace client;

namespace {

constexpr wchar_t kPage[] =
    L"<!DOCTYPE html><html><head><title>Vesk page</title>"
    L"<link rel=\"stylesheet\" href=\"https://vistel.example/styles/page.css\"></head>"
    L"<body style=\"margin:0\"><p id=\"p\">\u65e5\u672c\u8a9e</p></body></html>";

class Browser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Profile = new std::wstring(FreshFolder(L"vesk-webview-client-"));
        Environment = new ComPtr<ICoreWebView2Environment>;
        StartResult = CreateEnvironment(*Profile, *Environment);
    }
    static void TearDownTestSuite()
    {
        delete Environment;
        delete Profile;
    }

    void SetUp() override
    {
        ASSERT_EQ(StartResult, S_OK) << "the browser did not start";
        Window = ::CreateWindowExW(0, L"STATIC", L"WebViewClient", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 640, 480, nullptr,
                                   nullptr, nullptr, nullptr);
        ASSERT_EQ(CreateController(Environment->Get(), Window, Controller), S_OK);
        ASSERT_EQ(Controller->get_CoreWebView2(&WebView), S_OK);
        Controller->put_Bounds(RECT{0, 0, 640, 480});
        EventRegistrationToken token{};
        WebView->add_NavigationStarting(
            Callback<ICoreWebView2NavigationStartingEventHandler>([this](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                LPWSTR uri = nullptr;
                args->get_Uri(&uri);
                const std::wstring address = Take(uri);
                Events.push_back(L"starting " + address.substr(0, 40));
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
                Events.push_back(ok ? L"completed" : L"failed " + std::to_wstring(status));
                return S_OK;
            }).Get(),
            &token);
    }
    void TearDown() override
    {
        if (Controller)
            Controller->Close();
        WebView.Reset();
        Controller.Reset();
        if (Window)
            ::DestroyWindow(Window);
    }

    bool LoadPage(const wchar_t* html = kPage)
    {
        Events.clear();
        WebView->NavigateToString(html);
        return PumpUntil([&] { return !Events.empty() && (Events.back() == L"completed" || Events.back().rfind(L"failed", 0) == 0); });
    }

    static std::wstring* Profile;
    static ComPtr<ICoreWebView2Environment>* Environment;
    static HRESULT StartResult;
    HWND Window = nullptr;
    ComPtr<ICoreWebView2Controller> Controller;
    ComPtr<ICoreWebView2> WebView;
    std::vector<std::wstring> Events;
};

std::wstring* Browser::Profile = nullptr;
ComPtr<ICoreWebView2Environment>* Browser::Environment = nullptr;
HRESULT Browser::StartResult = E_PENDING;

} // namespace

TEST_F(Browser, AStringPageLoadsAndAScriptAnswersInJson)
{
    ASSERT_TRUE(LoadPage());
    ASSERT_EQ(Events.size(), 3u);
    EXPECT_EQ(Events[0], L"starting data:text/html;charset=utf-8;base64,PCFE");
    EXPECT_EQ(Events[1], L"loading");
    EXPECT_EQ(Events[2], L"completed");
    LPWSTR source = nullptr;
    WebView->get_Source(&source);
    EXPECT_EQ(Take(source), L"about:blank") << "a string page reads as the blank page";
    EXPECT_EQ(client::Run(WebView.Get(), L"({ title: document.title, text: document.getElementById('p').textContent, n: [1, 2.5, true, null] })"),
              L"{\"n\":[1,2.5,true,null],\"text\":\"\u65e5\u672c\u8a9e\",\"title\":\"Vesk page\"}");
    EXPECT_EQ(client::Run(WebView.Get(), L"undefined"), L"null");
    EXPECT_EQ(client::Run(WebView.Get(), L"'a\\nb'"), L"\"a\\nb\"") << "a line feed stays escaped";
    EXPECT_EQ(client::Run(WebView.Get(), L"throw new Error('x')"), L"null");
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
            messages.push_back(Take(json));
            return S_OK;
        }).Get(),
        &token);
    client::Run(WebView.Get(), L"chrome.webview.postMessage({ type: 'didClick', line: 12 }); 0");
    client::Run(WebView.Get(), L"const f = document.createElement('iframe'); document.body.appendChild(f);"
                       L"f.contentWindow.chrome && f.contentWindow.chrome.webview && f.contentWindow.chrome.webview.postMessage('frame'); 0");
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    PumpUntil([] { return false; }, 300);
    ASSERT_EQ(messages.size(), 1u) << "messages come from the main frame only";
    EXPECT_EQ(messages[0], L"{\"type\":\"didClick\",\"line\":12}");
}

TEST_F(Browser, AFilteredStyleSheetIsServedAndApplied)
{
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
            static const char css[] = "body { background-color: rgb(1, 2, 3); }";
            ComPtr<IStream> stream;
            stream = Adopt(::SHCreateMemStream(reinterpret_cast<const BYTE*>(css), sizeof css - 1));
            ComPtr<ICoreWebView2WebResourceResponse> response;
            (*Environment)->CreateWebResourceResponse(stream.Get(), 200, L"OK", L"Content-Type: text/css", &response);
            args->put_Response(response.Get());
            return S_OK;
        }).Get(),
        &token);
    ASSERT_TRUE(LoadPage());
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], L"https://vistel.example/styles/page.css");
    EXPECT_EQ(client::Run(WebView.Get(), L"getComputedStyle(document.body).backgroundColor"), L"\"rgb(1, 2, 3)\"");
}

TEST_F(Browser, ANavigationToAnotherAddressIsReportedAndCancelled)
{
    ASSERT_TRUE(LoadPage());
    Events.clear();
    client::Run(WebView.Get(), L"location.href = 'https://other.example/page'; 0");
    ASSERT_TRUE(PumpUntil([&] { return Events.size() >= 2; }));
    EXPECT_EQ(Events[0], L"starting https://other.example/page");
    EXPECT_EQ(Events[1], L"failed 14") << "cancelled, and reported once";
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(Events.size(), 2u);
    EXPECT_EQ(client::Run(WebView.Get(), L"document.title"), L"\"Vesk page\"") << "the page stayed";
}

TEST_F(Browser, HostObjectCallsAreSynchronousAndFailuresThrowWithTheirCode)
{
    ASSERT_TRUE(LoadPage(L"<p>host</p>"));
    ComPtr<TestDispatch> object;
    object = Adopt(new TestDispatch);
    VARIANT value;
    value.vt = VT_DISPATCH;
    value.pdispVal = object.Get();
    ASSERT_EQ(WebView->AddHostObjectToScript(L"window", &value), S_OK);
    EXPECT_EQ(client::Run(WebView.Get(), L"const w = chrome.webview.hostObjects.sync.window;"
                                 L"w.Name = 'set from the page';"
                                 L"[w.Name, w.Count, w.Add(2, 40), w.Child.Count, w.Nothing, typeof w.Add]"),
              L"[\"set from the page\",7,42,7,null,\"function\"]");
    EXPECT_EQ(object->NameValue, L"set from the page");
    EXPECT_EQ(object->CallThread, ::GetCurrentThreadId()) << "the call ran on the UI thread";
    const std::wstring failed = client::Run(WebView.Get(), L"try { w.Fail(); 'no error' } catch (e) { e.message }");
    EXPECT_NE(failed.find(L"(0x80020005)"), std::wstring::npos) << failed;
    const std::wstring quit = client::Run(WebView.Get(), L"try { w.Quit; 'no error' } catch (e) { e.message }");
    EXPECT_NE(quit.find(L"(0xA00A01BD)"), std::wstring::npos) << quit;

    ASSERT_EQ(WebView->RemoveHostObjectFromScript(L"window"), S_OK);
    const std::wstring after = client::Run(WebView.Get(), L"try { w.Count; 'no error' } catch (e) { e.message }");
    EXPECT_NE(after.find(L"(0x80010108)"), std::wstring::npos) << "a call after the run ended throws: " << after;
}

TEST_F(Browser, APdfIsPrintedWithTheAskedSizeAndMargins)
{
    ASSERT_TRUE(LoadPage(L"<body style=\"margin:0\"><p style=\"margin:0;font:20px sans-serif\">Corner</p></body>"));
    ComPtr<ICoreWebView2PrintSettings> settings;
    ASSERT_EQ((*Environment)->CreatePrintSettings(&settings), S_OK);
    settings->put_PageWidth(8.268); // A4
    settings->put_PageHeight(11.693);
    settings->put_MarginTop(1.0);
    settings->put_MarginLeft(0.5);
    settings->put_MarginRight(0.5);
    settings->put_MarginBottom(1.0);
    wchar_t path[MAX_PATH] = L"webview-client.pdf";
    if (::GetEnvironmentVariableW(L"VESK_WEBVIEW_PDF", path, MAX_PATH) == 0)
        ::GetFullPathNameW(L"webview-client.pdf", MAX_PATH, path, nullptr);
    ::DeleteFileW(path);
    HRESULT code = E_PENDING;
    BOOL ok = FALSE;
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
    std::string bytes(1 << 20, '\0');
    DWORD read = 0;
    ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(file);
    bytes.resize(read);
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    EXPECT_NE(bytes.find("/MediaBox [0 0 595"), std::string::npos) << "an A4 page";

    EXPECT_EQ(WebView->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER), E_NOTIMPL);
}

TEST_F(Browser, TheDockedWindowShowsThePage)
{
    ::ShowWindow(Window, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(LoadPage(L"<body style=\"margin:0;background:rgb(200,30,40)\"><h1 style=\"color:white\">Vesk</h1></body>"));
    HWND child = ::GetWindow(Window, GW_CHILD);
    ASSERT_TRUE(child);
    // The page's colour reaches the window once a frame of it has been drawn.
    const auto pixel = [&] {
        ::UpdateWindow(child);
        const HDC dc = ::GetDC(child);
        const COLORREF colour = ::GetPixel(dc, 600, 400);
        ::ReleaseDC(child, dc);
        return colour;
    };
    EXPECT_TRUE(PumpUntil([&] { return pixel() == RGB(200, 30, 40); }, 15000)) << std::hex << pixel();

    // Zoom and background reach the page.
    ASSERT_EQ(Controller->put_ZoomFactor(2.0), S_OK);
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
    client::Run(WebView.Get(), L"addEventListener('click', e => chrome.webview.postMessage('click ' + e.clientX + ',' + e.clientY));"
                               L"addEventListener('wheel', e => chrome.webview.postMessage('wheel ' + e.deltaY));"
                               L"addEventListener('keydown', e => chrome.webview.postMessage('key ' + e.key)); 0");
    ::SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 60));
    ::SendMessageW(child, WM_LBUTTONUP, 0, MAKELPARAM(100, 60));
    POINT screen{100, 60};
    ::ClientToScreen(child, &screen);
    ::SendMessageW(child, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(screen.x, screen.y));
    ::SendMessageW(child, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    ::SendMessageW(child, WM_KEYUP, VK_ESCAPE, 0xC0010001);
    ASSERT_TRUE(PumpUntil([&] { return messages.size() >= 3; }, 10000)) << messages.size();
    std::sort(messages.begin(), messages.end()); // the wheel is handled in its own time
    EXPECT_EQ(messages[0], L"\"click 50,30\"");
    EXPECT_EQ(messages[1], L"\"key Escape\"");
    EXPECT_EQ(messages[2], L"\"wheel 50\"") << "one notch: 100 window pixels, 50 CSS pixels at zoom 2";

    ComPtr<ICoreWebView2Profile> profile;
    WebView->get_Profile(&profile);
    profile->put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK);
    EXPECT_TRUE(PumpUntil([&] { return client::Run(WebView.Get(), L"matchMedia('(prefers-color-scheme: dark)').matches") == L"true"; }, 5000));
    if (::GetEnvironmentVariableW(L"VESK_WEBVIEW_SHOW", nullptr, 0) > 0)
        PumpUntil([] { return false; }, 5000); // time for a screenshot from outside
}

namespace {

using UnixName = char*(CDECL*)(const wchar_t*);
using DosName = wchar_t*(CDECL*)(const char*);

template <class F> F Kernel(const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}

std::string ReadAll(const std::wstring& path)
{
    std::string text;
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        text.append(buffer, read);
    ::CloseHandle(file);
    return text;
}

// The command line of a Linux process, empty once it has ended.
std::string LinuxCommandLine(unsigned pid)
{
    wchar_t* path = Kernel<DosName>("wine_get_dos_file_name")(("/proc/" + std::to_string(pid) + "/cmdline").c_str());
    if (!path)
        return {};
    const std::string text = ReadAll(path);
    ::HeapFree(::GetProcessHeap(), 0, path);
    return text;
}

} // namespace

TEST(BrowserLife, ABrowserACrashLeftOnTheProfileIsEndedAtTheNextStart)
{
    if (!Kernel<UnixName>("wine_get_unix_file_name"))
        GTEST_SKIP() << "a Linux browser is started by hand only under Wine";
    const std::wstring profile = FreshFolder(L"vesk-webview-stale-");
    const std::wstring browserFolder = profile + L"\\Browser";
    ::CreateDirectoryW(browserFolder.c_str(), nullptr);
    char* unix = Kernel<UnixName>("wine_get_unix_file_name")(browserFolder.c_str());
    ASSERT_TRUE(unix);
    const std::string folder = unix;
    ::HeapFree(::GetProcessHeap(), 0, unix);
    // A browser on the profile whose owner has gone: started by hand, its process id recorded.
    const std::string script = "echo $$ > '" + folder + "/stale.pid'; exec /usr/bin/chromium --headless --no-sandbox "
                               "--disable-gpu --remote-debugging-port=0 --user-data-dir='" + folder + "' about:blank";
    std::wstring line = L"/bin/sh -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info));
    if (info.hThread)
        ::CloseHandle(info.hThread);
    if (info.hProcess)
        ::CloseHandle(info.hProcess);
    ASSERT_TRUE(PumpUntil([&] { return !ReadAll(browserFolder + L"\\DevToolsActivePort").empty(); }, 30000));
    const unsigned stale = static_cast<unsigned>(std::stoul(ReadAll(browserFolder + L"\\stale.pid")));
    ASSERT_NE(LinuxCommandLine(stale).find("user-data-dir"), std::string::npos);
    const HANDLE record = ::CreateFileW((browserFolder + L"\\VeskBrowser.pid").c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_ALWAYS, 0, nullptr);
    const std::string text = std::to_string(stale) + "\n";
    DWORD written = 0;
    ::WriteFile(record, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(record);

    ComPtr<ICoreWebView2Environment> environment;
    ASSERT_EQ(CreateEnvironment(profile, environment), S_OK);
    EXPECT_EQ(LinuxCommandLine(stale).find("user-data-dir"), std::string::npos) << "the stale browser still runs";
}

TEST(BrowserLife, ClosingTheEnvironmentLeavesNoBrowserAndNoBrowserFailsAtOnce)
{
    const std::wstring profile = FreshFolder(L"vesk-webview-life-");
    UINT32 pid = 0;
    {
        ComPtr<ICoreWebView2Environment> environment;
        ASSERT_EQ(CreateEnvironment(profile, environment), S_OK);
        HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ComPtr<ICoreWebView2Controller> controller;
        ASSERT_EQ(CreateController(environment.Get(), window, controller), S_OK);
        ComPtr<ICoreWebView2> webView;
        controller->get_CoreWebView2(&webView);
        webView->get_BrowserProcessId(&pid);
        controller->Close();
        ::DestroyWindow(window);
    }
    ASSERT_NE(pid, 0u);
    // The browser's process (a Linux process under Wine) is gone once its environment has gone.
    using DosName = wchar_t*(CDECL*)(const char*);
    const auto dosName = reinterpret_cast<DosName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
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
        EXPECT_TRUE(!process || ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0);
        if (process)
            ::CloseHandle(process);
    }

    // Without a browser, creation fails before the call returns.
    ::SetEnvironmentVariableW(L"VESK_CHROMIUM", L"/nonexistent/chromium");
    HRESULT reported = E_PENDING;
    const HRESULT returned = LoaderEntry()(nullptr, profile.c_str(), nullptr,
                                           Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                                               [&](HRESULT hr, ICoreWebView2Environment*) {
                                                   reported = hr;
                                                   return S_OK;
                                               })
                                               .Get());
    ::SetEnvironmentVariableW(L"VESK_CHROMIUM", nullptr);
    EXPECT_TRUE(FAILED(reported)) << "reported before the call returned";
    EXPECT_EQ(returned, reported);
}
