// The preview with the real browser under Wine (Debian's chromium through WebView2Loader.dll): a
// document with code, a formula, a Mermaid diagram and Japanese text renders from the plug-in's own
// resources; scrolling follows both ways; ticking a task writes into the document; relative links show
// or open their files. With VISTEL_SCREENSHOT=<file.bmp> the window is saved as a picture.
#include "HostWindow.h"
#include "TestProgram.h"

#include "plugins/preview/FolderRemoval.h"
#include "plugins/preview/MainForm.h"
#include "plugins/preview/PreviewSettings.h"
#include "plugins/preview/VistelFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <fstream>

using namespace PluginApi;
using vistel::test::HostWindow;
using vistel::test::ProgramFolder;
using vistel::test::PumpUntil;

namespace {

void PumpFor(int milliseconds)
{
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(5);
    }
}

void SaveScreenshot(HWND window, const wchar_t* file)
{
    RECT r{};
    ::GetWindowRect(window, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::SelectObject(memory, old);
    const DWORD stride = static_cast<DWORD>((w * 3 + 3) & ~3);
    BITMAPFILEHEADER header{0x4D42, static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + stride * static_cast<DWORD>(h)),
                            0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), static_cast<std::streamsize>(stride * static_cast<DWORD>(h)));
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

class VistelChromium : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::ofstream(ProgramFolder() / "VeskPortable.ini") << "";
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        std::filesystem::remove(ProgramFolder() / "VeskPortable.ini", ignored);
        (void)vistel::RemoveFolderTree((ProgramFolder() / "Plugins").u16string());
        std::filesystem::remove_all(ProgramFolder() / "docs", ignored);
    }
    void SetUp() override
    {
        std::filesystem::create_directories(ProgramFolder() / "docs");
        std::ofstream(ProgramFolder() / "docs" / "notes.md") << "# Notes\n\nlinked text\n";
        std::ofstream(ProgramFolder() / "docs" / "data.csv") << "a,b\n";
        Host.FileName = (ProgramFolder() / "docs" / "doc.md").wstring();
        std::vector<String> lines = {u"# 見出し", u"", u"日本語の文章です。", u"", u"```cpp", u"int main() { return 0; }",
                                     u"```", u"", u"$E = mc^2$", u"", u"```mermaid", u"graph TD; A-->B", u"```", u"",
                                     u"- [ ] task one", u"- [ ] task two", u"", u"[notes](notes.md) [data](data.csv)", u""};
        for (int i = 0; i < 80; ++i) {
            lines.push_back(u"filler line " + U(std::to_string(i)));
            lines.push_back(u"");
        }
        Host.Document.Lines = lines;
        ::SetWindowPos(Host.Handle, nullptr, 0, 0, 900, 700, SWP_NOZORDER);
        ::ShowWindow(Host.Handle, SW_SHOW);
        Host.Plugin = &vistel::VistelOnEvents;
        vistel::VistelOnEvents(nullptr, HE_CREATE, 0);
        vistel::VistelOnEvents(Host.Handle, HE_CREATEFRAME, 0);
        {
            // A failed browser would show the install message: answer it and report it.
            vistel::test::DialogAnswerer answerer(IDCANCEL);
            vistel::VistelOnCommand(Host.Handle);
            for (const auto& [caption, text] : answerer.Seen())
                ADD_FAILURE() << "message box: " << StringToUtf8(FromWStr(text.c_str()));
        }
        Frame = vistel::Frames->Find(Host.Handle);
        ASSERT_TRUE(Frame && Frame->FPreview) << "the browser could not be made";
        ASSERT_TRUE(PumpUntil([&] { return !Frame->FPreview || !Frame->FPreview->FCreating; }, 60000));
        ASSERT_TRUE(Frame->FPreview && Frame->FPreview->WebView()) << "the browser could not be made";
        ASSERT_TRUE(PumpUntil([&] { return Evaluate(L"document.querySelector('.mermaid svg') !== null") == L"true"; }))
            << StringToUtf8(FromWStr(Evaluate(L"document.body.innerHTML.slice(0, 400)").c_str()));
    }
    void TearDown() override { vistel::VistelOnEvents(nullptr, HE_CLOSE, 0); }

    // The JSON result of a script in the page.
    std::wstring Evaluate(const std::wstring& script)
    {
        std::wstring result;
        bool done = false;
        Frame->FPreview->WebView()->ExecuteScript(
            script.c_str(), webview::Callback<ICoreWebView2ExecuteScriptCompletedHandler>([&](HRESULT, LPCWSTR json) {
                                result = json ? json : L"";
                                done = true;
                                return S_OK;
                            }).Get());
        PumpUntil([&] { return done; }, 10000);
        return result;
    }

    HostWindow Host;
    vistel::TVistelFrame* Frame = nullptr;
};

