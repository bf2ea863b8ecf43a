// RAII for GDI objects and for SelectObject, so no handle leaks on an early return or an exception.
#pragma once

#include "base/OwnedHandle.h"

#include <windows.h>

#include <imm.h>

#include <utility>

// Owns one GDI object (font, brush, pen, bitmap, region) and deletes it.
template <class H> class TGdiHandle {
public:
    TGdiHandle() noexcept = default;
    explicit TGdiHandle(H handle) noexcept : FHandle(handle) {}
    ~TGdiHandle() { Reset(); }
    TGdiHandle(TGdiHandle&& other) noexcept : FHandle(std::exchange(other.FHandle, nullptr)) {}
    TGdiHandle& operator=(TGdiHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.FHandle, nullptr));
        return *this;
    }
    TGdiHandle(const TGdiHandle&) = delete;
    TGdiHandle& operator=(const TGdiHandle&) = delete;

    H Get() const noexcept { return FHandle; }
    explicit operator bool() const noexcept { return FHandle != nullptr; }
    void Reset(H handle = nullptr) noexcept
    {
        if (FHandle)
            ::DeleteObject(FHandle);
        FHandle = handle;
    }
    H Release() noexcept { return std::exchange(FHandle, nullptr); }

private:
    H FHandle = nullptr;
};

using TFontHandle = TGdiHandle<HFONT>;
using TBrushHandle = TGdiHandle<HBRUSH>;
using TPenHandle = TGdiHandle<HPEN>;
using TBitmapHandle = TGdiHandle<HBITMAP>;
using TRegionHandle = TGdiHandle<HRGN>;

struct TDCTraits {
    using Handle = HDC;
    static void Free(HDC dc) noexcept { ::DeleteDC(dc); }
};
// A DC this program made (CreateDC, CreateIC, CreateCompatibleDC) and deletes; never one from GetDC.
using TDCHandle = TOwnedHandle<TDCTraits>;

// A 32-bit top-down DIB for drawing off screen before copying to a window. On a true-colour screen it
// holds what a bitmap compatible with the screen would, but making it, selecting it and drawing into
// it never ask the display driver for its format (CreateCompatibleBitmap of a screen DC does, and so
// does every bitmap later made compatible with a DC that holds one).
inline HBITMAP CreateBufferBitmap(int width, int height) noexcept
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Selects an object into a DC and puts the previous one back when it goes out of scope.
class ScopedSelectObject {
public:
    ScopedSelectObject(HDC dc, HGDIOBJ object) noexcept : FDC(dc), FOld(::SelectObject(dc, object)) {}
    ~ScopedSelectObject()
    {
        if (FOld && FOld != HGDI_ERROR)
            ::SelectObject(FDC, FOld);
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// Which part of a window a DC draws on: the client area (GetDC) or the whole window, frame and caption
// included (GetWindowDC).
enum class TWindowDCArea { Client, Whole };

// A DC of a window released on scope exit.
class ScopedWindowDC {
public:
    explicit ScopedWindowDC(HWND wnd, TWindowDCArea area = TWindowDCArea::Client) noexcept
        : FWnd(wnd), FDC(area == TWindowDCArea::Whole ? ::GetWindowDC(wnd) : ::GetDC(wnd))
    {
    }
    // A DC with the given GetDCEx flags (DCX_CACHE, DCX_LOCKWINDOWUPDATE, ...).
    ScopedWindowDC(HWND wnd, DWORD flags) noexcept : FWnd(wnd), FDC(::GetDCEx(wnd, nullptr, flags)) {}
    ~ScopedWindowDC()
    {
        if (FDC)
            ::ReleaseDC(FWnd, FDC);
    }
    ScopedWindowDC(const ScopedWindowDC&) = delete;
    ScopedWindowDC& operator=(const ScopedWindowDC&) = delete;
    HDC Get() const noexcept { return FDC; }

private:
    HWND FWnd;
    HDC FDC;
};

// A memory DC (CreateCompatibleDC) deleted on scope exit.
class ScopedMemoryDC {
public:
    explicit ScopedMemoryDC(HDC compatibleWith = nullptr) noexcept : FDC(::CreateCompatibleDC(compatibleWith)) {}
    ~ScopedMemoryDC()
    {
        if (FDC)
            ::DeleteDC(FDC);
    }
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
    HDC Get() const noexcept { return FDC; }

private:
    HDC FDC;
};

// The input context of a window (ImmGetContext) released on scope exit; null for a null window or
// when the window has none. Users link imm32.
class ScopedInputContext {
public:
    explicit ScopedInputContext(HWND wnd) noexcept : FWnd(wnd), FContext(wnd ? ::ImmGetContext(wnd) : nullptr) {}
    ~ScopedInputContext()
    {
        if (FContext)
            ::ImmReleaseContext(FWnd, FContext);
    }
    ScopedInputContext(const ScopedInputContext&) = delete;
    ScopedInputContext& operator=(const ScopedInputContext&) = delete;
    HIMC Get() const noexcept { return FContext; }

private:
    HWND FWnd;
    HIMC FContext;
};
