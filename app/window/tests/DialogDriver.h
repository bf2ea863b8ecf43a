// Driving a modal dialog from a timer inside its modal loop: its child windows by class, a button by
// its text, and a driver run once the dialog of a caption shows.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The dialog's child windows of a class, in creation order.
inline std::vector<HWND> Children(HWND dialog, const wchar_t* className)
{
    struct Search {
        const wchar_t* Class;
        std::vector<HWND> Found;
    } search{className, {}};
    ::EnumChildWindows(
        dialog,
        [](HWND wnd, LPARAM data) {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t name[32] = {};
            ::GetClassNameW(wnd, name, 32);
            if (_wcsicmp(name, s.Class) == 0)
                s.Found.push_back(wnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

// A caption as UTF-8, for a failure message.
inline std::string DialogCaptionText(const wchar_t* caption)
{
    const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, caption, -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(bytes > 1 ? bytes - 1 : 0), '\0');
    if (bytes > 1)
        ::WideCharToMultiByte(CP_UTF8, 0, caption, -1, text.data(), bytes, nullptr, nullptr);
    return text;
}

inline HWND Button(HWND dialog, const wchar_t* text)
{
    for (HWND b : Children(dialog, L"Button")) {
        wchar_t caption[64] = {};
        ::GetWindowTextW(b, caption, 64);
        if (wcscmp(caption, text) == 0)
            return b;
    }
    return nullptr;
}

// Runs the driver on the dialog of this caption once its modal loop shows it. A dialog that has not
// shown after a minute (many times what a loaded machine takes) fails the case, naming the caption;
// the driver stops looking then, and a dialog that still comes afterwards is left to the program's
// watchdog (test/CaseWatchdog.h).
inline std::function<void(HWND)> Driver;
inline const wchar_t* DriverCaption = nullptr;
inline DWORD DriverStart = 0;
inline const testing::TestInfo* DriverCase = nullptr;
inline bool Driven = false;
inline void CALLBACK DriverTick(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = ::FindWindowW(nullptr, DriverCaption);
    if (dialog && ::IsWindowVisible(dialog)) {
        ::KillTimer(nullptr, id);
        Driven = true;
        Driver(dialog);
    } else if (::GetTickCount() - DriverStart > 60000) {
        ::KillTimer(nullptr, id);
        // Said only inside the case that waits: a case that went on without the dialog said so itself.
        if (testing::UnitTest::GetInstance()->current_test_info() == DriverCase)
            ADD_FAILURE() << "the dialog \"" << DialogCaptionText(DriverCaption) << "\" did not show within 60 s";
    }
}
inline void DriveNextDialog(const wchar_t* caption, std::function<void(HWND)> driver)
{
    Driver = std::move(driver);
    DriverCaption = caption;
    DriverStart = ::GetTickCount();
    DriverCase = testing::UnitTest::GetInstance()->current_test_info();
    Driven = false;
    ::SetTimer(nullptr, 0, 20, DriverTick);
}