TEST_F(VistelChromium, DocumentRendersFromThePluginsResources)
{
    EXPECT_EQ(Evaluate(L"document.querySelector('.katex') !== null"), L"true");
    EXPECT_EQ(Evaluate(L"document.querySelector('pre code .hljs-keyword') !== null"), L"true");
    EXPECT_EQ(Evaluate(L"document.body.textContent.indexOf('日本語の文章です。') >= 0"), L"true");
    EXPECT_EQ(Evaluate(L"document.getElementById(encodeURI('見出し')) !== null"), L"true");
    // The style sheets and KaTeX's fonts came from the virtual host.
    EXPECT_EQ(Evaluate(L"getComputedStyle(document.querySelector('.markdown-body')).getPropertyValue('--markdown-font-size').trim()"),
              L"\"16px\"");
    EXPECT_EQ(Evaluate(L"document.fonts.check('16px KaTeX_Main')"), L"true");
    if (const char* file = std::getenv("VISTEL_SCREENSHOT")) {
        PumpFor(1500);
        SaveScreenshot(Host.Handle, std::filesystem::path(file).c_str());
    }
}

TEST_F(VistelChromium, ScrollingFollowsBothWays)
{
    // The page follows the editor.
    Host.Document.Scroll = {0, 100};
    vistel::VistelOnEvents(Host.Handle, HE_SCROLL, 0);
    ASSERT_TRUE(PumpUntil([&] { return Evaluate(L"window.scrollY > 500") == L"true"; }));
    // The editor follows the page. A resize of the page (the bar being docked) swallows the report of
    // one scroll, as the page's own scrolling does; a user scroll comes as several events anyway.
    const std::wstring top = L"document.getElementById(encodeURI('見出し')).offsetTop";
    for (int step = 0; step < 5 && Host.Document.Scroll.y < 40; ++step) {
        Evaluate(L"window.scrollTo(0, " + top + L" + 3000 + " + std::to_wstring(step) + L")");
        PumpFor(200);
    }
    EXPECT_GT(Host.Document.Scroll.y, 40);
    EXPECT_LT(Host.Document.Scroll.y, 190);
    for (int step = 0; step < 5 && Host.Document.Scroll.y > 5; ++step) {
        Evaluate(L"window.scrollTo(0, " + std::to_wstring(step) + L")");
        PumpFor(200);
    }
    EXPECT_LE(Host.Document.Scroll.y, 5);
}

