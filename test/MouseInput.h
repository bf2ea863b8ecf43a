// Real mouse input for the window tests (Windows build): a move to a screen point, with button flags,
// through the system's input queue.
#pragma once

#include <windows.h>

inline void SendMouseInput(POINT screen, DWORD flags = 0)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = static_cast<LONG>((screen.x * 65535 + cx / 2) / (cx - 1));
    in.mi.dy = static_cast<LONG>((screen.y * 65535 + cy / 2) / (cy - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &in, sizeof(in));
}
