// Macros that never end, in a real editor window under Wine: Esc, the stop command and the script's
// own Quit end them although Wine's JScript and VBScript cannot be interrupted. The document keeps
// its unsaved text, and the window and the next macros work on. A run given up leaves its script's
// thread behind (held, or spinning where it could not be caught in the engine): this test has a
// program of its own, which ends with them.
#include "ObjectRunFixture.h"

#include "app/scripting/BrowserEngine.h"
#include "app/scripting/EngineChoice.h"
#include "app/scripting/MacroCommands.h"
#include "app/scripting/ScriptTexts.h"
#include "app/window/MainMenuLayout.h"
#include "app/window/ToolBarLayout.h"
#include "app/window/tests/MenuDriver.h"
#include "test/MouseInput.h"
#include "base/SystemHandles_win.h"
#include "base/tests/TempFolder.h"
#include "framework/ActnList.h"
#include "framework/Application.h"
#include "framework/Menus.h"
#include "framework/Thread.h"
#include "ui/controls/ToolBarEx.h"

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

// The screen centre of a tool-bar button.
POINT ButtonCentre(TToolBar& bar, int index)
{
    RECT r{};
    ::SendMessageW(bar.Handle(), TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return ScreenCentre(bar.Handle(), r);
}

// The menu-bar button of a menu of the table.
int MenuBarIndex(const char16_t* menuAction)
{
    const std::vector<TMainMenuNode> tree = MainMenuTree();
    for (size_t i = 0; i < tree.size(); ++i)
        if (String(tree[i].Action->Name) == menuAction)
            return static_cast<int>(i);
    return -1;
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
        // The script wrote the status bar; Esc, the user's stop, then says that the macro was stopped.
        // The program's own stop (closing) and the script's own end say nothing.
        EXPECT_EQ(Status(), c.By == TStopBy::EscKey ? String(SMacroStopped) : String(u"looping"));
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
        EXPECT_EQ(Status(), by == TStopBy::EscKey ? String(SMacroStopped) : String(u"looping"));
        EXPECT_FALSE(Window->ScriptRunning());
        EXPECT_EQ(RunningMacro(*Window), nullptr);
        EXPECT_EQ(Pad->GetText(), u"unsaved text");
    }
    const TMacroRunResult after = Run(u"document.Text = document.Text + \"!\";", ecBrowser);
    EXPECT_FALSE(after.HasError) << Describe(after);
    EXPECT_EQ(Pad->GetText(), u"unsaved text!");
    BrowserEngineSeams() = {};
}

