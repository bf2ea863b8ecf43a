// Real clicks on a shown window and the menus they open, read from inside the menus' own loops: a
// thread timer looks at the menus on the screen and lets the test act on them (read the entries,
// click an entry) until it says it is done; then the menus are closed.
#pragma once

#include "framework/Menus.h"

#include "WindowTestSupport.h"

#include <windows.h>

#include <functional>
#include <vector>

// Mouse input at a screen point: the press and release of a button (twice for a double click).
inline void ClickAt(POINT screen, DWORD down, DWORD up, int clicks = 1)
{
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    std::vector<INPUT> in(static_cast<size_t>(1 + 2 * clicks));
    for (size_t i = 0; i < in.size(); ++i) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dx = static_cast<LONG>((screen.x * 65535 + cx / 2) / (cx - 1));
        in[i].mi.dy = static_cast<LONG>((screen.y * 65535 + cy / 2) / (cy - 1));
        in[i].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | (i == 0 ? 0 : i % 2 ? down : up);
    }
    ::SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}
inline void RightClickAt(POINT screen) { ClickAt(screen, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP); }
inline void LeftClickAt(POINT screen) { ClickAt(screen, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP); }
inline void DoubleClickAt(POINT screen) { ClickAt(screen, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 2); }

// The menus shown by this thread, the one opened last first.
inline std::vector<HMENU> ShownMenus()
{
    std::vector<HMENU> menus;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM lParam) -> BOOL {
            wchar_t name[16]{};
            ::GetClassNameW(wnd, name, 16);
            if (::IsWindowVisible(wnd) && wcscmp(name, L"#32768") == 0)
                if (auto menu = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0)))
                    reinterpret_cast<std::vector<HMENU>*>(lParam)->push_back(menu);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&menus));
    return menus;
}

// What a shown menu lists: each visible entry's caption ("-" for a line).
inline std::vector<String> ShownCaptions(HMENU menu)
{
    std::vector<String> captions;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR) {
            captions.emplace_back(u"-");
            continue;
        }
        const TMenuItem* item = info.hSubMenu ? TMenuItem::FromHandle(info.hSubMenu) : TMenuItem::FromCommand(info.wID);
        captions.push_back(item ? item->Caption() : String(u"?"));
    }
    return captions;
}

// The system's position of one of our items in a shown menu, -1 when it is not there.
inline int ShownPosition(HMENU menu, const TMenuItem* item)
{
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_SUBMENU;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if ((info.hSubMenu ? TMenuItem::FromHandle(info.hSubMenu) : TMenuItem::FromCommand(info.wID)) == item)
            return i;
    }
    return -1;
}

// Sends the input, then calls step with the shown menus every 30 ms while any is shown; once step
// answers true every menu is closed (unless close is off: step chose an entry, which closes them). False
// when the menus did not get there within the pump's time.
struct TMenuDriver {
    std::function<bool(const std::vector<HMENU>& shown)> Step;
    bool Close = true;
    bool Done = false;
    // A menu left waiting for what never comes is closed after about ten seconds of ticks (a pump
    // inside it never gets to its own time-out).
    int Ticks = 0;
    bool GaveUp = false;
};
inline TMenuDriver*& CurrentMenuDriver()
{
    static TMenuDriver* driver = nullptr;
    return driver;
}
inline void CALLBACK MenuDriverTick(HWND, UINT, UINT_PTR, DWORD)
{
    TMenuDriver* driver = CurrentMenuDriver();
    const std::vector<HMENU> shown = ShownMenus();
    if (!driver || shown.empty())
        return;
    // A step may open a menu of its own: the ticks inside that menu's loop come back in here first.
    if (!driver->Done && driver->Step(shown))
        driver->Done = true;
    if (!driver->Done && ++driver->Ticks > 330)
        driver->Done = driver->GaveUp = true;
    if (driver->Done && (driver->Close || driver->GaveUp))
        ::EndMenu(); // again from each menu loop a nested menu returns to
}
template <class Input>
bool DriveMenus(Input input, std::function<bool(const std::vector<HMENU>& shown)> step, bool close = true)
{
    TMenuDriver driver{std::move(step), close};
    CurrentMenuDriver() = &driver;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 30, MenuDriverTick);
    input();
    const bool done = PumpUntil([&] { return driver.Done && ShownMenus().empty(); });
    ::KillTimer(nullptr, timer);
    CurrentMenuDriver() = nullptr;
    return done && !driver.GaveUp;
}

// The centre of a rectangle given in a window's client coordinates, on the screen.
inline POINT ScreenCentre(HWND window, RECT r)
{
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(window, &p);
    return p;
}
