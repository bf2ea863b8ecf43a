// FakeTest.cpp: the browser-control objects over the recording fake: every operation reaches the back
// end and is recorded, injected page events arrive on the UI thread through the handlers, a cancelled
// navigation stops, a PDF save keeps the old file when it fails, Print draws the page's sheets on the
// printer the dialog chose, and a failing creation fails before the call returns.
#include "webview/FakeWebView2.h"
#include "webview/PagePrinter.h"
#include "webview/WebView2Callback.h"

#include "TestDispatch.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

using namespace webview;

namespace {

// Runs the calling thread's message loop until the condition holds. Handlers run inside
// DispatchMessageW, so a test that waits without pumping would never see its events. The condition
// is tested first: if it already holds, the result is true and no message is taken.
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    // steady_clock is monotonic, so a change of the system time can't shorten or stretch the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        // The deadline is looked at once per round, before the queue is emptied, so one slow
        // handler can carry the wait past it.
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG message;
        // With no window given, messages for every window of this thread and its thread messages
        // are taken, hidden windows included.
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(1);
    }
    return true;
}

// Copies a string that a COM getter returned and frees the original, so the caller must not touch
// the pointer afterwards. Null gives an empty string, and CoTaskMemFree accepts null.
std::wstring Take(LPWSTR text)
{
    std::wstring value = text ? text : L"";
    ::CoTaskMemFree(text);
    return value;
}

// Brings up environment, controller and web view in that order, since each is obtained from the
// one before. A fatal assertion in SetUp skips the test body but still runs TearDown, which is why
// TearDown checks the controller first.
class FakeBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        Parent = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(Parent);
        // E_PENDING marks "the handler has not run yet". The handler writes to this local by
        // reference, so the wait below has to finish before SetUp returns.
        HRESULT created = E_PENDING;
        ASSERT_EQ(FakeWebView2::CreateEnvironment(L"C:\\Vesk\\WebView2", L"C:\\data", nullptr,
                                                  Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
                                                      [&](HRESULT hr, ICoreWebView2Environment* environment) {
                                                          created = hr;
                                                          // A handler's interface argument is only lent for
                                                          // the call; the fixture's pointer keeps the
                                                          // environment for the rest of the test.
                                                          Environment = environment;
                                                          return S_OK;
                                                      })
                                                      .Get()),
                  S_OK);
        ASSERT_TRUE(PumpUntil([&] { return created != E_PENDING; }));
        ASSERT_EQ(created, S_OK);
        HRESULT made = E_PENDING;
        ASSERT_EQ(Environment->CreateCoreWebView2Controller(
                      Parent, Callback<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
                                  [&](HRESULT hr, ICoreWebView2Controller* controller) {
                                      made = hr;
                                      Controller = controller;
                                      return S_OK;
                                  })
                                  .Get()),
                  S_OK);
        ASSERT_TRUE(PumpUntil([&] { return made != E_PENDING; }));
        ASSERT_EQ(made, S_OK);
        ASSERT_EQ(Controller->get_CoreWebView2(&WebView), S_OK);
    }
    void TearDown() override
    {
        // Null when SetUp stopped early. A test may also have closed the controller itself, as
        // EveryOperationIsRecorded does, so Close has to bear a second call.
        if (Controller)
            Controller->Close();
        // All three references must go before the log is checked, because the CloseBrowser entry
        // is expected only once the environment is released.
        WebView.Reset();
        Controller.Reset();
        Environment.Reset();
        EXPECT_TRUE(Fake.Logged("CloseBrowser")) << "the browser ends with the last reference to its environment";
        ::DestroyWindow(Parent);
    }

    // Declared first and so destroyed last: the fake outlives the interface pointers below even
    // when SetUp fails half-way.
    FakeWebView2 Fake;
    HWND Parent = nullptr;
    ComPtr<ICoreWebView2Environment> Environment;
    ComPtr<ICoreWebView2Controller> Controller;
    ComPtr<ICoreWebView2> WebView;
};

