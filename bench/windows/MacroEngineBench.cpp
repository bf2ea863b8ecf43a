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

// The root object of the runs: a method Tick that records its calls and an empty property Document
// (the browser engine's prelude reads it). A property read of Tick answers "not a property", which
// makes it a method for the browser's proxies.
class TBenchRoot final : public IDispatch {
public:
    explicit TBenchRoot(TTicks& ticks, TActiveScript& host) : FTicks(ticks), FHost(host) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        *object = nullptr;
        if (riid != IID_IUnknown && riid != IID_IDispatch)
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++FCount; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = --FCount;
        if (count == 0)
            delete this;
        return count;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        if (count != 1)
            return DISP_E_UNKNOWNNAME;
        if (::CompareStringOrdinal(names[0], -1, L"Tick", -1, TRUE) == CSTR_EQUAL)
            ids[0] = 1;
        else if (::CompareStringOrdinal(names[0], -1, L"Document", -1, TRUE) == CSTR_EQUAL)
            ids[0] = 2;
        else
            return ids[0] = DISPID_UNKNOWN, DISP_E_UNKNOWNNAME;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                     UINT*) override
    {
        if (FHost.IsAborted())
            return ScriptAbortCode;
        if (result)
            ::VariantInit(result);
        if (id == 2)
            return S_OK;
        if (id != 1)
            return DISP_E_MEMBERNOTFOUND;
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        const auto now = Clock::now();
        if (FTicks.Count++ == 0)
            FTicks.First = now;
        FTicks.Last = now;
        return S_OK;
    }

private:
    TTicks& FTicks;
    TActiveScript& FHost;
    ULONG FCount = 1;
};

// Runs text with the engine code in the window; the root object's Tick records its calls.
bool RunMacro(TChildForm& window, TTicks& ticks, const String& text, uint8_t code)
{
    CreateWindowObject = [&ticks](TScript&, TActiveScript& host) -> IDispatch* { return new TBenchRoot(ticks, host); };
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
