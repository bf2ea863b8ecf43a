// Drives a modal dialog under Wine: a timer finds the dialog by caption once its modal loop shows it
// and runs the test's steps there; real keys and mouse clicks go through the system's input queue.
#pragma once

#include "framework/Application.h"
#include "framework/WinControl.h"
#include "test/MouseInput.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace dialogdriver {

inline std::function<void(HWND)>& Steps()
{
    static std::function<void(HWND)> steps;
    return steps;
}
inline std::wstring& Caption()
{
    static std::wstring caption;
    return caption;
}
inline DWORD& Start()
{
    static DWORD start = 0;
    return start;
}
inline const testing::TestInfo*& Case()
{
    static const testing::TestInfo* info = nullptr;
    return info;
}
inline bool& Driven()
{
    static bool driven = false;
    return driven;
}

inline std::string CaptionText()
{
    const std::wstring& caption = Caption();
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, caption.c_str(), static_cast<int>(caption.size()), nullptr, 0,
                                            nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, caption.c_str(), static_cast<int>(caption.size()), text.data(), bytes,
                              nullptr, nullptr);
    return text;
}

inline void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = ::FindWindowW(nullptr, Caption().c_str());
    if (dialog && ::IsWindowVisible(dialog)) {
        ::KillTimer(nullptr, id);
        Driven() = true;
        auto steps = std::move(Steps());
        steps(dialog);
    } else if (::GetTickCount() - Start() > 60000) {
        // Many times what a loaded machine takes; a dialog that still comes afterwards is left to the
        // program's watchdog (test/CaseWatchdog.h).
        ::KillTimer(nullptr, id);
        // Said only inside the case that waits: a case that went on without the dialog said so itself.
        if (testing::UnitTest::GetInstance()->current_test_info() == Case())
            ADD_FAILURE() << "the dialog \"" << CaptionText() << "\" did not show within 60 s";
    }
}

} // namespace dialogdriver

// Runs steps on the dialog of that caption as soon as it shows; DialogDriven() tells whether it did. A
// dialog that has not shown after a minute fails the case, naming the caption.
inline void DriveDialog(const wchar_t* caption, std::function<void(HWND)> steps)
{
    dialogdriver::Steps() = std::move(steps);
    dialogdriver::Caption() = caption;
    dialogdriver::Start() = ::GetTickCount();
    dialogdriver::Case() = testing::UnitTest::GetInstance()->current_test_info();
    dialogdriver::Driven() = false;
    ::SetTimer(nullptr, 0, 20, dialogdriver::Tick);
}
inline bool DialogDriven() { return dialogdriver::Driven(); }

// The object of a dialog's window.
template <class T> T* DialogObject(HWND dialog) { return dynamic_cast<T*>(TWinControl::FromHandle(dialog)); }

inline void PumpMessages(int rounds = 30)
{
    for (int i = 0; i < rounds; ++i) {
        Application().ProcessMessages();
        ::Sleep(5);
    }
}

inline void PressKeyStrokes(std::initializer_list<std::pair<WORD, bool>> strokes)
{
    std::vector<INPUT> inputs;
    for (const auto& [key, down] : strokes) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    PumpMessages();
}

// A left click at a point of the window's client area, with the system's pointer.
inline void ClickClient(HWND wnd, POINT client)
{
    ::ClientToScreen(wnd, &client);
    SendMouseInput(client);
    PumpMessages(5);
    // Down and up together: a control may follow the button in a loop of its own until it goes up.
    SendMouseInput(client, MOUSEEVENTF_LEFTDOWN);
    SendMouseInput(client, MOUSEEVENTF_LEFTUP);
    PumpMessages();
}
