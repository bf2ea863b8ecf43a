// Macros that never end, in a real editor window under Wine: Esc, the stop command and the script's
// own Quit end them although Wine's JScript and VBScript cannot be interrupted. The document keeps
// its unsaved text, and the window and the next macros work on. A run given up leaves its script's
// thread behind (held, or spinning where it could not be caught in the engine): this test has a
// program of its own, which ends with them.
#include "ObjectRunFixture.h"

#include "app/scripting/BrowserEngine.h"
#include "app/scripting/EngineChoice.h"
#include "base/SystemHandles_win.h"
#include "base/tests/TempFolder.h"
#include "framework/Application.h"
#include "framework/Thread.h"

#include <tlhelp32.h>

#include <set>

namespace {

using MacroStopTest = ObjectRunFixture;

// What ends the run once its script loops.
enum class TStopBy : uint8_t { EscKey, StopCommand, OwnQuit };

std::set<DWORD> ThreadsOfThisProcess()
{
    std::set<DWORD> threads;
    const TKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && ::Thread32First(snapshot.Get(), &entry); more;
         more = ::Thread32Next(snapshot.Get(), &entry))
        if (entry.th32OwnerProcessID == ::GetCurrentProcessId())
            threads.insert(entry.th32ThreadID);
    return threads;
}

// A thread's processor time so far (user and kernel), in milliseconds.
int64_t CpuMilliseconds(HANDLE thread)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!::GetThreadTimes(thread, &created, &exited, &kernel, &user))
        return -1;
    const auto units = [](const FILETIME& t) {
        return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    return (units(kernel) + units(user)) / 10000;
}

// Serves the window's messages as the program's loop does, without a message for this long.
void ServeIdle(DWORD milliseconds)
{
    const DWORD start = ::GetTickCount();
    for (DWORD passed = 0; passed < milliseconds; passed = ::GetTickCount() - start) {
        ::MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds - passed, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        Application().ProcessMessages();
    }
}

} // namespace

