// The browser engine's runs against the program's own object model, over the recording browser: the
// test plays the page, sending the host-object requests its prelude and a macro make, and checks what
// they do to the editor window: a document edit, boxes, the output bar, the editors collection,
// KeepRunning ended by the page, by the stop command or by Esc, and a prompt answered in its dialog.
#include "ObjectRunFixture.h"

#include "app/options/OptionsTexts.h"
#include "app/scripting/BrowserEngine.h"
#include "app/scripting/EngineChoice.h"
#include "framework/Edit.h"
#include "framework/Panel.h"
#include "webview/FakeWebView2.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class BrowserObjectsTest : public ObjectRunFixture {
protected:
    void SetUp() override
    {
        ObjectRunFixture::SetUp();
        BrowserEngineSeams().CreateEnvironment = webview::FakeWebView2::CreateEnvironment;
        BrowserEngineSeams().UserDataFolder = [] { return String(u"C:\\data\\Vesk.exe.WebView2"); };
        BrowserEngineSeams().MessageBox = [](const String&, UINT) { return IDCANCEL; };
        ConnectBrowserEngine();
    }
    void TearDown() override
    {
        Fake.OnScript = nullptr;
        RunBrowserScript = nullptr;
        BrowserEngineSeams() = {};
        ObjectRunFixture::TearDown();
    }
    // A run whose page sends these requests, in order, once the macro starts.
    TMacroRunResult RunPage(const std::vector<std::string>& requests)
    {
        Fake.ClearLog();
        Fake.OnScript = [this, requests](const std::u16string&) {
            for (const std::string& request : requests)
                Fake.InjectHostObjectRequest(request, Fake.PageCount() - 1);
        };
        return Run(u"// the page plays the macro\r\n", ecBrowser);
    }
    // The answers to the page's requests, in order.
    std::vector<std::string> Answers() const
    {
        const std::string mark = "HostObjectAnswer ";
        std::vector<std::string> answers;
        for (const std::string& line : Fake.Log())
            if (line.starts_with(mark))
                answers.push_back(line.substr(mark.size()));
        return answers;
    }
    // Where a line stands in the log (the log's size when it is not there).
    size_t LogIndex(const std::string& line) const
    {
        const std::vector<std::string> log = Fake.Log();
        size_t i = 0;
        while (i < log.size() && log[i] != line)
            ++i;
        return i;
    }

    webview::FakeWebView2 Fake;
};

std::string Put(int id, const char* name, const char* value)
{
    return std::string("{\"op\":\"put\",\"id\":") + std::to_string(id) + ",\"name\":\"" + name + "\",\"value\":" + value + "}";
}
std::string Get(int id, const char* name)
{
    return std::string("{\"op\":\"get\",\"id\":") + std::to_string(id) + ",\"name\":\"" + name + "\"}";
}
std::string Call(int id, const char* name, const char* args)
{
    return std::string("{\"op\":\"call\",\"id\":") + std::to_string(id) + ",\"name\":\"" + name + "\",\"args\":" + args + "}";
}
const std::string Root = "{\"op\":\"root\",\"name\":\"window\"}";

// Runs its action on the UI thread, from its message loop, every 50 ms until the action says it acted.
std::function<bool()> TimerAction;
void CALLBACK TimerActionProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (!TimerAction || TimerAction())
        ::KillTimer(nullptr, id);
}

