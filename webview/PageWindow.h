// PageWindow.h: the controller's window: it shows the page's latest screencast frame and forwards the
// mouse, the wheel and the keys to the page.
#pragma once

#include "framework/GdiHandle.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace webview {

class PageWindow {
public:
    // input(method, params) sends one DevTools input event.
    using Input = std::function<void(const char* method, nlohmann::json params)>;
    PageWindow(HWND parent, Input input);
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    HWND Handle() const { return FWindow; }
    // An encoded picture (PNG or JPEG) of the page at the window's size; false when it does not decode.
    bool SetFrame(const std::string& picture);
    void SetBackground(COLORREF color);
    void SetZoom(double zoom)
    {
        FZoom = zoom;
        ::InvalidateRect(FWindow, nullptr, FALSE);
    }
    int FramesShown() const { return FFrames; }
    // Calls quiet once nothing has called it again for that long; a new call starts the wait over.
    void AfterQuiet(UINT milliseconds, std::function<void()> quiet);

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Mouse(const char* type, LPARAM lParam, const char* button, int clickCount, double deltaX = 0, double deltaY = 0);
    void Key(const char* type, WPARAM wParam, LPARAM lParam);
    static int Modifiers();

    HWND FWindow = nullptr;
    Input FInput;
    TBitmapHandle FFrame;
    SIZE FFrameSize{};
    COLORREF FBackground = RGB(255, 255, 255);
    double FZoom = 1.0;
    int FFrames = 0;
    int FButtons = 0; // DevTools button bits held: 1 left, 2 right, 4 middle
    char16_t FHighSurrogate = 0;
    std::function<void()> FQuiet;
};

} // namespace webview
