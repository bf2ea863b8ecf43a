// The preview window over the recording browser: docking in a side bar, the browser's set-up, the page
// and its nonce, the virtual host's responses, the content sent after changes, the page's messages,
// and closing the bar.
#include "HostWindow.h"
#include "TestProgram.h"

#include "plugins/preview/FolderRemoval.h"
#include "plugins/preview/MainForm.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/VistelFrame.h"
#include "framework/Graphics.h"
#include "ui/controls/ScaledForm.h"
#include "ui/controls/tests/FakeSystemApi.h"
#include "webview/FakeWebView2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

using namespace PluginApi;
using vistel::test::HostWindow;
using vistel::test::ProgramFolder;

namespace {

bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    return vistel::test::PumpMessagesUntil(done, milliseconds, 5);
}

class VistelForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(ProgramFolder() / "VeskPortable.ini") << "";
        // The loader must be present beside the host program for the frame to try; the fake answers.
        // (The real one may lie there for other tests: it is left alone.)
        MadeLoader = !std::filesystem::exists(ProgramFolder() / "WebView2Loader.dll");
        if (MadeLoader)
            std::ofstream(ProgramFolder() / "WebView2Loader.dll") << "";
        vistel::SetCreateEnvironmentForTest(&webview::FakeWebView2::CreateEnvironment);
        Host.Plugin = &vistel::VistelOnEvents;
        vistel::VistelOnEvents(nullptr, HE_CREATE, 0);
        vistel::VistelOnEvents(Host.Handle, HE_CREATEFRAME, 0);
        vistel::VistelOnCommand(Host.Handle);
        ASSERT_EQ(Host.Opened.size(), 1u);
        Frame = vistel::Frames->Find(Host.Handle);
        ASSERT_TRUE(Frame && Frame->FPreview);
        ASSERT_TRUE(PumpUntil([&] { return Logged("ExecuteScript setContent("); }));
    }
    void TearDown() override
    {
        vistel::VistelOnEvents(nullptr, HE_CLOSE, 0);
        vistel::SetCreateEnvironmentForTest(nullptr);
        std::error_code ignored;
        std::filesystem::remove(ProgramFolder() / "VeskPortable.ini", ignored);
        if (MadeLoader)
            std::filesystem::remove(ProgramFolder() / "WebView2Loader.dll", ignored);
        (void)vistel::RemoveFolderTree((ProgramFolder() / "Plugins").u16string());
    }
    bool Logged(const std::string& prefix) const
    {
        for (const std::string& line : Fake.Log()) {
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }
    std::vector<std::string> Lines(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : Fake.Log()) {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        }
        return found;
    }

    webview::FakeWebView2 Fake;
    bool MadeLoader = false;
    HostWindow Host;
    vistel::TVistelFrame* Frame = nullptr;
};

TEST_F(VistelForm, DocksInASideBarAndSetsUpItsBrowser)
{
    const HostWindow::Bar& bar = Host.Opened[0];
    EXPECT_EQ(bar.Size, 40u);
    EXPECT_EQ(bar.Title, L"Vistel");
    EXPECT_EQ(bar.Pos, 2);
    EXPECT_EQ(bar.Client, Frame->FPreview->Handle());
    EXPECT_EQ(Frame->FBarID, 7);
    BOOL checked = 0;
    EXPECT_EQ(vistel::VistelQueryStatus(Host.Handle, &checked), -1);
    EXPECT_EQ(checked, -1);

    // The settings are named after the module that holds the plug-in: here the test program.
    const std::string data = (ProgramFolder() / "Plugins" / "VistelFormTest" / "WebView2").string();
    EXPECT_TRUE(Logged("CreateEnvironment |" + data)) << "no fixed runtime folder; data beside the settings";

    EXPECT_TRUE(Fake.Logged("Settings 0000"));
    EXPECT_TRUE(Fake.Logged("Background 255,255,255,255"));
    EXPECT_TRUE(Fake.Logged("Filters https://preview.vistel.example/*|2 https://preview.vistel.example/*|3 "
                            "https://preview.vistel.example/*|5 https://preview.vistel.example/*|6"));
    const auto pages = Lines("NavigateToString ");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].rfind("NavigateToString <!DOCTYPE html>\r\n", 0), 0u);
    // The first content is sent at once, then the page follows the editor's top line.
    EXPECT_TRUE(Fake.Logged("ExecuteScript setContent(\"%23%20Title%0A\");"));
    EXPECT_TRUE(Fake.Logged("ExecuteScript scrollTo(0);"));
}