TEST_F(FakeBrowser, EveryOperationIsRecorded)
{
    EXPECT_TRUE(Fake.Logged("CreateEnvironment C:\\Vesk\\WebView2|C:\\data"));
    EXPECT_TRUE(Fake.Logged("CreateController"));
    // A RECT holds edges, not a size: 1,2,301,202 is an area 300 wide and 200 high, and the log
    // shows the four edges unchanged.
    ASSERT_EQ(Controller->put_Bounds(RECT{1, 2, 301, 202}), S_OK);
    ASSERT_EQ(Controller->put_IsVisible(FALSE), S_OK);
    ASSERT_EQ(Controller->put_ZoomFactor(1.5), S_OK);
    ASSERT_EQ(Controller->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{255, 13, 17, 23}), S_OK);
    // The first field is alpha. The opaque colour above (255) is accepted, while a
    // half-transparent one (128) is refused, so the log still has to show 255,13,17,23.
    EXPECT_EQ(Controller->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{128, 0, 0, 0}), E_INVALIDARG);
    ASSERT_EQ(Controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC), S_OK);
    ComPtr<ICoreWebView2Settings> settings;
    ASSERT_EQ(WebView->get_Settings(&settings), S_OK);
    settings->put_AreDevToolsEnabled(FALSE);
    ComPtr<ICoreWebView2Profile> profile;
    ASSERT_EQ(WebView->get_Profile(&profile), S_OK);
    profile->put_PreferredColorScheme(COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK);
    WebView->AddWebResourceRequestedFilter(L"https://vistel.example/*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET);
    WebView->Navigate(L"https://vistel.example/");
    WebView->NavigateToString(L"<p>x</p>");
    // No completion handler is passed here or to PrintToPdf below; both calls must still be
    // recorded without one.
    WebView->ExecuteScript(L"1+1", nullptr);
    ComPtr<ICoreWebView2PrintSettings> print;
    ASSERT_EQ(Environment->CreatePrintSettings(&print), S_OK);
    print->put_PageWidth(8.268);
    print->put_PageHeight(11.693);
    // Only the top margin is set. The expected line reads "margins 1 0.4 0.4 0.4", so the other
    // three show the default of 0.4 inch.
    print->put_MarginTop(1);
    print->put_HeaderTitle(L"Report");
    WebView->PrintToPdf(L"C:\\out.pdf", print.Get(), nullptr);
    UINT32 pid = 0;
    ASSERT_EQ(WebView->get_BrowserProcessId(&pid), S_OK);
    EXPECT_EQ(pid, 4242u);

    // No messages are pumped before this loop, so every operation must be in the log by the time
    // its call returns. Enumerations appear as numbers: programmatic focus is 0, the dark scheme
    // 2, the stylesheet context 2.
    for (const char* line : {"Bounds 1,2,301,202", "Visible 0", "Zoom 1.5", "Background 255,13,17,23", "Focus 0",
                             "Settings 1101", "ColorScheme 2", "Filters https://vistel.example/*|2",
                             "Navigate https://vistel.example/", "NavigateToString <p>x</p>", "ExecuteScript 1+1",
                             "PrintToPdf C:\\out.pdf 8.268 x 11.693 margins 1 0.4 0.4 0.4 landscape 0 backgrounds 0 "
                             "selection 0 header 0 title Report"})
        EXPECT_TRUE(Fake.Logged(line)) << line;
    RECT bounds{};
    Controller->get_Bounds(&bounds);
    EXPECT_EQ(bounds.right, 301);
    // The test still holds its web view pointer after this. The object stays valid to call, but
    // Navigate must answer with an error instead of acting.
    Controller->Close();
    EXPECT_TRUE(Fake.Logged("ClosePage"));
    EXPECT_EQ(WebView->Navigate(L"https://x.example/"), HRESULT_FROM_WIN32(ERROR_INVALID_STATE)) << "closed";
}

TEST_F(FakeBrowser, InjectedEventsReachTheHandlersOnTheUiThread)
{
    const DWORD uiThread = ::GetCurrentThreadId();
    // Filled by the handler and read by the test without a lock, which works because both run on
    // the UI thread; the check of handlerThread confirms that.
    std::vector<std::wstring> seen;
    DWORD handlerThread = 0;
    EventRegistrationToken token{};
    WebView->add_WebMessageReceived(
        Callback<ICoreWebView2WebMessageReceivedEventHandler>([&](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
            handlerThread = ::GetCurrentThreadId();
            LPWSTR json = nullptr, text = nullptr;
            args->get_WebMessageAsJson(&json);
            seen.push_back(Take(json));
            // Succeeds only for a message that is a JSON string. The object message therefore adds
            // one entry and "plain" adds two, its quoted JSON and its bare text, which makes the
            // three awaited below.
            if (SUCCEEDED(args->TryGetWebMessageAsString(&text)))
                seen.push_back(L"string " + Take(text));
            return S_OK;
        }).Get(),
        &token);
    // Injected from another thread, as the browser's reader would deliver it.
    std::thread([&] {
        // The thread is joined before any pumping, so both messages have been injected by the time
        // the UI thread starts to deliver them. The order of the entries is checked too.
        Fake.InjectWebMessage(u"{\"type\":\"didClick\",\"line\":3}");
        Fake.InjectWebMessage(u"\"plain\"");
    }).join();
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(seen[0], L"{\"type\":\"didClick\",\"line\":3}");
    EXPECT_EQ(seen[1], L"\"plain\"");
    EXPECT_EQ(seen[2], L"string plain");
    EXPECT_EQ(handlerThread, uiThread);

    WebView->remove_WebMessageReceived(token);
    Fake.InjectWebMessage(u"{}");
    // A condition that is never true pumps for the full 100 ms. That an event does not arrive can
    // only be shown by giving it time to arrive.
    PumpUntil([] { return false; }, 100);
    EXPECT_EQ(seen.size(), 3u) << "a removed handler hears nothing";
}

