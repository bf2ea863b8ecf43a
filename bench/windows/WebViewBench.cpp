// WebViewBench: the browser control under Wine, through WebView2Loader.dll loaded by name: the
// browser's start (environment created), the first page (controller made and a string page loaded),
// and a host-object round trip seen from the page, beside an ExecuteScript round trip and Wine's
// notepad.exe started to its window in the same run.
//
//   WebViewBench [starts=3] [calls=500]
#include "webview/tests/ClientSupport.h"
#include "webview/tests/TestDispatch.h"
#include "base/SystemHandles_win.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace client;

namespace {

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The vector is taken by value so that sorting leaves the caller's run order alone. With an even
// count the upper of the two middle values is returned: 4 values give index 2, the third smallest.
// An empty list gives 0 rather than an index out of range.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Wine's notepad from its start to its visible window.
double NotepadStart()
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into its command line, so this has to be a writable array and not a
    // pointer to a literal.
    wchar_t line[] = L"notepad.exe";
    const auto start = Clock::now();
    if (!::CreateProcessW(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return 0;
    // Both handles are owned from here, so the raw values in info stay usable until the function
    // returns and need no closing by hand.
    const TKernelHandle process(info.hProcess), thread(info.hThread);
    ::WaitForInputIdle(info.hProcess, 10000);
    double elapsed = 0;
    // The wait is bounded: after 10000 looks with a sleep between them the loop gives up and
    // elapsed stays 0.
    for (int i = 0; i < 10000; ++i) {
        HWND window = ::FindWindowW(L"Notepad", nullptr);
        DWORD owner = 0;
        if (window)
            ::GetWindowThreadProcessId(window, &owner);
        // The class name alone could match a notepad that was already running, so the window must
        // also belong to the process started here.
        if (window && owner == info.dwProcessId && ::IsWindowVisible(window)) {
            elapsed = Milliseconds(Clock::now() - start);
            break;
        }
        ::Sleep(1);
    }
    ::TerminateProcess(info.hProcess, 0);
    ::WaitForSingleObject(info.hProcess, 5000);
    return elapsed;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // _wtoi gives 0 for text that is no number, so such an argument ends up as 1 start. At least
    // one run is needed because the round trips are measured in the last one.
    const int starts = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    const int calls = argc > 2 ? std::max(10, _wtoi(argv[2])) : 500;
    if (!LoaderEntry()) {
        std::printf("WebView2Loader.dll was not found beside the program\n");
        return 1;
    }
    // One window without WS_VISIBLE serves as the parent of the controller in every run, so its
    // creation is in none of the times.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"WebViewBench", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
    std::vector<double> browserStarts, firstPages, notepadStarts, controllerTimes;
    double hostCall = 0, scriptCall = 0;
    for (int run = 0; run < starts; ++run) {
        notepadStarts.push_back(NotepadStart());
        const std::wstring profile = FreshFolder(L"vesk-webview-bench-");
        ComPtr<ICoreWebView2Environment> environment;
        auto t0 = Clock::now();
        if (FAILED(CreateEnvironment(profile, environment))) {
            std::printf("the browser did not start\n");
            return 1;
        }
        browserStarts.push_back(Milliseconds(Clock::now() - t0));

        // The controller and the first page are both timed from this point, so the page time
        // contains the controller time: a controller ready at 300 ms and a page loaded at 450 ms
        // are recorded as 300 and 450.
        t0 = Clock::now();
        ComPtr<ICoreWebView2Controller> controller;
        if (FAILED(CreateController(environment.Get(), window, controller)))
            return 1;
        controllerTimes.push_back(Milliseconds(Clock::now() - t0));
        controller->put_Bounds(RECT{0, 0, 800, 600});
        ComPtr<ICoreWebView2> webView;
        controller->get_CoreWebView2(&webView);
        bool loaded = false;
        EventRegistrationToken token{};
        // The handler is registered before the navigation starts, so its completion cannot be
        // missed. It writes to loaded by reference, which ties it to this run's scope.
        webView->add_NavigationCompleted(
            Callback<ICoreWebView2NavigationCompletedEventHandler>([&](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                loaded = true;
                return S_OK;
            }).Get(),
            &token);
        webView->NavigateToString(L"<!DOCTYPE html><html><body><h1>Vesk</h1><p>first page</p></body></html>");
        // WebView2 delivers its events through this thread's message loop; blocking here without
        // pumping would keep loaded false.
        PumpUntil([&] { return loaded; });
        firstPages.push_back(Milliseconds(Clock::now() - t0));

        // The round trips need a loaded page but are no part of a start, so they run once, after
        // the last run's times are recorded.
        if (run == starts - 1) {
            // Host-object calls timed in the page, one by one; their median.
            auto object = Adopt(new TestDispatch);
            VARIANT value;
            value.vt = VT_DISPATCH;
            // The pointer is borrowed from object without a reference of its own, so the VARIANT
            // must not be cleared and object must outlive the call.
            value.pdispVal = object.Get();
            webView->AddHostObjectToScript(L"window", &value);
            // The sync proxy makes the script wait for each answer, so the difference of the two
            // clock readings is a whole round trip. The sort needs its comparator because
            // JavaScript otherwise compares numbers as text. The middle is picked as in Median:
            // 500 calls give index 250.
            const std::wstring result = Run(webView.Get(),
                L"(() => { const w = chrome.webview.hostObjects.sync.window; const t = [];"
                L" for (let i = 0; i < " + std::to_wstring(calls) + L"; ++i) { const s = performance.now(); w.Count; t.push(performance.now() - s); }"
                L" t.sort((a, b) => a - b); return t[t.length >> 1]; })()");
            hostCall = _wtof(result.c_str());
            std::vector<double> scripts;
            for (int i = 0; i < 50; ++i) {
                const auto s = Clock::now();
                Run(webView.Get(), L"1");
                scripts.push_back(Milliseconds(Clock::now() - s));
            }
            scriptCall = Median(scripts);
        }
        controller->Close();
    }
    std::printf("browser start (median of %d): %.0f ms; Wine's notepad.exe to its window: %.0f ms\n", starts,
                Median(browserStarts), Median(notepadStarts));
    std::printf("first page (controller and a string page, median of %d): %.0f ms, of which the controller %.0f ms\n",
                starts, Median(firstPages), Median(controllerTimes));
    // The count printed here belongs to the host-object calls; the ExecuteScript figure is the
    // median of a fixed 50.
    std::printf("host-object round trip from the page (median of %d): %.2f ms (goal under 10 ms); "
                "ExecuteScript round trip: %.2f ms\n", calls, hostCall, scriptCall);
    ::DestroyWindow(window);
    return 0;
}