TEST_F(VistelForm, RefreshBuildsThePageWithAFreshNonce)
{
    Frame->FPreview->Reload();
    ASSERT_TRUE(PumpUntil([&] { return Lines("NavigateToString ").size() == 2; }));
    const auto pages = Lines("NavigateToString ");
    auto nonce = [](const std::string& page) {
        const size_t at = page.find("'nonce-");
        return at == std::string::npos ? std::string() : page.substr(at + 7, 64);
    };
    EXPECT_EQ(nonce(pages[0]).size(), 64u);
    EXPECT_NE(nonce(pages[0]), nonce(pages[1]));
    EXPECT_NE(pages[1].find("nonce=\"" + nonce(pages[1]) + "\""), std::string::npos);
}

TEST_F(VistelForm, VirtualHostAnswersFilesAndNothingElse)
{
    const std::filesystem::path picture = ProgramFolder() / "pic one.png";
    std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    Host.FileName = (ProgramFolder() / "doc.md").wstring();
    Fake.InjectResourceRequest(u"https://preview.vistel.example/images/./pic%20one.png", 3);
    Fake.InjectResourceRequest(u"https://preview.vistel.example/images/%5C%5Cserver%5Cshare%5Cx.png", 3);
    Fake.InjectResourceRequest(u"https://preview.vistel.example/styles/unknown.css", 2);
    ASSERT_TRUE(PumpUntil([&] { return Lines("Resource").size() == 3; }));
    const auto answers = Lines("Resource");
    // The type is the system sniffer's answer (Wine says image/x-png).
    EXPECT_EQ(answers[0].rfind("ResourceAnswered 200 OK Content-Type=image/", 0), 0u) << answers[0].substr(0, 50);
    EXPECT_NE(answers[0].find("png body \x89PNG"), std::string::npos) << answers[0].substr(0, 50);
    EXPECT_EQ(answers[1].rfind("ResourceNotAnswered", 0), 0u) << answers[1];
    EXPECT_EQ(answers[2].rfind("ResourceNotAnswered", 0), 0u) << answers[2];
    std::filesystem::remove(picture);
}

TEST_F(VistelForm, ChangesReachThePageAfterTheIdleEvent)
{
    // The first update after the page was made is immediate.
    vistel::VistelOnEvents(Host.Handle, HE_CHANGED, 0);
    vistel::VistelOnEvents(Host.Handle, HE_IDLE, 0);
    EXPECT_FALSE(Frame->FPreview->Core().FReload);
    Fake.ClearLog();
    Host.Document.Lines = {u"changed"};
    vistel::VistelOnEvents(Host.Handle, HE_CHANGED, 0);
    EXPECT_TRUE(Frame->FPreview->Core().FUpdatePending);
    vistel::VistelOnEvents(Host.Handle, HE_IDLE, 0);
    EXPECT_FALSE(Frame->FPreview->Core().FUpdatePending);
    EXPECT_FALSE(Logged("ExecuteScript setContent(")) << "a text change waits for the timer";
    ASSERT_TRUE(PumpUntil([&] { return Fake.Logged("ExecuteScript setContent(\"changed\");"); }));

    // Another document: at once, with no idle event (none comes while a message box of the host's
    // close questions is up, and the host brings each unsaved tab forward under it).
    Fake.ClearLog();
    Host.EditorId = 2;
    Host.Document.Lines = {u"second"};
    vistel::VistelOnEvents(Host.Handle, HE_DOCSELCHANGED, 0);
    EXPECT_TRUE(Fake.Logged("ExecuteScript setContent(\"second\");"));
    EXPECT_FALSE(Frame->FPreview->Core().FUpdatePending);
}

