// Driving a modal dialog from a timer inside its modal loop: its child windows by class, a button by
// its text, and a driver run once the dialog of a caption shows.
#pragma once

#include <windows.h>

#include <functional>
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

// Runs the driver on the dialog of this caption once its modal loop shows it; a dialog that does not
// show within five seconds fails the test (and the modal call then hangs until ctest's timeout).
inline std::function<void(HWND)> Driver;
inline const wchar_t* DriverCaption = nullptr;
inline int Ticks = 0;
inline bool Driven = false;
inline void CALLBACK DriverTick(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND dialog = ::FindWindowW(nullptr, DriverCaption);
    if (dialog && ::IsWindowVisible(dialog)) {
        ::KillTimer(nullptr, id);
        Driven = true;
        Driver(dialog);
    } else if (++Ticks > 250) {
        ::KillTimer(nullptr, id);
    }
}
inline void DriveNextDialog(const wchar_t* caption, std::function<void(HWND)> driver)
{
    Driver = std::move(driver);
    DriverCaption = caption;
    Ticks = 0;
    Driven = false;
    ::SetTimer(nullptr, 0, 20, DriverTick);
}
