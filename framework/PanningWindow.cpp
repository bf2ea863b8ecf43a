// TPanningWindow: the panning loop over the window's capture and a thread timer.
#include "PanningWindow.h"

#include <cstdlib>

int TPanningWindow::StepFor(int pixels) noexcept
{
    const int beyond = std::abs(pixels) - DeadZone;
    return beyond <= 0 ? 0 : 1 + beyond / 24;
}

void TPanningWindow::StartPanning(HWND wnd, TWinControl*)
{
    if (FPanning || !wnd)
        return;
    FPanning = true;
    POINT origin{};
    ::GetCursorPos(&origin);
    const TPanOptions options = GetPanOptions();
    const UINT_PTR timer = ::SetTimer(wnd, 0x50414E, 40, nullptr); // "PAN"
    ::SetCapture(wnd);
    ::SetCursor(::LoadCursorW(nullptr, (options & poVertical) && (options & poHorizontal) ? IDC_SIZEALL
                                      : (options & poVertical)                            ? IDC_SIZENS
                                                                                          : IDC_SIZEWE));
    MSG msg;
    bool moved = false;
    while (FPanning && ::GetCapture() == wnd) {
        // GetMessageW gives 0 for WM_QUIT and -1 on failure: both end the panning, and a quit
        // request goes back in the queue for the application's own loop.
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1)
            break;
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_TIMER:
            if (msg.hwnd == wnd && msg.wParam == timer) {
                POINT p{};
                ::GetCursorPos(&p);
                const int dy = p.y - origin.y, dx = p.x - origin.x;
                if (options & poVertical)
                    if (const int n = StepFor(dy)) {
                        moved = true;
                        ::SendMessageW(wnd, WM_VSCROLL, MAKEWPARAM(dy > 0 ? SB_LINEDOWN : SB_LINEUP, n), 0);
                    }
                if (options & poHorizontal)
                    if (const int n = StepFor(dx)) {
                        moved = true;
                        ::SendMessageW(wnd, WM_HSCROLL, MAKEWPARAM(dx > 0 ? SB_LINEDOWN : SB_LINEUP, n), 0);
                    }
                continue;
            }
            break;
        case WM_MBUTTONUP:
            // A click starts panning that runs until the next click; a press held and moved ends
            // with its release.
            if (moved)
                FPanning = false;
            continue;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            FPanning = false;
            continue;
        default:
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    ::KillTimer(wnd, timer);
    if (::GetCapture() == wnd)
        ::ReleaseCapture();
    FPanning = false;
}