TEST_F(VistelForm, PageMessagesReachTheHost)
{
    Fake.InjectWebMessage(u"{\"type\":\"didEscape\"}");
    Fake.InjectWebMessage(u"{\"type\":\"didEscape\"");
    Fake.InjectWebMessage(u"{\"type\":\"didClick\"}");
    ASSERT_TRUE(PumpUntil([&] { return !Host.Commands.empty(); }));
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(Host.Commands, std::vector<int>{2189});
}

TEST_F(VistelForm, PageColoursFollowTheSystemsDarkPreference)
{
    FakeSystemApi system; // the dark-mode entry points, with the system's answer chosen here
    // The host's setting alone does not make the page dark: the system's preference decides.
    Host.DarkMode = 1;
    FakeSystemApi::SystemDark = false;
    Fake.ClearLog();
    vistel::VistelOnEvents(Host.Handle, HE_DARKMODECHANGED, 0);
    EXPECT_EQ(Lines("ColorScheme "), std::vector<std::string>{"ColorScheme 1"});

    FakeSystemApi::SystemDark = true;
    Host.DarkMode = 2;
    Fake.ClearLog();
    vistel::VistelOnEvents(Host.Handle, HE_DARKMODECHANGED, 0);
    EXPECT_EQ(Lines("ColorScheme "), std::vector<std::string>{"ColorScheme 2"});
    // A reload keeps it: the scheme is set again after every navigation.
    Fake.ClearLog();
    Frame->FPreview->Reload();
    ASSERT_TRUE(PumpUntil([&] { return Logged("ColorScheme "); }));
    EXPECT_EQ(Lines("ColorScheme ").back(), "ColorScheme 2");

    // An unchanged host setting on a mode change leaves the scheme alone.
    Fake.ClearLog();
    vistel::VistelOnEvents(Host.Handle, HE_MODECHANGED, 0);
    EXPECT_TRUE(Lines("ColorScheme ").empty());
}

TEST_F(VistelForm, HostPaneKeysAndDialogFontApplyToANewWindow)
{
    const std::filesystem::path hostIni = ProgramFolder() / "VistelFormTest.ini";
    std::ofstream(hostIni) << "[MainForm]\nFontName=IPAGothic\nFontSize=13\n"
                              "[Keyboard]\nWindowNextPaneAction=F6\nWindowPrevPaneAction=\n"
                              "WindowActivePaneAction=Ctrl+F9,Alt+F9\n";
    vistel::VistelOnCommand(Host.Handle); // closed, then opened again: the new window reads the file
    vistel::VistelOnCommand(Host.Handle);
    ASSERT_TRUE(Frame->FPreview);
    std::filesystem::remove(hostIni);
    EXPECT_EQ(StringToUtf8(DialogFont().Name()), "IPAGothic");
    EXPECT_EQ(DialogFont().Size(), 13);

    // A window inside the preview stands for the page, which has the focus.
    const HWND page = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, Frame->FPreview->Handle(),
                                        nullptr, nullptr, nullptr);
    // The keys the page itself receives: every key but the preview's own.
    static std::vector<WPARAM> pageKeys;
    static WNDPROC staticProc = nullptr;
    pageKeys.clear();
    staticProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        page, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN)
                pageKeys.push_back(wParam);
            return ::CallWindowProcW(staticProc, hwnd, message, wParam, lParam);
        })));
    Host.Commands.clear();
    auto press = [&](HWND target, UINT message, WPARAM key, LPARAM data) {
        ::PostMessageW(target, message, key, data);
        PumpUntil([] { return false; }, 100);
    };
    press(page, WM_KEYDOWN, VK_F6, 1);
    press(page, WM_SYSKEYDOWN, VK_F9, 1 | (1 << 29)); // the second key of the list: Alt+F9
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[VK_CONTROL] = 0x80;
    ::SetKeyboardState(state);
    press(page, WM_KEYDOWN, VK_F9, 1); // Ctrl+F9
    state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
    press(page, WM_KEYDOWN, VK_F9, 1);            // F9 alone is no key of the preview's
    press(Frame->FPreview->Handle(), WM_KEYDOWN, VK_F6, 1);
    press(Host.Child, WM_KEYDOWN, VK_F6, 1);      // outside the preview: the host's own business
    EXPECT_EQ(Host.Commands, (std::vector<int>{2187, 2189, 2189, 2187}));
    EXPECT_EQ(pageKeys, std::vector<WPARAM>{VK_F9}) << "only the key that is no shortcut reaches the page";

    // The page's other keys reach it before the host's loop could take them for the editor's
    // shortcuts: the loop is left an empty message. Alt keys stay with the host (its menus).
    pageKeys.clear();
    state[VK_CONTROL] = 0x80;
    ::SetKeyboardState(state);
    ::PostMessageW(page, WM_KEYDOWN, 'C', 1);
    MSG seen{};
    ASSERT_TRUE(::PeekMessageW(&seen, page, 0, 0, PM_REMOVE));
    state[VK_CONTROL] = 0;
    ::SetKeyboardState(state);
    EXPECT_EQ(seen.message, static_cast<UINT>(WM_NULL));
    EXPECT_EQ(pageKeys, std::vector<WPARAM>{'C'});
    ::PostMessageW(page, WM_SYSKEYDOWN, 'X', 1 | (1 << 29));
    ASSERT_TRUE(::PeekMessageW(&seen, page, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_REMOVE));
    EXPECT_EQ(seen.message, static_cast<UINT>(WM_SYSKEYDOWN));
    EXPECT_EQ(seen.wParam, static_cast<WPARAM>('X'));
    ::DestroyWindow(page);
}

