// Macro runs under Wine's JScript and VBScript: constants, errors mapped to files, the codes that are no
// errors, engines that are missing, asynchronous runs and stopping.
#include "ScriptTestFixture.h"

#include "app/scripting/EngineChoice.h"
#include "app/scripting/ScriptConstants.h"
#include "base/Numbers.h"
#include "engine/language/tests/TestFolder.h"
#include "framework/Thread.h"

#include <atomic>

namespace {

// The program's own JScript class, as its ProgID names it.
CLSID ClassOf(const wchar_t* progId)
{
    CLSID clsid = CLSID_NULL;
    ::CLSIDFromProgID(progId, &clsid);
    return clsid;
}


} // namespace

using ScriptRunTest = ScriptFixture;

TEST_F(ScriptRunTest, JScriptAndVBScriptFilesSeeNamedConstantsOnTheirFirstLine)
{
    TestFolder folder;
    const auto js = folder.Write("a.js", "Report(veEncodingShiftJIS);\nReport(\"js\");\n");
    const auto vbs = folder.Write("b.vbs", "Report veFindFuzzy\r\nReport \"vbs\"\r\n");
    TScript runner(nullptr);
    EXPECT_TRUE(runner.ExecuteFile(PathText(js)));
    EXPECT_TRUE(runner.ExecuteFile(PathText(vbs)));
    EXPECT_FALSE(runner.HasError) << StringToUtf8(runner.ErrorMessage);
    EXPECT_EQ(Reports, (std::vector<String>{u"932", u"js", u"32768", u"vbs"}));
}

TEST_F(ScriptRunTest, EveryConstantHasItsValueInEveryEngine)
{
    // One script per engine compares every constant with its value and reports the ones that differ.
    String js, vbs;
    for (const TNameValuePair& c : ScriptConstants()) {
        const String name = c.Name, value = IntToStr(c.Value);
        js += u"if (" + name + u" !== " + value + u") Report(\"" + name + u"\");\n";
        vbs += u"If " + name + u" <> " + value + u" Or IsEmpty(" + name + u") Then Report \"" + name + u"\"\n";
    }
    js += u"Report(\"done\");\n";
    vbs += u"Report \"done\"\n";
    for (uint8_t code : {ecJScriptChakra, ecJScript}) {
        TScript runner(nullptr);
        Reports.clear();
        EXPECT_TRUE(runner.ExecuteString(js, code, {}, false));
        EXPECT_EQ(Reports, std::vector<String>{u"done"}) << "engine code " << int(code);
    }
    TScript runner(nullptr);
    Reports.clear();
    EXPECT_TRUE(runner.ExecuteString(u"Option Explicit\n" + vbs, ecVBScript, {}, false));
    EXPECT_FALSE(runner.HasError) << StringToUtf8(runner.ErrorMessage);
    EXPECT_EQ(Reports, std::vector<String>{u"done"});
}

