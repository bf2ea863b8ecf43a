// Helpers of the controls' window tests: forms shown without a frame or activation (Wine without a
// window manager waits whenever a captioned or active window goes away), standard windows that count
// the messages of interest, and dark mode forced through the recording system services.
#pragma once

#include "FakeSystemApi.h"
#include "ui/controls/DarkMode.h"
#include "ui/framework/Application.h"
#include "ui/framework/Form.h"

#include <gtest/gtest.h>

#include <map>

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

// Lets the messages waiting in this thread's queue run.
inline void Pump() { Application().ProcessMessages(); }