TEST_F(FakeBrowser, FilteredResourceRequestsAreAnsweredFromTheHandler)
{
    WebView->AddWebResourceRequestedFilter(L"https://vistel.example/*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET);
    EventRegistrationToken token{};
    // The handler decides by address: it answers a.css and leaves other addresses without a
    // response. The filter decides earlier, by address and context, whether the handler is asked
    // at all.
    WebView->add_WebResourceRequested(
        Callback<ICoreWebView2WebResourceRequestedEventHandler>([&](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            ComPtr<ICoreWebView2WebResourceRequest> request;
            args->get_Request(&request);
            LPWSTR uri = nullptr;
            request->get_Uri(&uri);
            if (Take(uri) != L"https://vistel.example/styles/a.css")
                return S_OK; // no answer: the browser goes on with the request
            static const char css[] = "body{color:red}";
            ComPtr<IStream> stream;
            // The array has 16 bytes with its terminating zero, and 15 go into the stream;
            // otherwise the body would end in a stray zero byte. SHCreateMemStream copies the
            // bytes and returns a reference the caller owns, which Adopt takes over without adding
            // another.
            stream = Adopt(::SHCreateMemStream(reinterpret_cast<const BYTE*>(css), sizeof css - 1));
            ComPtr<ICoreWebView2WebResourceResponse> response;
            Environment->CreateWebResourceResponse(stream.Get(), 200, L"OK", L"Content-Type: text/css", &response);
            args->put_Response(response.Get());
            return S_OK;
        }).Get(),
        &token);
    // Three requests for three outcomes: a.css as a stylesheet is answered, b.css passes the
    // filter but gets no answer, and a.css as a script has a matching address but the wrong
    // context.
    Fake.InjectResourceRequest(u"https://vistel.example/styles/a.css", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET);
    Fake.InjectResourceRequest(u"https://vistel.example/styles/b.css", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_STYLESHEET);
    Fake.InjectResourceRequest(u"https://vistel.example/styles/a.css", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_SCRIPT);
    // Six entries are two for the creations in SetUp, one for the filter and one for the outcome
    // of each request.
    ASSERT_TRUE(PumpUntil([&] { return Fake.Log().size() >= 6; }));
    EXPECT_TRUE(Fake.Logged("ResourceAnswered 200 OK Content-Type=text/css body body{color:red}"));
    EXPECT_TRUE(Fake.Logged("ResourceNotAnswered https://vistel.example/styles/b.css"));
    EXPECT_TRUE(Fake.Logged("ResourceNotFiltered https://vistel.example/styles/a.css")) << "another context";
}

TEST_F(FakeBrowser, NavigationsStartFirstAndACancelStopsThem)
{
    std::vector<std::wstring> events;
    // All three registrations write to this one token. That is enough because no handler is
    // removed here; a test that removes one needs a token for each.
    EventRegistrationToken token{};
    WebView->add_NavigationStarting(
        Callback<ICoreWebView2NavigationStartingEventHandler>([&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            LPWSTR uri = nullptr;
            args->get_Uri(&uri);
            const std::wstring address = Take(uri);
            BOOL user = FALSE;
            args->get_IsUserInitiated(&user);
            events.push_back(L"starting " + address + (user ? L" user" : L""));
            // Searching backwards from position 0 can match only at the start, so this is a
            // "begins with" test that does not scan the whole address.
            if (address.rfind(L"data:text/html;charset=utf-8;base64,", 0) != 0)
                args->put_Cancel(TRUE); // the preview's policy: only its own string pages load
            return S_OK;
        }).Get(),
        &token);
    WebView->add_ContentLoading(
        Callback<ICoreWebView2ContentLoadingEventHandler>([&](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs* args) {
            // Starts as the opposite of what a good page reports, so a getter that leaves it
            // untouched shows up as "loading error page". The success flag below starts as FALSE
            // for the same reason.
            BOOL error = TRUE;
            args->get_IsErrorPage(&error);
            events.push_back(error ? L"loading error page" : L"loading");
            return S_OK;
        }).Get(),
        &token);
    WebView->add_NavigationCompleted(
        Callback<ICoreWebView2NavigationCompletedEventHandler>([&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
            BOOL ok = FALSE;
            args->get_IsSuccess(&ok);
            COREWEBVIEW2_WEB_ERROR_STATUS status{};
            args->get_WebErrorStatus(&status);
            events.push_back(ok ? L"completed" : L"failed " + std::to_wstring(status));
            return S_OK;
        }).Get(),
        &token);

    WebView->NavigateToString(L"<p>x</p>");
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 3; }));
    // The page text travels inside the address: the 8 bytes of "<p>x</p>" become the 12 Base64
    // characters PHA+eDwvcD4=. This prefix is also what the starting handler lets through.
    EXPECT_EQ(events[0], L"starting data:text/html;charset=utf-8;base64,PHA+eDwvcD4=");
    EXPECT_EQ(events[1], L"loading");
    EXPECT_EQ(events[2], L"completed");
    LPWSTR source = nullptr;
    WebView->get_Source(&source);
    EXPECT_EQ(Take(source), L"about:blank") << "a string page reads as the blank page";

    // The count has to start from zero again, or the wait for two events would be met by the three
    // already there.
    events.clear();
    Fake.InjectNavigationStart(u"https://example.com/", true);
    // Two events and not three: a cancelled navigation goes from starting straight to completed,
    // with no content loading between them.
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0], L"starting https://example.com/ user");
    // 14 is COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED.
    EXPECT_EQ(events[1], L"failed 14") << "cancelled, reported once";
    EXPECT_TRUE(Fake.Logged("NavigationCancelled https://example.com/"));
    WebView->get_Source(&source);
    EXPECT_EQ(Take(source), L"about:blank") << "the page stayed";
}