TEST_F(BrowserObjectsTest, ThePagesCallsEditTheDocumentAndReachTheWindowsMembers)
{
    Window->OutputBar()->HandleNeeded();
    Pad->LoadText(u"");
    BoxAnswer = IDCANCEL;
    // The requests as the prelude makes them: members by the names the macro wrote (the console's
    // writer asks for "outputBar" and "writeln"), methods read first and then called.
    const TMacroRunResult result = RunPage({
        Root,                                          // 1: window
        Get(1, "Document"),                            // 2
        Get(2, "Selection"),                           // 3
        Put(3, "Text", "{\"v\":\"typed by V8\"}"),     //
        Get(1, "Alert"),                               // a method
        Call(1, "Alert", "[{\"v\":\"hi\"}]"),          //
        Get(1, "outputBar"),                           // 4
        Call(4, "writeln", "[{\"v\":\"a\\tb\\t1\"}]"), //
        Get(1, "Editors"),                             // 5
        Get(5, "Count"),                               //
        Call(5, "Item", "[{\"v\":0}]"),                // 6: this window's editor
        Call(1, "Confirm", "[{\"v\":\"sure?\"}]"),     // cancelled
    });
    EXPECT_FALSE(result.HasError) << Describe(result);
    const std::vector<std::string> expected = {"{\"o\":1}", "{\"o\":2}", "{\"o\":3}", "{\"u\":1}",
                                               "{\"f\":1}", "{\"u\":1}", "{\"o\":4}", "{\"u\":1}",
                                               "{\"o\":5}", "{\"v\":1}", "{\"o\":6}", "{\"v\":false}"};
    EXPECT_EQ(Answers(), expected);
    EXPECT_EQ(Pad->GetText(), u"typed by V8");
    EXPECT_EQ(Boxes, (std::vector<String>{u"hi", u"sure?"}));
    EXPECT_EQ(Window->OutputBar()->Text(), u"a\tb\t1\r\n");
    EXPECT_LT(LogIndex("CloseBrowser"), Fake.Log().size()) << "the run's browser closes";
}

TEST_F(BrowserObjectsTest, KeepRunningHoldsTheRunUntilThePageTheStopCommandOrEscEndsIt)
{
    const std::string release = Put(2, "KeepRunning", "{\"v\":false}");
    enum class By { Page, StopCommand, EscKey };
    for (const By by : {By::Page, By::StopCommand, By::EscKey}) {
        const bool byPage = by == By::Page;
        SCOPED_TRACE(byPage ? "cleared by the page" : by == By::StopCommand ? "stopped" : "Esc pressed");
        bool fired = false;
        TimerAction = [&] {
            // Only once the page's setting of KeepRunning has been answered. A fixed delay let a loaded
            // machine end the run before the page held it; the page's setting then held it for good.
            if (Answers().size() < 3)
                return false;
            fired = true;
            if (byPage)
                Fake.InjectHostObjectRequest(release, Fake.PageCount() - 1);
            else if (by == By::StopCommand)
                StopWindowMacro(*Window);
            else
                ::PostMessageW(Pad->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
            return true;
        };
        ::SetTimer(nullptr, 0, 50, TimerActionProc);
        const TMacroRunResult result = RunPage({Root, Get(1, "Shell"), Put(2, "KeepRunning", "{\"v\":true}")});
        TimerAction = nullptr;
        EXPECT_TRUE(fired) << "the run waited while KeepRunning was set";
        EXPECT_FALSE(result.HasError) << Describe(result);
        EXPECT_EQ(result.Stopped, !byPage);
        EXPECT_LT(LogIndex("CloseBrowser"), Fake.Log().size()) << "the browser closes";
        if (byPage) {
            EXPECT_EQ(Answers().size(), 4u) << "the page's release was answered within the run";
        }
    }
}

TEST_F(BrowserObjectsTest, PromptShowsItsDialogAndReturnsTheAnswer)
{
    std::atomic<bool> clicked{false};
    std::thread driver([&] {
        // As long as a loaded machine may take to show the prompt: a driver that gave up would leave
        // it open, and the run waiting for good.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!clicked && std::chrono::steady_clock::now() < deadline) {
            HWND dialog = ::FindWindowW(nullptr, L"Vesk");
            if (dialog && ::IsWindowVisible(dialog)) {
                ::EnumChildWindows(
                    dialog,
                    [](HWND wnd, LPARAM data) {
                        wchar_t caption[64] = {};
                        ::GetWindowTextW(wnd, caption, 64);
                        if (FromWStr(caption) != OptionsTexts::Ok)
                            return TRUE;
                        ::SendMessageW(wnd, BM_CLICK, 0, 0);
                        *reinterpret_cast<std::atomic<bool>*>(data) = true;
                        return FALSE;
                    },
                    reinterpret_cast<LPARAM>(&clicked));
            }
            ::Sleep(10);
        }
    });
    const TMacroRunResult result = RunPage({Root, Call(1, "Prompt", "[{\"v\":\"name?\"},{\"v\":\"given\"}]")});
    driver.join();
    ASSERT_TRUE(clicked) << "the prompt showed";
    EXPECT_FALSE(result.HasError) << Describe(result);
    EXPECT_EQ(Answers(), (std::vector<std::string>{"{\"o\":1}", "{\"v\":\"given\"}"}));
}

} // namespace
