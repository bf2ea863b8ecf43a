// Helpers of the controls' window tests: forms shown without a frame or activation (Wine without a
// window manager waits whenever a captioned or active window goes away), standard windows that count
// the messages of interest, and dark mode forced through the recording system services.
#pragma once

#include "FakeSystemApi.h"
#include "ui/controls/DarkMode.h"
#include "framework/Application.h"
#include "framework/Bitmap.h"
#include "framework/Form.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

template <class Base> struct TQuiet : Base {
    using Base::Base;
    void CreateParams(TCreateParams& params) override
    {
        Base::CreateParams(params);
        if (!this->Parent()) {
            params.Style = (params.Style & ~(WS_VISIBLE | WS_OVERLAPPEDWINDOW)) | WS_POPUP;
            params.WinClassName = u"VeskTestQuietControlsForm";
        }
    }
    void CreateHandle() override
    {
        Base::CreateHandle();
        if (this->Visible() && !this->Parent())
            ::ShowWindow(this->Handle(), SW_SHOWNOACTIVATE);
    }
    void WndProc(TMessage& message) override
    {
        ++Seen[message.Msg];
        if (message.Msg == WM_NCACTIVATE)
            NcActivations.push_back(message.WParam != 0);
        Base::WndProc(message);
    }
    std::map<UINT, int> Seen;
    std::vector<bool> NcActivations;
};

// A window of a system class ("EDIT", "BUTTON" ...) with a style, counting WM_THEMECHANGED.
struct TSystemWindow : TWinControl {
    TSystemWindow(TComponent* owner, const char16_t* className, DWORD style)
        : TWinControl(owner), FClassName(className), FStyle(style)
    {
        SetBounds(10, 10, 120, 24);
    }
    void CreateParams(TCreateParams& params) override
    {
        TWinControl::CreateParams(params);
        params.WinClassName = FClassName;
        params.SystemClass = true;
        params.Style |= FStyle;
    }
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_THEMECHANGED)
            ++ThemeChanges;
        TWinControl::WndProc(message);
    }
    int ThemeChanges = 0;

private:
    String FClassName;
    DWORD FStyle;
};

// Dark mode on through the fake: the layer loaded, the system dark, the app mode forced.
inline void ForceDark()
{
    ASSERT_TRUE(InitDarkMode());
    FakeSystemApi::SystemDark = true;
    ForceAppDarkMode(true);
    ASSERT_TRUE(DarkModeActive());
}

// Shows a form whose window exists without activating it (WM_SHOWWINDOW runs its show handling).
inline void ShowQuietly(TWinControl& form) { ::ShowWindow(form.Handle(), SW_SHOWNOACTIVATE); }

// The visible dialog window (class "#32770") of this process, or nullptr; for the threads that drive
// the file dialogs.
// A dialog has finished showing once its thread serves a sent message again: that happens in the
// modal loop, after its creation and initialisation.
inline void WaitUntilServing(HWND dialog)
{
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &result);
}

inline HWND FindDialogWindow()
{
    HWND found = nullptr;
    ::EnumWindows(
        [](HWND wnd, LPARAM data) {
            wchar_t name[16] = {};
            ::GetClassNameW(wnd, name, 16);
            DWORD process = 0;
            ::GetWindowThreadProcessId(wnd, &process);
            if (::IsWindowVisible(wnd) && wcscmp(name, L"#32770") == 0 && process == ::GetCurrentProcessId()) {
                *reinterpret_cast<HWND*>(data) = wnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The classes, ids and texts of a dialog's child windows, for a failure message.
inline std::string DescribeChildren(HWND dialog)
{
    std::string text;
    ::EnumChildWindows(
        dialog,
        [](HWND wnd, LPARAM data) {
            wchar_t name[64] = {}, caption[64] = {};
            ::GetClassNameW(wnd, name, 64);
            ::GetWindowTextW(wnd, caption, 64);
            auto& out = *reinterpret_cast<std::string*>(data);
            out += " [" + std::to_string(::GetDlgCtrlID(wnd)) + " ";
            for (const wchar_t* c = name; *c; ++c)
                out += static_cast<char>(*c < 128 ? *c : '?');
            out += " \"";
            for (const wchar_t* c = caption; *c; ++c)
                out += static_cast<char>(*c < 128 ? *c : '?');
            out += "\"]";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

// Runs driver on the dialog once it shows; the driver ends it. A dialog that does not show, or does
// not go within five seconds of the driver's turn (then cancelled), fails the test.
struct DialogDriver {
    std::thread Thread;
    std::atomic<bool> Found{false};
    std::string Stuck;
    explicit DialogDriver(std::function<void(HWND)> driver)
        : Thread([this, driver] {
              for (int i = 0; i < 500; ++i) {
                  ::Sleep(20);
                  if (HWND dialog = FindDialogWindow()) {
                      WaitUntilServing(dialog);
                      Found = true;
                      driver(dialog);
                      for (int j = 0; j < 250 && ::IsWindow(dialog); ++j)
                          ::Sleep(20);
                      if (::IsWindow(dialog)) {
                          Stuck = DescribeChildren(dialog);
                          ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
                      }
                      return;
                  }
              }
          })
    {
    }
    ~DialogDriver()
    {
        Thread.join();
        EXPECT_TRUE(Found.load()) << "no dialog showed";
        EXPECT_EQ(Stuck, "") << "the dialog did not close";
    }
};

// Lets the messages waiting in this thread's queue run.
inline void Pump() { Application().ProcessMessages(); }

// Pumps messages until the condition holds; false after five seconds.
template <class F> bool WaitFor(F condition)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        Pump();
        if (condition())
            return true;
        if (::GetTickCount() - start > 5000)
            return false;
        ::Sleep(5);
    }
}

// A pixel of a 32-bit top-down bitmap as $BBGGRR.
inline TColor PixelAt(TBitmap& bitmap, int x, int y)
{
    const uint32_t p = static_cast<const uint32_t*>(bitmap.ScanLine(y))[x];
    return static_cast<TColor>(((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF));
}