TEST_F(FakeBrowser, NewWindowsAndScriptsAndHostObjects)
{
    EventRegistrationToken token{};
    WebView->add_NewWindowRequested(
        Callback<ICoreWebView2NewWindowRequestedEventHandler>([&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
            // Marks the request as dealt with by the host; the fake then logs NewWindowHandled
            // with the address.
            args->put_Handled(TRUE);
            return S_OK;
        }).Get(),
        &token);
    Fake.InjectNewWindow(u"https://popup.example/");

    // Set before ExecuteScript because the fake does not evaluate the script: it hands this text
    // to the completion handler as the JSON result.
    Fake.ScriptResult = u"{\"a\":[1,2]}";
    std::wstring result;
    HRESULT scriptCode = E_PENDING;
    WebView->ExecuteScript(L"({a:[1,2]})", Callback<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT hr, LPCWSTR json) {
                                              scriptCode = hr;
                                              // Copied into a wstring, since the text belongs to
                                              // the caller and need not outlive the handler.
                                              result = json;
                                              return S_OK;
                                          }).Get());

    ComPtr<TestDispatch> object;
    object = Adopt(new TestDispatch);
    // The variant borrows the pointer held by object and is never cleared, so the reference stays
    // with the ComPtr alone.
    VARIANT value;
    value.vt = VT_DISPATCH;
    value.pdispVal = object.Get();
    ASSERT_EQ(WebView->AddHostObjectToScript(L"window", &value), S_OK);
    EXPECT_TRUE(Fake.Logged("HostObjects window"));
    // An integer is no object and must be refused with E_INVALIDARG.
    VARIANT notAnObject;
    notAnObject.vt = VT_I4;
    notAnObject.lVal = 1;
    EXPECT_EQ(WebView->AddHostObjectToScript(L"number", &notAnObject), E_INVALIDARG);
    // Asks for the named object. The answer {"o":1} gives it the id 1, and the later requests use
    // that id in place of the name.
    Fake.InjectHostObjectRequest("{\"op\":\"root\",\"name\":\"window\"}");

    // One wait covers the new window, the script and the object request, so the test does not
    // depend on the order in which they finish.
    ASSERT_TRUE(PumpUntil([&] { return scriptCode != E_PENDING && Fake.Logged("NewWindowHandled https://popup.example/") &&
                                       Fake.Logged("HostObjectAnswer {\"o\":1}"); }));
    EXPECT_EQ(result, L"{\"a\":[1,2]}");
    // Still zero: handing out the object's id has not called into the object. Only the property
    // read below does, and it records its thread.
    EXPECT_EQ(object->CallThread, 0u);
    Fake.InjectHostObjectRequest("{\"op\":\"get\",\"id\":1,\"name\":\"Count\"}");
    ASSERT_TRUE(PumpUntil([&] { return Fake.Logged("HostObjectAnswer {\"v\":7}"); }));
    EXPECT_EQ(object->CallThread, ::GetCurrentThreadId()) << "the call ran on the UI thread";

    ASSERT_EQ(WebView->RemoveHostObjectFromScript(L"window"), S_OK);
    // The same request that gave 7 before. The page may still hold id 1 after the removal, and
    // using it must give an error, not reach the object.
    Fake.InjectHostObjectRequest("{\"op\":\"get\",\"id\":1,\"name\":\"Count\"}");
    ASSERT_TRUE(PumpUntil([&] {
        // The log is searched by hand because only the start of the line and the code 0x80010108
        // (RPC_E_DISCONNECTED) are fixed; the text between them is left open.
        for (const auto& line : Fake.Log())
            if (line.find("HostObjectAnswer {\"e\"") == 0 && line.find("(0x80010108)") != std::string::npos)
                return true;
        return false;
    })) << "a call after the owner removed the object throws";
}

