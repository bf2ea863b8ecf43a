// Hints of a shown window under Wine, with the real mouse: a tab's path is the tip and the status
// bar's text only while the mouse is over that tab (the next tab's path over the next tab); over the
// text after a tab click neither shows.
#include "MenuKeysFixture.h"

#include "framework/PageControl.h"
#include "framework/StatusBar.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

void MouseTo(POINT screen, DWORD buttons = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = screen.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = screen.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    ::SendInput(1, &in, sizeof in);
}

// The text of a tip of this thread that shows, empty when none does.
String ShownTip()
{
    String text;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM lParam) -> BOOL {
            wchar_t name[32]{};
            ::GetClassNameW(wnd, name, 32);
            if (::IsWindowVisible(wnd) && wcscmp(name, TOOLTIPS_CLASSW) == 0) {
                wchar_t buffer[512]{};
                TTTOOLINFOW tool{};
                tool.cbSize = sizeof tool;
                tool.lpszText = buffer;
                ::SendMessageW(wnd, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
                *reinterpret_cast<String*>(lParam) = buffer[0] ? String(reinterpret_cast<const char16_t*>(buffer)) : u"(tip)";
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

// Lets the loop run (and the hint timers fire) for a while.
void PumpFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        Application().ProcessMessages();
        Application().Idle();
        ::Sleep(10);
    }
}

class WindowHintsTest : public MenuKeysFixture {};

TEST_F(WindowHintsTest, ATabsPathGoesWhenTheMouseLeavesForTheText)
{
    TChildForm* window = NewShownWindow();
    TMenuKeysDocument* first = Documents.Add(*window, u"C:\\first\\one.txt");
    Documents.Add(*window, u"C:\\second\\two.txt");
    ::SetForegroundWindow(window->Handle());
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == window->Handle(); }));
    PumpFor(200);

    HWND strip = window->PageControl()->Handle();
    RECT tab{};
    ASSERT_TRUE(::SendMessageW(strip, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab)));
    POINT onTab{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2};
    ::ClientToScreen(strip, &onTab);
    const TRect r = first->Editor->ClientRect();
    POINT onText{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};

    // Over the first tab its path is the hint: in the status bar at once.
    MouseTo(onTab);
    ASSERT_TRUE(PumpUntil([&] {
        Application().Idle();
        return window->StatusBar()->SimplePanel() && window->StatusBar()->SimpleText() == u"C:\\first\\one.txt";
    }));
    // Over the second tab, its own path.
    RECT secondTab{};
    ASSERT_TRUE(::SendMessageW(strip, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&secondTab)));
    POINT onSecond{(secondTab.left + secondTab.right) / 2, (secondTab.top + secondTab.bottom) / 2};
    ::ClientToScreen(strip, &onSecond);
    MouseTo(onSecond);
    EXPECT_TRUE(PumpUntil([&] {
        Application().Idle();
        return window->StatusBar()->SimpleText() == u"C:\\second\\two.txt";
    })) << StringToUtf8(window->StatusBar()->SimpleText());
    MouseTo(onTab);
    PumpFor(1000);

    // A click shows its document; then the mouse rests over the text.
    MouseTo(onTab, MOUSEEVENTF_LEFTDOWN);
    MouseTo(onTab, MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpUntil([&] { return window->PageControl()->ActivePage() == first->Page; }));
    ::ClientToScreen(first->Editor->Handle(), &onText);
    MouseTo(onText);
    PumpFor(2000);
    EXPECT_EQ(ShownTip(), u"");
    EXPECT_FALSE(window->StatusBar()->SimplePanel()) << StringToUtf8(window->StatusBar()->SimpleText());
}

} // namespace