// A 50 MB document of Japanese and English words becomes active with the preview showing: the window
// answers throughout (a watcher ends the program when it stops: its own thread would never come back
// to say so), the page says that this document is not shown instead of keeping the last one, and the
// next document shows again.
TEST_F(VistelChromium, AHugeDocumentLeavesTheWindowAnsweringAndThePageSaysItIsNotShown)
{
    std::atomic<bool> done{false};
    const HWND host = Host.Handle;
    std::thread watcher([&done, host] {
        while (!done) {
            DWORD_PTR answer = 0;
            if (!::SendMessageTimeoutW(host, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &answer) && !done) {
                std::fputs("FAILED: the window stopped answering with the huge document\n", stderr);
                std::fflush(stderr);
                ::TerminateProcess(::GetCurrentProcess(), 3);
            }
            ::Sleep(50);
        }
    });
    std::vector<String> lines;
    const String words[] = {u"日本語", u"テキスト", u"編集", u"プレビュー", u"東京", u"alpha", u"preview", u"editor", u"window", u"words"};
    size_t bytes = 0;
    for (uint32_t n = 1; bytes < (50u << 20); ++n) {
        String line;
        for (int w = 0; w < 12; ++w)
            line += words[(n * 7 + static_cast<uint32_t>(w) * 3) % 10] + u" ";
        bytes += StringToUtf8(line).size() + 1;
        lines.push_back(std::move(line));
    }
    const std::vector<String> before = Host.Document.Lines;
    Host.Document.Lines = std::move(lines);
    Host.EditorId = 2;
    vistel::VistelOnEvents(Host.Handle, HE_DOCSELCHANGED, 0);
    EXPECT_TRUE(PumpUntil([&] { return Evaluate(L"document.body.textContent.indexOf('プレビューできません') >= 0") == L"true"; }, 60000))
        << StringToUtf8(FromWStr(Evaluate(L"document.body.textContent.slice(0, 200)").c_str()));
    EXPECT_EQ(Evaluate(L"document.body.textContent.indexOf('日本語の文章です。')"), L"-1") << "the last document is gone";

    Host.Document.Lines = before;
    Host.Document.Lines[2] = u"次の文書です。";
    Host.EditorId = 3;
    vistel::VistelOnEvents(Host.Handle, HE_DOCSELCHANGED, 0);
    EXPECT_TRUE(PumpUntil([&] { return Evaluate(L"document.body.textContent.indexOf('次の文書です。') >= 0") == L"true"; }, 60000));
    done = true;
    watcher.join();
}

TEST_F(VistelChromium, TickingATaskWritesIntoTheDocument)
{
    Evaluate(L"document.querySelectorAll('.task-list-item-checkbox')[1].click()");
    ASSERT_TRUE(PumpUntil([&] { return Host.Document.Lines[15] == u"- [x] task two"; }))
        << StringToUtf8(Host.Document.Lines[15]);
    EXPECT_EQ(Host.Document.Lines[14], u"- [ ] task one");
}

TEST_F(VistelChromium, RelativeLinksShowOrOpenTheirFiles)
{
    // Clicked with the document scrolled down: the short file shows from its top.
    Evaluate(L"window.scrollTo(0, 1500)");
    ASSERT_TRUE(PumpUntil([&] { return Evaluate(L"window.scrollY > 0") == L"true"; }));
    Evaluate(L"document.querySelector('a[href=\"notes.md\"]').click()");
    ASSERT_TRUE(PumpUntil([&] { return Evaluate(L"document.body.textContent.indexOf('linked text') >= 0") == L"true"; }));
    EXPECT_TRUE(Frame->FPreview->Core().FLinkedFile.ends_with(u"notes.md"));
    EXPECT_EQ(Evaluate(L"window.scrollY"), L"0");

    vistel::PreviewOptions.OpenMarkdownLinks = false;
    vistel::VistelOnEvents(Host.Handle, HE_CARETMOVED, 0); // back to the document
    vistel::VistelOnEvents(Host.Handle, HE_IDLE, 0);
    ASSERT_TRUE(PumpUntil([&] { return Evaluate(L"document.querySelector('a[href=\"data.csv\"]') !== null") == L"true"; }));
    Evaluate(L"document.querySelector('a[href=\"data.csv\"]').click()");
    ASSERT_TRUE(PumpUntil([&] { return !Host.Document.Opened.empty(); }));
    EXPECT_TRUE(Host.Document.Opened[0].ends_with(u"data.csv"));
    vistel::PreviewOptions.OpenMarkdownLinks = true;
}