TEST_F(VistelForm, ClosingTheBarWithTheCommandWritesOpenStartupOff)
{
    vistel::VistelOnCommand(Host.Handle);
    EXPECT_EQ(Host.Closed, std::vector<int>{7});
    EXPECT_FALSE(Frame->FPreview);
    std::ifstream in(ProgramFolder() / "Plugins" / "VistelFormTest" / "VistelFormTest.ini");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("OpenStartup=0"), std::string::npos) << text;
    EXPECT_NE(text.find("CustomBarPos=2"), std::string::npos) << text;
}

TEST_F(VistelForm, ClosingTheWindowWithThePreviewOpenWritesOpenStartupOn)
{
    TCustomBarCloseInfo info{7, 2, 1};
    vistel::VistelOnEvents(Host.Handle, HE_CUSTOMBARCLOSING, reinterpret_cast<LPARAM>(&info));
    vistel::VistelOnEvents(Host.Handle, HE_CUSTOMBARCLOSED, reinterpret_cast<LPARAM>(&info));
    EXPECT_FALSE(Frame->FPreview);
    std::ifstream in(ProgramFolder() / "Plugins" / "VistelFormTest" / "VistelFormTest.ini");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(text.find("OpenStartup=1"), std::string::npos) << text;
}

TEST(VistelBrowserData, OnlyTheFolderBesideTheSettingsIsRemoved)
{
    const std::filesystem::path root = ProgramFolder() / "data-test";
    std::filesystem::create_directories(root / "Plugins" / "Vistel" / "WebView2" / "Default");
    std::filesystem::create_directories(root / "WebView2");
    const String ini = (root / "Plugins" / "Vistel" / "Vistel.ini").u16string();
    // A path that names another WebView2 folder (a relative one, as an unsettled path gives) stays.
    EXPECT_FALSE(vistel::RemoveBrowserDataFolder((root / "WebView2").u16string(), ini));
    EXPECT_FALSE(vistel::RemoveBrowserDataFolder(u"WebView2", u""));
    EXPECT_TRUE(std::filesystem::exists(root / "WebView2"));
    EXPECT_TRUE(vistel::RemoveBrowserDataFolder((root / "Plugins" / "Vistel" / "WebView2").u16string(), ini));
    EXPECT_FALSE(std::filesystem::exists(root / "Plugins" / "Vistel" / "WebView2"));
    std::filesystem::remove_all(root);
}

// Runs a Linux command line from this Wine program (Wine gives no handle for it) and waits until
// done() holds; false where Linux programs cannot be started or done() never holds.
bool RunLinuxCommand(const std::wstring& command, const std::function<bool()>& done)
{
    std::wstring line = command;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hProcess)
        ::CloseHandle(process.hProcess);
    if (process.hThread)
        ::CloseHandle(process.hThread);
    for (int i = 0; i < 1000 && !done(); ++i)
        ::Sleep(10);
    return done();
}

