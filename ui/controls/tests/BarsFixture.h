// Helpers of the bars', views' and drag-and-drop tests: a control painted into a bitmap, a pixel of
// a window on the screen, real mouse input, and a pause for a look at the screen.
#pragma once

#include "ControlsFixture.h"

#include <cstdlib>

// Paints a control into a bitmap through WM_PAINT with that DC (the direct painter path) and keeps it.
struct Snapshot {
    HDC DC;
    HBITMAP Bitmap;
    HGDIOBJ Old;
    explicit Snapshot(TWinControl& control)
    {
        HDC screen = ::GetDC(nullptr);
        DC = ::CreateCompatibleDC(screen);
        Bitmap = ::CreateCompatibleBitmap(screen, control.Width(), control.Height());
        ::ReleaseDC(nullptr, screen);
        Old = ::SelectObject(DC, Bitmap);
        RECT all{0, 0, control.Width(), control.Height()};
        ::FillRect(DC, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::SendMessageW(control.Handle(), WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    }
    ~Snapshot()
    {
        ::SelectObject(DC, Old);
        ::DeleteObject(Bitmap);
        ::DeleteDC(DC);
    }
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    COLORREF Pixel(int x, int y) const { return ::GetPixel(DC, x, y); }
    // Whether any pixel of the rectangle has the colour.
    bool Any(const TRect& r, COLORREF color) const
    {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (::GetPixel(DC, x, y) == color)
                    return true;
        return false;
    }
};

// A pixel of a window as the screen shows it.
inline COLORREF ScreenPixel(TWinControl& control, int x, int y)
{
    HDC dc = ::GetDC(control.Handle());
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(control.Handle(), dc);
    return color;
}

// Real mouse input at a screen point (a move, with button flags); waits a little for it to arrive.
inline void SendMouse(POINT p, DWORD flags = 0)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    const LONG w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = (p.x * 65535 + w / 2) / (w - 1);
    in.mi.dy = (p.y * 65535 + h / 2) / (h - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &in, sizeof(in));
    ::Sleep(60);
}

// VESK_TEST_LINGER_MS keeps the windows up (and served) for a look at the screen.
inline void LingerForALook()
{
    if (const char* linger = std::getenv("VESK_TEST_LINGER_MS"))
        for (DWORD end = ::GetTickCount() + static_cast<DWORD>(std::atoi(linger)); ::GetTickCount() < end;) {
            Pump();
            ::Sleep(20);
        }
}