TEST_F(VistelChromium, OnlyTheUsersClickOpensAnOutsideAddress)
{
    std::vector<String> opened;
    vistel::SetShellOpenForTest([&](const String& address) { opened.push_back(address); });
    // Navigations and windows as they come, after the plug-in's own handlers have seen them.
    std::vector<std::wstring> seen;
    ICoreWebView2* webView = Frame->FPreview->WebView();
    EventRegistrationToken token{};
    webView->add_NavigationStarting(webview::Callback<ICoreWebView2NavigationStartingEventHandler>(
                                        [&](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                                            LPWSTR uri = nullptr;
                                            args->get_Uri(&uri);
                                            seen.push_back(uri ? uri : L"");
                                            ::CoTaskMemFree(uri);
                                            return S_OK;
                                        }).Get(),
                                    &token);
    webView->add_NewWindowRequested(webview::Callback<ICoreWebView2NewWindowRequestedEventHandler>(
                                        [&](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                            LPWSTR uri = nullptr;
                                            args->get_Uri(&uri);
                                            seen.push_back(uri ? uri : L"");
                                            ::CoTaskMemFree(uri);
                                            return S_OK;
                                        }).Get(),
                                    &token);
    const auto reached = [&](const wchar_t* address) {
        return PumpUntil([&] { return std::find(seen.begin(), seen.end(), address) != seen.end(); });
    };

    // A document that refreshes itself to an outside address, under a link that fills the page.
    Host.Document.Lines = {u"<a href=\"https://click.example/\" style=\"display:block;height:3000px\">link</a>", u"",
                           u"<meta http-equiv=\"refresh\" content=\"0;url=https://refresh.example/\">", u""};
    vistel::VistelOnEvents(Host.Handle, HE_CHANGED, 0);
    vistel::VistelOnEvents(Host.Handle, HE_IDLE, 0);
    EXPECT_TRUE(reached(L"https://refresh.example/"));
    // Refused once, it stays refused: the page is not written again, which would bring the refresh back.
    PumpFor(1500);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), L"https://refresh.example/"), 1);
    // A script's location change and a script's window.
    Evaluate(L"location.href = 'https://script.example/'; 0");
    EXPECT_TRUE(reached(L"https://script.example/"));
    Evaluate(L"window.open('https://window.example/'); 0");
    EXPECT_TRUE(reached(L"https://window.example/"));
    EXPECT_TRUE(opened.empty()) << StringToUtf8(opened.front());

    // The user's click on the link.
    ASSERT_TRUE(PumpUntil([&] { return Evaluate(L"document.elementFromPoint(60, 60).tagName") == L"\"A\""; }));
    HWND page = ::FindWindowExW(Frame->FPreview->Handle(), nullptr, L"VeskWebView", nullptr);
    ASSERT_TRUE(page);
    ::SendMessageW(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 60));
    ::SendMessageW(page, WM_LBUTTONUP, 0, MAKELPARAM(60, 60));
    EXPECT_TRUE(reached(L"https://click.example/"));
    EXPECT_TRUE(PumpUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<String>{u"https://click.example/"});
    vistel::SetShellOpenForTest(nullptr);
}

TEST_F(VistelChromium, RelativeImagesShowFromTheDocumentsFolder)
{
    static const char png[] = "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x03"
                              "\x08\x02\x00\x00\x00\x3b\x96\x39\x91\x00\x00\x00\x10\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0"
                              "\x00\x47\x0c\x38\x39\x00\xf5\x31\x0b\xf5\x35\x7b\xfb\x82\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
                              "\x42\x60\x82";
    std::filesystem::create_directories(ProgramFolder() / "docs" / "img");
    std::ofstream(ProgramFolder() / "docs" / "img" / "pic.png", std::ios::binary).write(png, sizeof png - 1);
    // A bare name, a ./ path, a path up and down again (which the browser would fold into the host's
    // own path if the page wrote it as it stands) and a back-slashed one: all the 4 x 3 picture.
    Host.Document.Lines = {u"![a](img/pic.png) ![b](./img/pic.png) ![c](../docs/img/pic.png) ![d](img\\pic.png)", u""};
    vistel::VistelOnEvents(Host.Handle, HE_CHANGED, 0);
    vistel::VistelOnEvents(Host.Handle, HE_IDLE, 0);
    const std::wstring loaded = L"[...document.images].map(i => i.complete && i.naturalWidth === 4 ? 1 : 0).join('')";
    EXPECT_TRUE(PumpUntil([&] { return Evaluate(loaded) == L"\"1111\""; }))
        << StringToUtf8(FromWStr(Evaluate(loaded).c_str())) << " "
        << StringToUtf8(FromWStr(Evaluate(L"[...document.images].map(i => i.src).join(' ')").c_str()));
}

