// Middle-button panning: its own message loop must not swallow a quit request.
#include "framework/PanningWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// GetMessageW answers WM_QUIT with 0, so a loop that only stops on that value ended the panning
// and dropped the request: the application never quit.
TEST(PanningWindowTest, AQuitRequestEndsPanningAndStaysQueued)
{
    HWND wnd = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(wnd, nullptr);
    ::SetCapture(wnd);
    ASSERT_EQ(::GetCapture(), wnd);
    ::PostQuitMessage(7);

    TPanningWindow panning(nullptr);
    panning.StartPanning(wnd, nullptr);
    EXPECT_FALSE(panning.Panning());
    EXPECT_NE(::GetCapture(), wnd);

    MSG msg{};
    ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
    ::DestroyWindow(wnd);
}

} // namespace