std::wstring UnixPath(const std::filesystem::path& path)
{
    using UnixFileName = char*(CDECL*)(LPCWSTR);
    const auto convert = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = convert ? convert(path.c_str()) : nullptr;
    if (!unix)
        return {};
    const std::string text(unix);
    ::HeapFree(::GetProcessHeap(), 0, unix);
    return std::wstring(text.begin(), text.end()); // the test's folders have ASCII names
}

// A browser under Wine leaves a socket in its data folder, which no Windows call removes (a FIFO here,
// which behaves the same). The removal leaves the folder and says so, at once: the C++ runtime's
// remove_all went round that entry without end, at the host's close and in the plug-in's DllMain.
TEST(VistelBrowserData, AnEntryTheSystemKeepsLeavesTheFolderAtOnce)
{
    const std::filesystem::path root = ProgramFolder() / "data-kept-test";
    const std::filesystem::path data = root / "Plugins" / "Vistel" / "WebView2";
    std::filesystem::create_directories(data / "Default");
    std::ofstream(data / "Default" / "Preferences") << "{}";
    const std::filesystem::path socket = data / "SingletonSocket";
    const std::wstring unixSocket = UnixPath(socket);
    if (unixSocket.empty())
        GTEST_SKIP() << "not under Wine";
    // Listed, though it answers no query of its attributes.
    const auto listed = [&] {
        WIN32_FIND_DATAW found;
        const HANDLE find = ::FindFirstFileW(socket.c_str(), &found);
        if (find != INVALID_HANDLE_VALUE)
            ::FindClose(find);
        return find != INVALID_HANDLE_VALUE;
    };
    ASSERT_TRUE(RunLinuxCommand(L"/usr/bin/mkfifo " + unixSocket, listed));
    const String ini = (root / "Plugins" / "Vistel" / "Vistel.ini").u16string();
    auto removal = std::make_shared<std::atomic<int>>(-1); // outlives a call that never returns
    std::thread([removal, folder = data.u16string(), ini] { *removal = vistel::RemoveBrowserDataFolder(folder, ini); }).detach();
    for (int i = 0; i < 2000 && *removal < 0; ++i)
        ::Sleep(10);
    EXPECT_EQ(*removal, 0) << "-1: the removal had not returned after 20 s";
    EXPECT_FALSE(std::filesystem::exists(data / "Default")) << "what could go went";
    EXPECT_TRUE(std::filesystem::exists(data) && listed()) << "the folder stays with the entry that could not go";
    ASSERT_TRUE(RunLinuxCommand(L"/bin/rm -rf " + UnixPath(root), [&] { return !std::filesystem::exists(root); }));
}

TEST(VistelBrowserData, KeptBetweenStartsUntilItOutgrowsItsLimit)
{
    std::ofstream(ProgramFolder() / "VeskPortable.ini") << "";
    const std::filesystem::path settings = ProgramFolder() / "Plugins" / "VistelFormTest";
    const std::filesystem::path data = settings / "WebView2";
    const String folder = vistel::BrowserDataFolder();
    ASSERT_EQ(std::filesystem::path(folder), data);
    std::filesystem::create_directories(data / "Default" / "Cache");
    std::ofstream(data / "Default" / "Cache" / "data_1") << std::string(3000, 'x');
    std::ofstream(data / "Default" / "Preferences") << std::string(1000, 'x');
    vistel::LimitBrowserDataFolder(folder, 4000);
    EXPECT_TRUE(std::filesystem::exists(data / "Default" / "Preferences")) << "4,000 bytes are within 4,000";
    // Another folder of that name is never touched, whatever its size.
    std::filesystem::create_directories(ProgramFolder() / "other" / "WebView2");
    std::ofstream(ProgramFolder() / "other" / "WebView2" / "big") << std::string(5000, 'x');
    vistel::LimitBrowserDataFolder((ProgramFolder() / "other" / "WebView2").u16string(), 4000);
    EXPECT_TRUE(std::filesystem::exists(ProgramFolder() / "other" / "WebView2" / "big"));
    std::ofstream(data / "Default" / "Cache" / "data_2") << "x";
    vistel::LimitBrowserDataFolder(folder, 4000);
    EXPECT_FALSE(std::filesystem::exists(data)) << "4,001 bytes are over the limit";
    std::error_code ignored;
    std::filesystem::remove_all(ProgramFolder() / "other", ignored);
    (void)vistel::RemoveFolderTree((ProgramFolder() / "Plugins").u16string());
    std::filesystem::remove(ProgramFolder() / "VeskPortable.ini", ignored);
}