// The page's PDF takes the file's place only once it is complete: a print that makes nothing, or a file
// another program holds open (reading, letting others write but not delete), fails and leaves the PDF
// that was there, with no file of the save's own left beside it.
TEST_F(FakeBrowser, APdfSaveReplacesTheFileOnlyWhenItCan)
{
    wchar_t exe[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // A folder of its own beside the test program, so that counting its entries later sees only
    // what the save left.
    const std::filesystem::path folder = std::filesystem::path(exe).parent_path() / "pdf-save";
    const std::filesystem::path file = folder / "report.pdf";
    // Reads the whole file as bytes. A file that can't be opened reads as empty, which matches
    // none of the expected contents.
    const auto read = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Starts a save and pumps until its handler has run. PrintToPdf itself returns S_OK in the
    // failing cases too; the failure comes through the handler's flag, which is the result here.
    const auto save = [&] {
        HRESULT code = E_PENDING;
        BOOL saved = FALSE;
        EXPECT_EQ(WebView->PrintToPdf(file.c_str(), nullptr,
                                      Callback<ICoreWebView2PrintToPdfCompletedHandler>([&](HRESULT hr, BOOL ok) {
                                          code = hr;
                                          saved = ok;
                                          return S_OK;
                                      }).Get()),
                  S_OK);
        EXPECT_TRUE(PumpUntil([&] { return code != E_PENDING; }));
        return saved != FALSE;
    };
    struct Case {
        const char* Name;
        std::string Document; // what the print makes
        bool Held;            // another program holds the file
        bool Saved;
    } cases[] = {
        {"a complete document", "%PDF-1.7 new\n%%EOF\n", false, true},
        {"a print that makes nothing", "", false, false},
        {"a file held by another program", "%PDF-1.7 new\n%%EOF\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the test has no handle of
        // its own on the file when the save begins.
        std::ofstream(file, std::ios::binary) << "%PDF-1.4 old\n%%EOF\n";
        Fake.PdfDocument = c.Document;
        // Without FILE_SHARE_DELETE the file can't be replaced or deleted while this handle is
        // open, yet it could still be written in place. The case thus tells a save that swaps
        // files from one that overwrites.
        HANDLE holder = c.Held ? ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                               OPEN_EXISTING, 0, nullptr)
                               : INVALID_HANDLE_VALUE;
        ASSERT_EQ(holder != INVALID_HANDLE_VALUE, c.Held);
        EXPECT_EQ(save(), c.Saved);
        // Closed before the next round, because remove_all could not delete a file held open this
        // way.
        if (holder != INVALID_HANDLE_VALUE)
            ::CloseHandle(holder);
        EXPECT_EQ(read(file), c.Saved ? c.Document : "%PDF-1.4 old\n%%EOF\n");
        // The one entry is report.pdf; a temporary file left behind would make it two.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1)
            << "no file of the save's own is left";
    }
    std::filesystem::remove_all(folder);
}

// A sheet's picture as a BMP: one colour, width by height pixels.
std::string SheetPicture(int width, int height, uint32_t colour)
{
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The letters "BM" in little-endian order, the signature of a BMP file.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    // The headers take 14 + 40 = 54 bytes, so a 200 by 200 picture makes a file of 54 + 160000 =
    // 160054 bytes.
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels * 4);
    std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
    bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
    // In little-endian memory 0x00RRGGBB lies as blue, green, red, zero, which is the byte order
    // of a 32-bit BMP: Red becomes 00 00 FF 00.
    for (size_t i = 0; i < pixels; ++i)
        bytes.append(reinterpret_cast<const char*>(&colour), 4);
    return bytes;
}