TEST_F(ScriptRunTest, ChakraIsTriedFirstAndTheClassicEngineRunsWithoutIt)
{
    TScript runner(nullptr);
    EXPECT_TRUE(runner.ExecuteString(u"Report(1);", ecJScriptChakra, {}, false));
    ASSERT_EQ(Classes.size(), 2u);
    EXPECT_TRUE(IsEqualCLSID(Classes[0], CLSID_ChakraJScript));
    EXPECT_TRUE(IsEqualCLSID(Classes[1], ClassOf(L"JScript")));
    EXPECT_EQ(Reports, std::vector<String>{u"1"});

    // Classic JScript asks for no Chakra engine.
    Classes.clear();
    EXPECT_TRUE(runner.ExecuteString(u"Report(2);", ecJScript, {}, false));
    ASSERT_EQ(Classes.size(), 1u);
    EXPECT_TRUE(IsEqualCLSID(Classes[0], ClassOf(L"JScript")));

    // An unregistered class with a local server is refused at once instead of being looked for.
    IActiveScript* engine = nullptr;
    EXPECT_EQ(CreateRegisteredEngineObject(CLSID_ChakraJScript, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, &engine),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(engine, nullptr);
}

TEST_F(ScriptRunTest, ErrorInAnIncludedFileNamesThatFileLineAndColumn)
{
    TestFolder folder;
    folder.Write("lib.js", "var ok = 1;\n\n   nosuch();\n");
    const auto main = folder.Write("main.js", "#include lib.js\nReport(ok);\n");
    TScript runner(nullptr);
    EXPECT_TRUE(runner.ExecuteFile(PathText(main))); // a script error does not make the run fail
    EXPECT_TRUE(runner.HasError);
    EXPECT_EQ(runner.ErrorFileName, PathText(folder.Path() / "lib.js"));
    EXPECT_EQ(runner.ErrorLine, 3);
    EXPECT_EQ(runner.ErrorPos, 4);
    EXPECT_FALSE(runner.ErrorMessage.empty());

    // VBScript's constants go to the engine as a block of their own: the macro's lines stay its own.
    const auto vbs = folder.Write("bad.vbs", "Option Explicit\r\nReport veCaseLowerCase\r\nReport undefinedName\r\n");
    TScript vbRunner(nullptr);
    EXPECT_TRUE(vbRunner.ExecuteFile(PathText(vbs)));
    EXPECT_TRUE(vbRunner.HasError);
    EXPECT_EQ(vbRunner.ErrorFileName, PathText(vbs));
    EXPECT_EQ(vbRunner.ErrorLine, 3);
    EXPECT_EQ(Reports, std::vector<String>{u"2"});
}

TEST_F(ScriptRunTest, AbortAndFindFailureCodesAreNoErrors)
{
    for (HRESULT code : {ScriptAbortCode, ScriptFindFailureCode}) {
        Members.clear();
        AddMember(u"Fail", [code](const std::vector<VARIANT*>&, VARIANT&) { return code; });
        TScript runner(nullptr);
        EXPECT_TRUE(runner.ExecuteString(u"Report(1);\nFail();\nReport(2);", ecJScript, {}, false));
        EXPECT_FALSE(runner.HasError) << std::hex << code;
        // A failed search keeps its code (a repeated run ends there); an interrupt leaves none.
        EXPECT_EQ(runner.ErrorCode, code == ScriptFindFailureCode ? code : 0);
    }
    // Another failure is an error of the script, at the line of the call.
    Members.clear();
    AddMember(u"Fail", [](const std::vector<VARIANT*>&, VARIANT&) { return DISP_E_TYPEMISMATCH; });
    TScript runner(nullptr);
    EXPECT_TRUE(runner.ExecuteString(u"Report(1);\nFail();", ecJScript, {}, false));
    EXPECT_TRUE(runner.HasError);
    EXPECT_EQ(runner.ErrorLine, 2);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(ScriptRunTest, HeaderFailuresAndMissingEnginesStartNothing)
{
    TestFolder folder;
    const auto self = folder.Write("self.js", "#include self.js\nReport(1);\n");
    TScript runner(nullptr);
    EXPECT_FALSE(runner.ExecuteFile(PathText(self)));
    EXPECT_EQ(Boxes, std::vector<String>{u"処理中に再帰が発生しました。"});
    EXPECT_EQ(BoxFlags, std::vector<UINT>{MB_OK | MB_ICONWARNING});
    EXPECT_TRUE(Classes.empty()); // no engine was started
    EXPECT_TRUE(Reports.empty());

    // A language no engine is registered for: false, and no box.
    Boxes.clear();
    TScript other(nullptr);
    EXPECT_FALSE(other.ExecuteString(u"#language=NoSuchScriptLanguage\nReport(1);", ecByLanguage, {}, false));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_FALSE(other.HasError);
    // PerlScript is not registered here: the "not available" path.
    EXPECT_FALSE(other.ExecuteString(u"print 1", ecPerlScript, {}, false));
    // The browser engine is not built into this host yet: it says so by failing.
    EXPECT_FALSE(other.ExecuteString(u"Report(1);", ecBrowser, {}, false));
    EXPECT_TRUE(Boxes.empty());
    EXPECT_TRUE(Reports.empty());

    // A file that cannot be opened.
    EXPECT_FALSE(other.ExecuteFile(PathText(folder.Path() / "missing.js")));
}

TEST_F(ScriptRunTest, AsynchronousRunUsesAWorkerWithComAndCallsTheUIThread)
{
    const DWORD uiThread = ::GetCurrentThreadId();
    DWORD callThread = 0, memberThread = 0;
    std::atomic<int> dispatched{0};
    // A message for the UI thread, answered only while it keeps dispatching during the run.
    HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&dispatched));
    const auto proc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (msg == WM_APP)
            ++*reinterpret_cast<std::atomic<int>*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    };
    ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+proc));
    AddMember(
        u"Member",
        [&](const std::vector<VARIANT*>&, VARIANT& result) {
            callThread = ::GetCurrentThreadId();
            LastHost->Synchronize([&] { memberThread = ::GetCurrentThreadId(); });
            result.vt = VT_I4;
            result.lVal = dispatched;
            return S_OK;
        },
        true);
    ::PostMessageW(window, WM_APP, 0, 0);
    TScript runner(nullptr);
    EXPECT_TRUE(runner.ExecuteString(u"#async=true\nwhile (Member() == 0) {}\nReport(\"end\");", ecJScript, {}, false));
    ::DestroyWindow(window);
    EXPECT_EQ(Reports, std::vector<String>{u"end"});
    ASSERT_EQ(CreatingThreads.size(), 1u);
    EXPECT_NE(CreatingThreads[0], uiThread); // the engine was made on the worker, COM initialised there
    EXPECT_NE(callThread, uiThread);
    EXPECT_EQ(memberThread, uiThread);
    EXPECT_GE(dispatched.load(), 1);
}

