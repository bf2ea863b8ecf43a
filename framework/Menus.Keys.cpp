// Typed letters in the menus the class library draws: an accelerator that one item of the open menu has
// runs that item; one that several items share moves the highlight to the next of them, as Windows'
// own menus do. The system runs the first item with the letter, so the menu loops' letters pass a
// message filter first.
#include "MenuDrawing.h"
#include "OpenMenus.h"

#include "Menus.h"
#include "StdControl.h"

#include <algorithm>

std::vector<TOpenMenu> OpenMenus()
{
    std::vector<TOpenMenu> menus;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND wnd, LPARAM lParam) -> BOOL {
            wchar_t name[16]{};
            ::GetClassNameW(wnd, name, 16);
            if (::IsWindowVisible(wnd) && wcscmp(name, L"#32768") == 0) {
                TOpenMenu open;
                open.Menu = reinterpret_cast<HMENU>(::SendMessageW(wnd, MN_GETHMENU, 0, 0));
                const int count = open.Menu ? ::GetMenuItemCount(open.Menu) : 0;
                for (int i = 0; i < count; ++i) {
                    MENUITEMINFOW info{};
                    info.cbSize = sizeof info;
                    info.fMask = MIIM_STATE | MIIM_SUBMENU;
                    if (::GetMenuItemInfoW(open.Menu, static_cast<UINT>(i), TRUE, &info) && (info.fState & MFS_HILITE)) {
                        if (!(info.fState & MFS_DISABLED))
                            open.SelectedSubmenu = info.hSubMenu;
                        break;
                    }
                }
                reinterpret_cast<std::vector<TOpenMenu>*>(lParam)->push_back(open);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&menus));
    return menus;
}

HMENU InnermostOpenMenu(const std::vector<TOpenMenu>& menus) noexcept
{
    for (const TOpenMenu& menu : menus) {
        const bool opensAnother = menu.SelectedSubmenu &&
                                  std::any_of(menus.begin(), menus.end(),
                                              [&](const TOpenMenu& other) { return other.Menu == menu.SelectedSubmenu; });
        if (!opensAnother)
            return menu.Menu;
    }
    return nullptr;
}

namespace {

struct TShownItem {
    TMenuItem* Item = nullptr; // null for the system's own entries
    bool Line = false;
    bool Enabled = false;
    bool Highlighted = false;
};

std::vector<TShownItem> ShownItems(HMENU menu)
{
    std::vector<TShownItem> items;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA | MIIM_ID | MIIM_STATE | MIIM_FTYPE;
        TShownItem shown;
        if (::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) {
            shown.Item = OwnMenuItem(info.wID, info.dwItemData);
            shown.Line = (info.fType & MFT_SEPARATOR) != 0;
            shown.Enabled = !(info.fState & MFS_DISABLED);
            shown.Highlighted = (info.fState & MFS_HILITE) != 0;
        }
        items.push_back(shown);
    }
    return items;
}

// The positions of the items whose accelerator the key is, enabled or not (an arrow key reaches a
// disabled item too).
std::vector<int> AccelPositions(const std::vector<TShownItem>& items, char16_t key)
{
    std::vector<int> positions;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].Item && !items[i].Line && IsAccel(key, items[i].Item->Caption()))
            positions.push_back(static_cast<int>(i));
    return positions;
}

int HighlightedPosition(const std::vector<TShownItem>& items)
{
    const auto lit = std::find_if(items.begin(), items.end(), [](const TShownItem& i) { return i.Highlighted; });
    return lit == items.end() ? -1 : static_cast<int>(lit - items.begin());
}

// Of several items with the key, the one after the highlighted item, else the first.
int NextOf(const std::vector<int>& positions, int highlighted)
{
    const auto next = std::find_if(positions.begin(), positions.end(), [&](int i) { return i > highlighted; });
    return next != positions.end() ? *next : positions.front();
}

// How many presses of Down take the highlight from one position (-1: none) to another: Down goes to
// the next entry that is no line, from the last one back to the first, and from none to the first.
int DownPresses(const std::vector<TShownItem>& items, int from, int to)
{
    const int count = static_cast<int>(items.size());
    int at = from, presses = 0;
    while (at != to && presses <= count) {
        int next = -1;
        for (int i = at + 1; at >= 0 && i < count && next < 0; ++i)
            if (!items[static_cast<size_t>(i)].Line)
                next = i;
        for (int i = 0; i < count && next < 0; ++i)
            if (!items[static_cast<size_t>(i)].Line)
                next = i;
        if (next < 0)
            return -1;
        at = next;
        ++presses;
    }
    return at == to ? presses : -1;
}

// A letter typed in the open menu that several of our items share: the highlight moves by the menu's own
// Down key, which the loop takes before the next key typed. True when the letter was taken.
bool MoveToSharedAccel(char16_t key)
{
    const HMENU menu = InnermostOpenMenu(OpenMenus());
    if (!menu || !TMenuItem::FromHandle(menu))
        return false;
    const std::vector<TShownItem> items = ShownItems(menu);
    const std::vector<int> positions = AccelPositions(items, key);
    if (positions.size() < 2)
        return false; // none: the system sounds the beep; one: the system runs it
    const int highlighted = HighlightedPosition(items);
    const int presses = DownPresses(items, highlighted, NextOf(positions, highlighted));
    for (int i = 0; i < presses; ++i)
        ::PostMessageW(PopupListWindow(), WM_KEYDOWN, VK_DOWN, 0);
    return true;
}

LRESULT CALLBACK MenuKeyFilterProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_MENU) {
        const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
        // Space, Enter and the control characters are the menu's own.
        if ((msg.message == WM_CHAR || msg.message == WM_SYSCHAR) && msg.wParam > u' ') {
            try {
                if (MoveToSharedAccel(static_cast<char16_t>(msg.wParam)))
                    return 1;
            } catch (...) {
                // Nothing may cross the hook; the menu handles the letter itself.
            }
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

void WatchMenuKeys()
{
    // Once for the thread: the filter is asked only inside the system's modal loops, and it lives as long
    // as the thread does.
    thread_local const HHOOK hook = ::SetWindowsHookExW(WH_MSGFILTER, MenuKeyFilterProc, nullptr, ::GetCurrentThreadId());
    (void)hook;
}

LRESULT DispatchMenuChar(char16_t key, HMENU menu)
{
    if (!menu || !TMenuItem::FromHandle(menu))
        return 0;
    const std::vector<TShownItem> items = ShownItems(menu);
    const std::vector<int> positions = AccelPositions(items, key);
    if (positions.empty())
        return 0;
    if (positions.size() == 1 && items[static_cast<size_t>(positions.front())].Enabled)
        return MAKELRESULT(positions.front(), MNC_EXECUTE);
    return MAKELRESULT(NextOf(positions, HighlightedPosition(items)), MNC_SELECT);
}