// A long run is stopped with the real mouse: the Macros menu opens from the menu bar while the macro
// runs and its stop command ends the run, and so does a stop button on a tool bar; what the macro does
// at its end never happens. Meanwhile the caption says that a macro runs, the window's other clicks
// stay refused (the File menu opens nothing), and afterwards the status bar says the macro was stopped.
TEST_F(MacroStopTest, ALongRunIsStoppedWithTheMouseFromTheMenuAndFromAStopButton)
{
    TMacroHost macros;
    Windows->SetServices({nullptr, &macros});
    macros.BindCommands(*Window);
    ASSERT_TRUE(Window->HandleAllocated());
    Window->Show();
    ::SetForegroundWindow(Window->Handle());
    ASSERT_TRUE(PumpUntil([this] { return ::GetForegroundWindow() == Window->Handle(); }));
    TToolBar& menuBar = *Window->ToolBar(TWindowBar::Menu);
    const int macrosIndex = MenuBarIndex(u"MacrosAction"), fileIndex = MenuBarIndex(u"FileAction");
    ASSERT_GE(macrosIndex, 0);
    ASSERT_GE(fileIndex, 0);
    TMenuItem* stopItem = nullptr;
    TMenuItem& macrosMenu = *menuBar.Buttons(macrosIndex)->DropdownMenu->Items();
    for (int i = 0; i < macrosMenu.Count(); ++i)
        if (macrosMenu.Items(i)->Action() && macrosMenu.Items(i)->Action()->Name == u"MacrosStopAction")
            stopItem = macrosMenu.Items(i);
    ASSERT_NE(stopItem, nullptr);
    TToolBarEx& standard = *Window->ToolBar(TWindowBar::Standard);
    ASSERT_NE(AddToolBarActionButton(standard, *Window->Action(u"MacrosStopAction")), nullptr);
    const int stopButton = standard.ButtonCount() - 1;
    Application().ProcessMessages();

    enum class TStopWith : uint8_t { Menu, Button };
    for (const TStopWith with : {TStopWith::Menu, TStopWith::Button}) {
        SCOPED_TRACE(with == TStopWith::Menu ? "the Macros menu" : "a stop button");
        Pad->SetText(u"text");
        Window->StatusBar()->Panels()[0].SetText(u"");
        bool queued = false, shownRunning = false, fileMenuOpened = false, stopClicked = false;
        String captionWhileRunning;
        ScriptMemberCalled = [&](TScriptObjectKind kind, int32_t) {
            if (kind != TScriptObjectKind::Window || queued)
                return;
            queued = true;
            // Once the status is written the script only sleeps: the user acts while it does.
            TThread::Queue(nullptr, [&] {
                shownRunning = PumpUntil([&] { return Window->Caption().find(u"(マクロ実行中)") != String::npos; });
                captionWhileRunning = Window->Caption();
                LeftClickAt(ButtonCentre(menuBar, fileIndex));
                for (int i = 0; i < 20; ++i) {
                    Application().ProcessMessages();
                    ::Sleep(10);
                }
                fileMenuOpened = !ShownMenus().empty();
                if (fileMenuOpened) {
                    ::EndMenu();
                    return;
                }
                if (with == TStopWith::Button) {
                    LeftClickAt(ButtonCentre(standard, stopButton));
                    // The run ends once this returns to its wait: here it is only asked to stop.
                    stopClicked = PumpUntil([&] { return RunningMacro(*Window) && RunningMacro(*Window)->Stopped(); });
                    return;
                }
                // Over the open Macros menu the pointer passes the File menu's button, which opens
                // nothing either (a menu bar's menus follow the pointer); then 停止 is clicked.
                int ticks = 0;
                stopClicked = DriveMenus([&] { LeftClickAt(ButtonCentre(menuBar, macrosIndex)); },
                                         [&](const std::vector<HMENU>& shown) {
                                             const int position = ShownPosition(shown.front(), stopItem);
                                             if (position < 0) {
                                                 fileMenuOpened = ticks > 0;
                                                 return fileMenuOpened;
                                             }
                                             if (ticks++ == 0)
                                                 SendMouseInput(ButtonCentre(menuBar, fileIndex));
                                             RECT r{};
                                             if (ticks < 10 ||
                                                 !::GetMenuItemRect(nullptr, shown.front(), static_cast<UINT>(position), &r))
                                                 return false;
                                             LeftClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                                             return true;
                                         },
                                         false) && !fileMenuOpened;
            });
        };
        // Left alone the run would take a minute and then write its last line.
        const TMacroRunResult result =
            Run(u"Status = \"looping\";\nfor (var i = 0; i < 600; i++) Sleep(100);\ndocument.Text = \"END\";\n");
        ScriptMemberCalled = nullptr;
        EXPECT_TRUE(shownRunning) << "the caption did not say that a macro runs: " << StringToUtf8(captionWhileRunning);
        EXPECT_FALSE(fileMenuOpened) << "a click opened the File menu during the run";
        EXPECT_TRUE(stopClicked);
        EXPECT_TRUE(result.Stopped);
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(Pad->GetText(), u"text") << "the macro went on to its end";
        EXPECT_EQ(Status(), SMacroStopped);
        EXPECT_EQ(Window->Caption().find(u"(マクロ実行中)"), String::npos);
        EXPECT_FALSE(Window->ScriptRunning());
    }

    // After the run the File menu opens as ever.
    EXPECT_TRUE(DriveMenus([&] { LeftClickAt(ButtonCentre(menuBar, fileIndex)); },
                           [](const std::vector<HMENU>&) { return true; }));
}