TEST_F(ScriptRunTest, AsynchronousRunFailsWhenItsEngineCannotStart)
{
    const DWORD uiThread = ::GetCurrentThreadId();
    EngineFails = [uiThread] { return ::GetCurrentThreadId() != uiThread; };
    TScript runner(nullptr);
    EXPECT_FALSE(runner.ExecuteString(u"Report(1);", ecJScript, {}, true));
    EXPECT_TRUE(Reports.empty());
    EngineFails = nullptr;
    EXPECT_TRUE(runner.ExecuteString(u"Report(1);", ecJScript, {}, true));
    EXPECT_EQ(Reports, std::vector<String>{u"1"});
}

TEST_F(ScriptRunTest, StopEndsALoopThatCallsTheObjectModel)
{
    // Synchronous: the stop command arrives while the script is inside a call (the object model
    // pumps messages); the classic engine cannot be interrupted here, the mark ends the loop.
    int ticks = 0;
    // A run that the stop missed ends with an error after many more calls instead of looping forever.
    constexpr int Runaway = 100000;
    AddMember(u"Tick", [&](const std::vector<VARIANT*>&, VARIANT&) {
        if (++ticks == 5)
            LastRunner->Stop();
        return ticks > Runaway ? E_FAIL : S_OK;
    });
    TScript runner(nullptr);
    EXPECT_TRUE(runner.ExecuteString(u"while (true) Tick();", ecJScript, {}, false));
    EXPECT_EQ(ticks, 5);
    EXPECT_TRUE(runner.Stopped());
    EXPECT_FALSE(runner.HasError);
    EXPECT_TRUE(Boxes.empty());

    // Asynchronous: the stop command runs on the UI thread while the worker loops.
    std::atomic<int> workerTicks{0};
    DWORD stopThread = 0;
    Members.clear();
    AddMember(u"Tick", [&](const std::vector<VARIANT*>&, VARIANT&) {
        if (++workerTicks == 10)
            LastHost->Synchronize([&] {
                stopThread = ::GetCurrentThreadId();
                LastRunner->Stop();
            });
        return workerTicks > Runaway ? E_FAIL : S_OK;
    });
    TScript async(nullptr);
    EXPECT_TRUE(async.ExecuteString(u"while (true) Tick();", ecJScript, {}, true));
    EXPECT_EQ(stopThread, ::GetCurrentThreadId());
    EXPECT_TRUE(async.Stopped());
    EXPECT_EQ(workerTicks.load(), 10);
    EXPECT_FALSE(async.HasError);
}