// What the recording printer saw: its calls in order and each sheet's pixels (0x00RRGGBB, top-down).
struct PrinterRecord {
    // Cancel makes Choose return false, and RefusePages makes StartPage return no device context.
    // Both are read at the time of the call, so a test can change them between prints.
    bool Cancel = false, RefusePages = false;
    PrintChoices Choices;
    PrinterSheet Sheet;
    std::vector<std::string> Calls;
    std::vector<std::vector<uint32_t>> Sheets;
    // The offset is taken off both sides, which assumes equal unprintable edges. With the sheet
    // set by FakePrint the width is 413 - 10 = 403 and the height 585 - 10 = 575.
    int AreaWidth() const { return Sheet.Width - 2 * Sheet.OffsetX; }
    int AreaHeight() const { return Sheet.Height - 2 * Sheet.OffsetY; }
    // Coordinates count from the corner of the printable area, not of the paper. Rows are
    // AreaWidth long, so (17, 17) is element 17 * 403 + 17 = 6868. The mask drops the top byte,
    // which is no part of the colour. Nothing checks the range.
    uint32_t Pixel(size_t sheet, int x, int y) const
    {
        return Sheets[sheet][static_cast<size_t>(y) * static_cast<size_t>(AreaWidth()) + static_cast<size_t>(x)] & 0xFFFFFF;
    }
};

// A printer whose sheets are bitmaps of the printable area.
class RecordingPrinter : public Printer {
public:
    // The record is shared because the factory gives each printer away as a unique_ptr; the calls
    // and sheets must remain readable after the printer is gone.
    explicit RecordingPrinter(std::shared_ptr<PrinterRecord> record) : FRecord(std::move(record)) {}
    ~RecordingPrinter() override { Release(); }
    bool Choose(HWND owner, PrintChoices& choices, PrinterSheet& sheet) override
    {
        FRecord->Calls.push_back(owner ? "Choose" : "Choose without owner");
        choices = FRecord->Choices;
        sheet = FRecord->Sheet;
        return !FRecord->Cancel;
    }
    bool StartDoc(const std::u16string& name) override
    {
        FRecord->Calls.push_back("StartDoc " + std::string(name.begin(), name.end()));
        return true;
    }
    // Gives the caller a memory device context to draw on, with a fresh bitmap for each sheet. It
    // stays valid until EndPage or the destructor releases it.
    HDC StartPage() override
    {
        FRecord->Calls.push_back("StartPage");
        if (FRecord->RefusePages)
            return nullptr;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = FRecord->AreaWidth();
        // A negative height makes the rows run from the top down, which Pixel relies on when it
        // works out an index.
        info.bmiHeader.biHeight = -FRecord->AreaHeight();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        FDc = ::CreateCompatibleDC(nullptr);
        FBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&FBits), nullptr, 0);
        FOld = ::SelectObject(FDc, FBitmap);
        // The paper has to be white before anything is drawn: new bitmap memory is zero, which is
        // black, and the margin checks expect White.
        const RECT all{0, 0, FRecord->AreaWidth(), FRecord->AreaHeight()};
        ::FillRect(FDc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        return FDc;
    }
    bool EndPage() override
    {
        FRecord->Calls.push_back("EndPage");
        ::GdiFlush();
        // GDI may batch its drawing, hence the flush before the bits are read. They belong to the
        // bitmap, so they are copied before Release deletes it.
        FRecord->Sheets.emplace_back(FBits, FBits + static_cast<size_t>(FRecord->AreaWidth()) * static_cast<size_t>(FRecord->AreaHeight()));
        Release();
        return true;
    }
    bool EndDoc() override
    {
        FRecord->Calls.push_back("EndDoc");
        return true;
    }
    void AbortDoc() override { FRecord->Calls.push_back("AbortDoc"); }
    void Failed(HWND) override { FRecord->Calls.push_back("Failed"); }