TEST_F(VistelChromium, CopyFromThePageReachesTheClipboard)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    Evaluate(L"getSelection().selectAllChildren([...document.querySelectorAll('p')].find(p => p.textContent.includes('日本語'))); 0");
    // The context menu's Copy runs this in the page.
    Frame->FPreview->WebView()->ExecuteScript(L"document.execCommand(\"copy\");", nullptr);
    const auto clipboard = [] {
        std::wstring text;
        if (!::OpenClipboard(nullptr))
            return text;
        if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
                text = chars;
                ::GlobalUnlock(data);
            }
        }
        ::CloseClipboard();
        return text;
    };
    EXPECT_TRUE(PumpUntil([&] { return clipboard() == L"日本語の文章です。"; }, 10000))
        << StringToUtf8(FromWStr(clipboard().c_str()));
    // A copy event a script makes up reaches nothing.
    Evaluate(L"document.dispatchEvent(new ClipboardEvent('copy', {bubbles: true})); 0");
    Evaluate(L"getSelection().selectAllChildren(document.querySelector('h1')); document.dispatchEvent(new Event('copy')); 0");
    PumpFor(500);
    EXPECT_EQ(clipboard(), L"日本語の文章です。");
}

TEST_F(VistelChromium, RightClickOpensTheMenuEveryTimeAlsoAfterARefresh)
{
    // The menu opens on the press and takes the release, as a user's quick click gives it; each menu
    // is counted and dismissed. Each click waits until the last menu is gone and seen gone, and a menu
    // is dismissed once when it shows (again only if it stays): a dismissal left over in the queue
    // would close the next menu before it could be seen.
    HWND page = ::FindWindowExW(Frame->FPreview->Handle(), nullptr, L"VeskWebView", nullptr);
    ASSERT_TRUE(page);
    HWND preview = Frame->FPreview->Handle();
    std::atomic<int> menus{0};
    std::atomic<bool> shown{false};
    std::atomic<bool> stop{false};
    std::thread dismiss([&] {
        int sinceDismissed = 0;
        while (!stop) {
            // Any visible menu window of this program (hidden ones of earlier menus may lie above it).
            bool visible = false;
            for (HWND menu = ::FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu && !visible;
                 menu = ::FindWindowExW(nullptr, menu, L"#32768", nullptr)) {
                DWORD process = 0;
                ::GetWindowThreadProcessId(menu, &process);
                visible = process == ::GetCurrentProcessId() && ::IsWindowVisible(menu);
            }
            if (visible && !shown)
                ++menus;
            if (visible && (!shown || ++sinceDismissed >= 25)) {
                ::PostMessageW(preview, WM_CANCELMODE, 0, 0);
                sinceDismissed = 0;
            }
            shown = visible;
            ::Sleep(20);
        }
    });
    ::SendMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(80, 80));
    EXPECT_TRUE(PumpUntil([&] { return menus == 1; }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return !shown; }, 10000)) << "the menu stays";
    // The next click, whose press the page must not take for a second press of a held button.
    ::SendMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(90, 90));
    ::SendMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(90, 90));
    EXPECT_TRUE(PumpUntil([&] { return menus == 2; }, 10000)) << "no menu for the click after a menu";
    EXPECT_TRUE(PumpUntil([&] { return !shown; }, 10000)) << "the menu stays";
    // The page is built anew (Refresh), then a whole click.
    Evaluate(L"document.body.dataset.old = 1; 0");
    Frame->FPreview->Reload();
    EXPECT_TRUE(PumpUntil([&] {
        return Evaluate(L"!document.body.dataset.old && document.querySelector('.mermaid svg') !== null") == L"true";
    }));
    ::SendMessageW(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(80, 80));
    ::SendMessageW(page, WM_RBUTTONUP, 0, MAKELPARAM(80, 80));
    EXPECT_TRUE(PumpUntil([&] { return menus == 3; }, 10000)) << "no menu after the refresh";
    stop = true;
    dismiss.join();
}

} // namespace
