// MacroEngineBench: macro runs in an editor window as the runner makes them: the browser ("V8")
// engine's time from the start of a run to its first statement (the first run and later ones), and
// 1,000 object-model calls from one macro under the browser engine beside the same macro under
// JScript in the same run.
//
//   MacroEngineBench [runs=3] [calls=1000]
#include "app/scripting/BrowserEngine.h"
#include "app/scripting/EngineChoice.h"
#include "app/scripting/Script.h"
#include "app/scripting/ActiveScriptSite.h"
#include "app/scripting/tests/TestRootObject.h"
#include "app/window/ChildForm.h"
#include "base/Numbers.h"

#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct TTicks {
    Clock::time_point Start, First, Last;
    int Count = 0;
};

// The root object of the runs: a method Tick that records its calls on the script's thread and an empty
// property Document (the browser engine's prelude reads it).
IDispatch* MakeBenchRoot(TTicks& ticks, TActiveScript& host)
{
    auto* root = new TestRootObject;
    root->Host = &host;
    root->Add(u"Tick", [&ticks](const std::vector<VARIANT*>&, VARIANT&) {
        const auto now = Clock::now();
        if (ticks.Count++ == 0)
            ticks.First = now;
        ticks.Last = now;
        return S_OK;
    }, true, true);
    root->Add(u"Document", [](const std::vector<VARIANT*>&, VARIANT&) { return S_OK; }, true);
    return root;
}

// Runs text with the engine code in the window; the root object's Tick records its calls.
bool RunMacro(TChildForm& window, TTicks& ticks, const String& text, uint8_t code)
{
    CreateWindowObject = [&ticks](TScript&, TActiveScript& host) -> IDispatch* { return MakeBenchRoot(ticks, host); };
    TScript* runner = window.Make<TScript>();
    runner->ShowErrors = false;
    ticks = {};
    ticks.Start = Clock::now();
    const bool ok = runner->ExecuteString(text, code, {}, false) && !runner->HasError;
    if (runner->HasError)
        std::printf("  error at line %d: %s\n", runner->ErrorLine, StringToUtf8(runner->ErrorMessage).c_str());
    window.FreeComponent(runner);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(2, _wtoi(argv[1])) : 3;
    const int calls = argc > 2 ? std::max(10, _wtoi(argv[2])) : 1000;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "vesk-macro-bench.WebView2";
    BrowserEngineSeams().UserDataFolder = [data] { return String(data.u16string()); };
    ConnectBrowserEngine();
    TChildForm window(nullptr);
    window.HandleNeeded();

    TTicks ticks;
    std::vector<double> firstStatement;
    for (int i = 0; i < runs; ++i) {
        if (!RunMacro(window, ticks, u"__ve.Tick();", ecBrowser) || ticks.Count != 1) {
            std::printf("the browser engine did not run (is chromium there?)\n");
            return 1;
        }
        firstStatement.push_back(Milliseconds(ticks.First - ticks.Start));
    }
    std::vector<double> later(firstStatement.begin() + 1, firstStatement.end());
    std::printf("V8 run start to first statement: first run %.0f ms, later runs median %.0f ms (%d runs)\n",
                firstStatement[0], Median(later), runs - 1);

    const String count = IntToStr(calls);
    std::vector<double> browserCalls, jscriptCalls;
    for (int i = 0; i < runs; ++i) {
        RunMacro(window, ticks, u"for (let i = 0; i < " + count + u"; i++) __ve.Tick();", ecBrowser);
        if (ticks.Count == calls)
            browserCalls.push_back(Milliseconds(ticks.Last - ticks.First) * 1000.0 / (calls - 1));
        RunMacro(window, ticks, u"for (var i = 0; i < " + count + u"; i++) Tick();", ecJScript);
        if (ticks.Count == calls)
            jscriptCalls.push_back(Milliseconds(ticks.Last - ticks.First) * 1000.0 / (calls - 1));
    }
    // The medians are microseconds a call.
    std::printf("%d object-model calls: V8 median %.1f ms (%.1f us a call), JScript median %.2f ms (%.2f us a call)\n",
                calls, Median(browserCalls) * (calls - 1) / 1000.0, Median(browserCalls),
                Median(jscriptCalls) * (calls - 1) / 1000.0, Median(jscriptCalls));
    CreateWindowObject = nullptr;
    ::CoUninitialize();
    return 0;
}
