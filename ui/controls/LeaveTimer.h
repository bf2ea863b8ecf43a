// The 100 ms timer on a hot control's own window by which it notices that the mouse has gone: no
// leave message comes when the pointer jumps straight into another window.
#pragma once

#include <windows.h>

class TLeaveTimer {
public:
    // The WM_TIMER id on the control's window.
    static constexpr UINT_PTR Id = 0x564C;

    bool Running() const noexcept { return FRunning; }
    // Starts anew (a running timer is replaced).
    void Start(HWND wnd) noexcept
    {
        Stop(wnd);
        FRunning = wnd && ::SetTimer(wnd, Id, 100, nullptr) != 0;
    }
    void Stop(HWND wnd) noexcept
    {
        if (FRunning && wnd)
            ::KillTimer(wnd, Id);
        FRunning = false;
    }
    // The window under the cursor is another one.
    static bool PointerGone(HWND wnd) noexcept
    {
        POINT pt{};
        ::GetCursorPos(&pt);
        return ::WindowFromPoint(pt) != wnd;
    }

private:
    bool FRunning = false;
};