private:
    // The old object goes back into the device context first, because a bitmap can't be deleted
    // while selected. Clearing FDc makes a second call harmless, as when the destructor follows
    // EndPage.
    void Release()
    {
        if (FDc) {
            ::SelectObject(FDc, FOld);
            ::DeleteObject(FBitmap);
            ::DeleteDC(FDc);
        }
        FDc = nullptr;
    }
    std::shared_ptr<PrinterRecord> FRecord;
    HDC FDc = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FOld = nullptr;
    uint32_t* FBits = nullptr;
};

// Adds a recording printer to the browser fixture. Record is made with the fixture, so a test can
// set the dialog's answers before it prints.
class FakePrint : public FakeBrowser {
protected:
    void SetUp() override
    {
        FakeBrowser::SetUp();
        // A4 at 50 dots per inch, the printable area 5 dots in from each edge.
        Record->Sheet = PrinterSheet{413, 585, 50, 50, 5, 5};
        // The lambda holds its own shared reference to the record, and every print gets a new
        // printer writing to that same record.
        SetPrinterFactory([record = Record] { return std::make_unique<RecordingPrinter>(record); });
    }
    void TearDown() override
    {
        // The factory is set globally, so it is emptied here, or later tests would go on printing
        // to this fixture's record.
        SetPrinterFactory({});
        FakeBrowser::TearDown();
    }
    // Waits until the latest recorded call is the given one. Use it with a call that ends a job,
    // such as EndDoc or Failed: "EndPage" would already match after the first sheet.
    bool Printed(const char* last)
    {
        return PumpUntil([&] { return !Record->Calls.empty() && Record->Calls.back() == last; });
    }
    std::shared_ptr<PrinterRecord> Record = std::make_shared<PrinterRecord>();
};

constexpr uint32_t Red = 0xFF0000, Green = 0x00FF00, Blue = 0x0000FF, White = 0xFFFFFF;

// Which sheets print, in which order: the dialog's range clipped to the document, its copies collated
// as whole sets or each sheet's copies together.
TEST(PrintOrderTest, TheRangeAndCopiesOfTheDialog)
{
    // The choices are copies, collate, first page and last page. Pages count from 1 with 0, 0 for
    // the whole document, while the result holds indices from 0: pages 2 to 3 of three become 1,
    // 2, and two collated copies 1, 2, 1, 2.
    struct Case {
        const char* Name;
        PrintChoices Choices;
        std::vector<int> Order;
    } cases[] = {
        {"every page", {1, true, 0, 0}, {0, 1, 2}},
        {"pages 2 to 3, two collated copies", {2, true, 2, 3}, {1, 2, 1, 2}},
        {"every page, two copies not collated", {2, false, 0, 0}, {0, 0, 1, 1, 2, 2}},
        {"a range past the end is clipped", {1, true, 2, 9}, {1, 2}},
        {"a range wholly past the end prints nothing", {1, true, 4, 9}, {}},
        {"no copies counts as one", {0, true, 3, 3}, {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintOrder(3, c.Choices), c.Order) << c.Name;
}

// Print shows the print dialog over the window, lays the page out for print on the chosen paper with
// the browser's margins, and draws each chosen sheet between the margins, in proportion, as many times
// as the dialog's copies ask; a second print waits until the first is done.
TEST_F(FakePrint, PrintShowsTheDialogAndPrintsTheChosenSheets)
{
    Fake.PrintPictures = {SheetPicture(200, 200, Red), SheetPicture(200, 200, Green), SheetPicture(200, 200, Blue)};
    Record->Choices = PrintChoices{2, true, 2, 3};
    ASSERT_EQ(WebView->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER), S_OK);
    // The first print is still running because no messages have been pumped since it began. The
    // refused call must not open a dialog either: the expected calls hold a single Choose.
    EXPECT_EQ(WebView->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER), HRESULT_FROM_WIN32(ERROR_BUSY))
        << "one print at a time";
    ASSERT_TRUE(Printed("EndDoc"));
    // The paper size comes from the sheet's dots over its resolution: 413 / 50 = 8.26 and 585 / 50
    // = 11.70 inches.
    EXPECT_TRUE(Fake.Logged("RenderPrintPages 8.26 x 11.70 margins 0.4 0.4 0.4 0.4")) << "the chosen paper's size";
    const std::vector<std::string> calls = {"Choose", "StartDoc Fake page", "StartPage", "EndPage", "StartPage", "EndPage",
                                            "StartPage", "EndPage", "StartPage", "EndPage", "EndDoc"};
    EXPECT_EQ(Record->Calls, calls);
    ASSERT_EQ(Record->Sheets.size(), 4u);
    const uint32_t expected[] = {Green, Blue, Green, Blue};
    // The margins are 20 dots, 15 in device coordinates; the 373 dots between them take the picture's
    // width, and its height in proportion.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Record->Pixel(i, 200, 200), expected[i]);
        // The square picture covers 15 up to but not including 15 + 373 = 388 both ways. The
        // probes at 17 and 385 lie just inside, those at 12 and 391 just outside, so a small error
        // in place or scale is caught.
        EXPECT_EQ(Record->Pixel(i, 17, 17), expected[i]);
        EXPECT_EQ(Record->Pixel(i, 385, 385), expected[i]);
        EXPECT_EQ(Record->Pixel(i, 12, 200), White) << "left margin";
        EXPECT_EQ(Record->Pixel(i, 200, 12), White) << "top margin";
        EXPECT_EQ(Record->Pixel(i, 391, 200), White) << "right margin";
        EXPECT_EQ(Record->Pixel(i, 200, 391), White) << "below the picture";
    }
}