TEST_F(MacroStopTest, AMacroThatNeverEndsIsStoppedAndTheDocumentKeepsItsText)
{
    ASSERT_TRUE(Pad->HandleAllocated());
    const TMacroRunResult typed = Run(u"document.Text = \"unsaved text\";");
    ASSERT_FALSE(typed.HasError) << Describe(typed);
    ASSERT_TRUE(Pad->Modified());

    struct Case {
        const char* Name;
        const char16_t* Text;
        uint8_t Engine;
        bool Async;
        TStopBy By;
    };
    // Each script writes the status bar (a call into the window object, on the UI thread) and then
    // loops without another call: only the loop remains when the stop arrives.
    const Case cases[] = {
        {"JScript, Esc", u"Status = \"looping\";\nwhile (true) { }\n", ecJScript, false, TStopBy::EscKey},
        {"VBScript, Esc", u"Status = \"looping\"\r\nDo : Loop\r\n", ecVBScript, false, TStopBy::EscKey},
        {"asynchronous JScript, the stop command", u"Status = \"looping\";\nwhile (true) { }\n", ecJScript, true,
         TStopBy::StopCommand},
        {"JScript, Quit", u"Status = \"looping\"; Quit();\nwhile (true) { }\n", ecJScript, false, TStopBy::OwnQuit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Window->StatusBar()->Panels()[0].SetText(u"");
        ScriptMemberCalled = [&](TScriptObjectKind kind, int32_t) {
            if (kind != TScriptObjectKind::Window || c.By == TStopBy::OwnQuit)
                return;
            // Queued behind the status write: handled by the window while the script loops.
            if (c.By == TStopBy::EscKey)
                ::PostMessageW(Pad->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            else
                TThread::Queue(nullptr, [this] { Window->StopScript(); });
        };
        const TMacroRunResult result = Run(c.Text, c.Engine, nullptr, c.Async);
        ScriptMemberCalled = nullptr;
        EXPECT_TRUE(result.Started);
        EXPECT_EQ(result.Stopped, c.By != TStopBy::OwnQuit);
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_TRUE(Boxes.empty());
        EXPECT_EQ(Status(), u"looping");
        EXPECT_FALSE(Window->ScriptRunning());
        EXPECT_EQ(RunningMacro(*Window), nullptr);
        EXPECT_EQ(Pad->GetText(), u"unsaved text");
        EXPECT_TRUE(Pad->Modified());
    }

    // The window, its document and the object model work on.
    const TMacroRunResult after = Run(u"document.Text = document.Text + \"!\";\r\n", ecJScript);
    EXPECT_FALSE(after.HasError) << Describe(after);
    EXPECT_EQ(Pad->GetText(), u"unsaved text!");
    const TMacroRunResult vbs = Run(u"Status = \"vbs \" & Len(document.Text)\r\n", ecVBScript);
    EXPECT_FALSE(vbs.HasError) << Describe(vbs);
    EXPECT_EQ(Status(), u"vbs 13");
}

// Wine's engines go on looping after the stop, but a run given up costs nothing from then on: its
// thread, held inside the engine, takes no more processor time, and the window's thread is idle.
TEST_F(MacroStopTest, ARunGivenUpTakesNoProcessorTimeAfterTheStop)
{
    ASSERT_TRUE(Pad->HandleAllocated());
    const std::set<DWORD> before = ThreadsOfThisProcess();
    const struct {
        const char* Name;
        const char16_t* Text;
        uint8_t Engine;
    } cases[] = {
        {"JScript", u"Status = \"looping\";\nwhile (true) { }\n", ecJScript},
        {"VBScript", u"Status = \"looping\"\r\nDo : Loop\r\n", ecVBScript},
        {"JScript that allocates", u"Status = \"looping\";\nvar s = \"\";\nwhile (true) { s = s + \"x\"; if (s.length > 1000) s = \"\"; }\n",
         ecJScript},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptMemberCalled = [&](TScriptObjectKind kind, int32_t) {
            if (kind == TScriptObjectKind::Window)
                ::PostMessageW(Pad->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        };
        const TMacroRunResult result = Run(c.Text, c.Engine);
        ScriptMemberCalled = nullptr;
        ASSERT_TRUE(result.Stopped);
        EXPECT_FALSE(Window->ScriptRunning());
    }

    // The runs' threads: each stops taking processor time (two readings a tenth of a second apart
    // agree) within a few seconds. A thread left spinning never does.
    std::vector<std::pair<DWORD, TKernelHandle>> left;
    for (const DWORD id : ThreadsOfThisProcess())
        if (!before.count(id))
            left.emplace_back(id, TKernelHandle(::OpenThread(THREAD_QUERY_INFORMATION, FALSE, id)));
    ASSERT_GE(left.size(), std::size(cases)) << "every run given up leaves its thread";
    for (const auto& [id, thread] : left) {
        ASSERT_TRUE(thread) << id;
        int64_t last = CpuMilliseconds(thread.Get());
        ASSERT_GE(last, 0) << "no times of thread " << id;
        bool still = false;
        for (const DWORD start = ::GetTickCount(); !still && ::GetTickCount() - start < 5000;) {
            ServeIdle(100);
            const int64_t now = CpuMilliseconds(thread.Get());
            still = now == last;
            last = now;
        }
        EXPECT_TRUE(still) << "thread " << id << " still takes processor time (" << last << " ms so far)";
    }

    // The window's thread over a second of serving its messages.
    const TKernelHandle ui(::OpenThread(THREAD_QUERY_INFORMATION, FALSE, ::GetCurrentThreadId()));
    const int64_t uiBefore = CpuMilliseconds(ui.Get());
    ASSERT_GE(uiBefore, 0);
    ServeIdle(1000);
    EXPECT_LT(CpuMilliseconds(ui.Get()) - uiBefore, 200) << "the window's thread is busy after the stop";

    // The window and its document work on.
    const TMacroRunResult after = Run(u"document.Text = \"after\";\r\n", ecJScript);
    EXPECT_FALSE(after.HasError) << Describe(after);
    EXPECT_EQ(Pad->GetText(), u"after");
}

// The browser engine runs its script in the page of a browser made for the run, while this thread
// serves the window: Esc and the stop command end a loop there too, the browser goes with the run,
// and the next browser run works.
TEST_F(MacroStopTest, ABrowserMacroThatNeverEndsIsStoppedAndTheNextOneRuns)
{
    const TempFolder folder;
    const String data = folder / "browser-data";
    BrowserEngineSeams().UserDataFolder = [data] { return data; };
    BrowserEngineSeams().MessageBox = [this](const String& text, UINT) {
        Boxes.push_back(text);
        return IDCANCEL;
    };
    BrowserEngineSeams().OpenAddress = [](const String&) {};
    ConnectBrowserEngine();
    ASSERT_TRUE(Pad->HandleAllocated());
    const TMacroRunResult typed = Run(u"document.Text = \"unsaved text\";");
    ASSERT_FALSE(typed.HasError) << Describe(typed);

    for (const TStopBy by : {TStopBy::EscKey, TStopBy::StopCommand}) {
        SCOPED_TRACE(by == TStopBy::EscKey ? "Esc" : "the stop command");
        Window->StatusBar()->Panels()[0].SetText(u"");
        // The page's set-up calls the window object too: the stop comes once the status is written.
        ScriptMemberCalled = [&](TScriptObjectKind kind, int32_t) {
            if (kind != TScriptObjectKind::Window)
                return;
            TThread::Queue(nullptr, [this, by] {
                if (Status() != u"looping")
                    return;
                if (by == TStopBy::EscKey)
                    ::PostMessageW(Pad->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
                else
                    Window->StopScript();
            });
        };
        const TMacroRunResult result = Run(u"Status = \"looping\";\nwhile (true) { }\n", ecBrowser);
        ScriptMemberCalled = nullptr;
        ASSERT_TRUE(Boxes.empty()) << "no browser: " << StringToUtf8(Boxes[0]);
        EXPECT_TRUE(result.Started);
        EXPECT_TRUE(result.Stopped);
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_TRUE(Boxes.empty());
        EXPECT_EQ(Status(), u"looping");
        EXPECT_FALSE(Window->ScriptRunning());
        EXPECT_EQ(RunningMacro(*Window), nullptr);
        EXPECT_EQ(Pad->GetText(), u"unsaved text");
    }
    const TMacroRunResult after = Run(u"document.Text = document.Text + \"!\";", ecBrowser);
    EXPECT_FALSE(after.HasError) << Describe(after);
    EXPECT_EQ(Pad->GetText(), u"unsaved text!");
    BrowserEngineSeams() = {};
}
