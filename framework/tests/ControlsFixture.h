// Shared fixture of the control tests: a quiet form on screen that the controls are placed on, and
// mouse messages sent as the system sends them.
#pragma once

#include "FormFixture.h"

#include <commctrl.h>
#include <windowsx.h>

#include <string>

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = CreateForm<TQuietForm>(&Application());
        Form->SetBounds(40, 40, 640, 480);
        Form->Show();
    }
    void TearDown() override { Application().FreeComponent(Form); }

    template <class T> T* Place(int left, int top, int width, int height)
    {
        auto* control = Form->Make<T>();
        control->SetBounds(left, top, width, height);
        control->SetParent(Form);
        return control;
    }

    TQuietForm* Form = nullptr;
};

inline LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// A left click at a client point: down and up as the window receives them.
inline void Click(HWND wnd, int x, int y)
{
    ::SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
    ::SendMessageW(wnd, WM_LBUTTONUP, 0, Point(x, y));
}

// The window's text as the window holds it.
inline String WindowText(HWND wnd)
{
    wchar_t buffer[512] = {};
    ::GetWindowTextW(wnd, buffer, 512);
    return FromWStr(buffer);
}

// A prefix followed by a decimal number.
inline String Numbered(const char16_t* prefix, int n) { return String(prefix) + FromWStr(std::to_wstring(n).c_str()); }

inline bool HasStyle(HWND wnd, LONG style) { return (::GetWindowLongW(wnd, GWL_STYLE) & style) == style; }