// A cancelled dialog prints nothing; a page that cannot be laid out, or a printer that refuses a sheet,
// ends the job and is reported.
TEST_F(FakePrint, ACancelPrintsNothingAndFailuresAreReported)
{
    Fake.PrintPictures = {SheetPicture(10, 10, Red)};
    Record->Cancel = true;
    ASSERT_EQ(WebView->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER), S_OK);
    // Checked without pumping: the dialog is shown, and its cancel dealt with, inside ShowPrintUI.
    EXPECT_EQ(Record->Calls, std::vector<std::string>{"Choose"});
    EXPECT_FALSE(Fake.Logged("RenderPrintPages 8.26 x 11.70 margins 0.4 0.4 0.4 0.4")) << "the page is not laid out";

    Record->Cancel = false;
    Record->Calls.clear();
    // With no pictures the layout fails. That happens before StartDoc, so there is no job to abort
    // and the calls go straight from Choose to Failed.
    Fake.PrintPictures.clear();
    // S_OK here also shows that the cancelled print no longer counts as running; otherwise this
    // would be ERROR_BUSY.
    ASSERT_EQ(WebView->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_SYSTEM), S_OK);
    ASSERT_TRUE(Printed("Failed"));
    EXPECT_EQ(Record->Calls, (std::vector<std::string>{"Choose", "Failed"}));

    // Needed for the wait as well as the comparison: a "Failed" left from the last print would
    // satisfy Printed at once.
    Record->Calls.clear();
    Fake.PrintPictures = {SheetPicture(10, 10, Red)};
    Record->RefusePages = true;
    ASSERT_EQ(WebView->ShowPrintUI(COREWEBVIEW2_PRINT_DIALOG_KIND_BROWSER), S_OK);
    ASSERT_TRUE(Printed("Failed"));
    // The refusal comes after StartDoc, so the open job is ended with AbortDoc, not EndDoc, before
    // the failure is reported.
    EXPECT_EQ(Record->Calls, (std::vector<std::string>{"Choose", "StartDoc Fake page", "StartPage", "AbortDoc", "Failed"}));
}

TEST(FakeCreation, AFailingCreationFailsBeforeTheCallReturns)
{
    // CreateEnvironment is static, yet it takes its failure from this object, so the fake has to
    // exist and be set up before the call.
    FakeWebView2 fake;
    fake.EnvironmentFailure = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    HRESULT reported = E_PENDING;
    const HRESULT returned = FakeWebView2::CreateEnvironment(
        nullptr, nullptr, nullptr,
        Callback<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>([&](HRESULT hr, ICoreWebView2Environment* e) {
            reported = hr;
            EXPECT_EQ(e, nullptr);
            return S_OK;
        }).Get());
    // There is no PumpUntil in this test: unlike a successful creation, which the fixture waits
    // for, a failure runs the handler inside the call and returns the same code.
    EXPECT_EQ(reported, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << "reported before the call returned";
    EXPECT_EQ(returned, reported);
}

} // namespace
