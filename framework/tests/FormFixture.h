// Shared helpers of the application-level tests: borderless forms shown without activation (Wine
// without a window manager waits two seconds whenever a captioned or active window goes away), a
// probe control that counts the keys it receives, and keys posted through the message loop.
#pragma once

#include "framework/Application.h"
#include "framework/CustomControl.h"
#include "framework/Form.h"

#include <gtest/gtest.h>

#include <initializer_list>

struct TQuietForm : TForm {
    using TForm::TForm;
    void CreateParams(TCreateParams& params) override
    {
        TForm::CreateParams(params);
        if (!Parent()) {
            params.Style = (params.Style & ~(WS_VISIBLE | WS_OVERLAPPEDWINDOW)) | WS_POPUP;
            params.WinClassName = u"VeskTestQuietForm";
        }
    }
    void CreateHandle() override
    {
        TForm::CreateHandle();
        if (Visible() && !Parent())
            ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }
};

struct TKeyProbe : TCustomControl {
    explicit TKeyProbe(TComponent* owner) : TCustomControl(owner)
    {
        SetBounds(0, 0, 50, 20);
        SetTabStop(true);
    }
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN)
            Keys.push_back(static_cast<WORD>(message.WParam));
        if (message.Msg == WM_CHAR)
            Chars.push_back(static_cast<char16_t>(message.WParam));
        if (message.Msg == WM_GETDLGCODE && WantsAll) {
            message.Result = DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS;
            return;
        }
        TCustomControl::WndProc(message);
    }
    std::vector<WORD> Keys;
    std::vector<char16_t> Chars;
    bool WantsAll = false;
};

// Sets which keys the thread's keyboard state holds down (posted key messages carry no modifiers).
inline void HoldKeys(std::initializer_list<int> keys)
{
    BYTE state[256] = {};
    for (int k : keys)
        state[k] = 0x80;
    ::SetKeyboardState(state);
}

// Posts a key press (down, and its character when it has one) to a window and lets the loop run it.
inline void PressKey(HWND wnd, WORD key, bool alt = false)
{
    const UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    const LPARAM data = 1 | (static_cast<LPARAM>(::MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16) | (alt ? (1 << 29) : 0);
    ::PostMessageW(wnd, down, key, data);
    Application().ProcessMessages();
}