TEST(VistelBrowserAhead, StartsAtLoadWhenThePreviewShowsAtStartAndTheFirstWindowJoinsIt)
{
    struct Case {
        const char* Settings;
        bool Ahead; // the browser starts at load
        bool Opens; // the first window (a Markdown document) shows the preview
    };
    // Automatic display waits for the first document's mode: no browser is started on a guess.
    for (const Case& c : {Case{"", false, false}, Case{"[Vistel]\r\nOpenStartup=0\r\n", false, false},
                          Case{"[Vistel]\r\nOpenStartup=1\r\n", true, true},
                          Case{"[Vistel]\r\nAutoDisplay=1\r\nModeList=Markdown\r\nOpenStartup=1\r\n", false, true}}) {
        SCOPED_TRACE(c.Settings);
        std::ofstream(ProgramFolder() / "VeskPortable.ini") << "";
        const bool madeLoader = !std::filesystem::exists(ProgramFolder() / "WebView2Loader.dll");
        if (madeLoader)
            std::ofstream(ProgramFolder() / "WebView2Loader.dll") << "";
        std::filesystem::create_directories(ProgramFolder() / "Plugins" / "VistelFormTest");
        std::ofstream(ProgramFolder() / "Plugins" / "VistelFormTest" / "VistelFormTest.ini") << c.Settings;
        webview::FakeWebView2 fake;
        vistel::SetCreateEnvironmentForTest(&webview::FakeWebView2::CreateEnvironment);
        const auto created = [&] {
            std::vector<std::string> lines;
            for (const std::string& line : fake.Log())
                if (line.rfind("CreateEnvironment ", 0) == 0)
                    lines.push_back(line);
            return lines;
        };
        {
            HostWindow host; // a Markdown document
            host.Plugin = &vistel::VistelOnEvents;
            vistel::VistelOnEvents(nullptr, HE_CREATE, 0);
            // Started at load, before any window exists.
            EXPECT_EQ(created().size(), c.Ahead ? 1u : 0u);
            EXPECT_EQ(vistel::BrowserStartedAhead(), c.Ahead);
            vistel::VistelOnEvents(host.Handle, HE_CREATEFRAME, 0);
            vistel::TVistelFrame* frame = vistel::Frames->Find(host.Handle);
            ASSERT_TRUE(frame);
            EXPECT_EQ(static_cast<bool>(frame->FPreview), c.Opens);
            EXPECT_EQ(created().size(), (c.Ahead ? 1u : 0u) + (c.Opens ? 1u : 0u));
            if (c.Ahead) {
                // The window's own environment, on the same profile, joins that browser; the early one
                // is let go.
                const auto lines = created();
                ASSERT_EQ(lines.size(), 2u);
                EXPECT_EQ(lines[0], lines[1]);
                EXPECT_NE(lines[0].find("WebView2"), std::string::npos) << lines[0];
                EXPECT_TRUE(PumpUntil([&] { return frame->FPreview && frame->FPreview->WebView(); }));
            }
            EXPECT_FALSE(vistel::BrowserStartedAhead());
            vistel::VistelOnEvents(nullptr, HE_CLOSE, 0);
        }
        vistel::SetCreateEnvironmentForTest(nullptr);
        std::error_code ignored;
        (void)vistel::RemoveFolderTree((ProgramFolder() / "Plugins").u16string());
        std::filesystem::remove(ProgramFolder() / "VeskPortable.ini", ignored);
        if (madeLoader)
            std::filesystem::remove(ProgramFolder() / "WebView2Loader.dll", ignored);
    }
}

} // namespace
