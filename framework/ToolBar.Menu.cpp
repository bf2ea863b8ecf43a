// TToolBar as a menu bar: the drop-down menus of its menu buttons opened by a press, followed from
// one button to the next with the mouse and the arrow keys, Alt+letter and the keyboard menu mode.
#include "ToolBar.h"

#include "Menus.h"
#include "OpenMenus.h"

#include <windowsx.h>

#include <vector>

namespace {

// The bar whose menus are being tracked (menus are modal: one at a time on the UI thread).
TToolBar* TrackingBar = nullptr;

// Whether Right would open a sub-menu: the innermost open menu's selected item has one.
bool RightOpensSubmenu(const std::vector<TOpenMenu>& menus)
{
    const HMENU innermost = InnermostOpenMenu(menus);
    for (const TOpenMenu& menu : menus)
        if (menu.Menu == innermost)
            return menu.SelectedSubmenu != nullptr;
    return false;
}

} // namespace

bool TToolBar::IsMenuButton(const TToolButton& button) const noexcept
{
    return button.FToolBar == this && button.FStyle == TToolButtonStyle::tbsButton && button.DropdownMenu &&
           button.FVisible && button.FEnabled && (!MenuButtonAvailable || MenuButtonAvailable(button));
}

TToolButton* TToolBar::NeighbourMenuButton(const TToolButton* from, int step) const noexcept
{
    const int count = ButtonCount();
    if (count == 0)
        return nullptr;
    int start = -1;
    for (int i = 0; i < count; ++i)
        if (FButtons[static_cast<size_t>(i)] == from)
            start = i;
    if (start < 0)
        start = step > 0 ? count - 1 : 0; // without a start: the first (or last) menu button
    for (int n = 1; n <= count; ++n) {
        TToolButton* button = FButtons[static_cast<size_t>(((start + step * n) % count + count) % count)];
        if (IsMenuButton(*button))
            return button;
    }
    return nullptr;
}

TToolButton* TToolBar::MenuButtonOfAccel(char16_t key) const noexcept
{
    for (TToolButton* button : FButtons)
        if (IsMenuButton(*button) && IsAccel(key, button->Caption()))
            return button;
    return nullptr;
}

TToolButton* TToolBar::MenuButtonAt(POINT screenPoint)
{
    if (!HandleAllocated() || !::IsWindowVisible(Handle()))
        return nullptr;
    POINT p = screenPoint;
    ::ScreenToClient(Handle(), &p);
    RECT client{};
    ::GetClientRect(Handle(), &client);
    if (!::PtInRect(&client, p))
        return nullptr;
    const int index = HitTest(p.x, p.y);
    TToolButton* button = index >= 0 ? FButtons[static_cast<size_t>(index)] : nullptr;
    return button && IsMenuButton(*button) ? button : nullptr;
}

void TToolBar::SetHotMenuButton(TToolButton* button)
{
    FMenuButton = button;
    if (HandleAllocated())
        ::SendMessageW(Handle(), TB_SETHOTITEM, static_cast<WPARAM>(button ? button->Index() : -1), 0);
}

void TToolBar::TrackMenu(TToolButton& button, bool byKeyboard)
{
    if (TToolButton* back = RunMenus(&button, byKeyboard))
        MenuModeLoop(back);
}

bool TToolBar::EnterMenuMode()
{
    TToolButton* first = NeighbourMenuButton(nullptr, 1);
    if (!first)
        return false;
    MenuModeLoop(first);
    return true;
}

// Opens one menu after the other while the user moves between them; the button whose menu was
// closed with Esc when the user went back to the bar, else null.
TToolButton* TToolBar::RunMenus(TToolButton* button, bool byKeyboard)
{
    struct THook {
        HHOOK Hook;
        TToolBar* Previous;
        ~THook()
        {
            if (Hook)
                ::UnhookWindowsHookEx(Hook);
            TrackingBar = Previous;
        }
    } hook{::SetWindowsHookExW(WH_MSGFILTER, MenuFilterProc, nullptr, ::GetCurrentThreadId()), TrackingBar};
    TrackingBar = this;
    TToolButton* escaped = nullptr;
    while (button && IsMenuButton(*button)) {
        // Only the open menu's button is lit, whichever the mouse passed over before.
        SetHotMenuButton(button);
        FNextMenuButton = nullptr;
        FMenuEscaped = false;
        button->DropdownMenu->SelectFirstItem = byKeyboard;
        DropDown(*button);
        if (FMenuEscaped) {
            escaped = button;
            break;
        }
        button = FNextMenuButton;
        byKeyboard = FNextByKeyboard;
    }
    FMenuButton = nullptr;
    return escaped;
}

void TToolBar::MenuModeLoop(TToolButton* hot)
{
    const HWND root = ::GetAncestor(Handle(), GA_ROOT);
    while (hot && IsMenuButton(*hot) && ::GetActiveWindow() == root && ::IsWindowVisible(Handle())) {
        SetHotMenuButton(hot);
        MSG msg{};
        if (::GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TToolButton* open = nullptr;
        switch (msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_LEFT:
            case VK_RIGHT: hot = NeighbourMenuButton(hot, msg.wParam == VK_LEFT ? -1 : 1); break;
            case VK_DOWN:
            case VK_UP:
            case VK_RETURN: open = hot; break;
            case VK_ESCAPE:
            case VK_MENU:
            case VK_F10: hot = nullptr; break;
            default:
                // Letters come back as characters and choose a menu by its accelerator.
                ::TranslateMessage(&msg);
                break;
            }
            break;
        case WM_CHAR:
        case WM_SYSCHAR: open = MenuButtonOfAccel(static_cast<char16_t>(msg.wParam)); break;
        case WM_KEYUP:
        case WM_SYSKEYUP: break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
            // A click ends the mode and then does what it does (on a menu button: opens its menu).
            SetHotMenuButton(nullptr);
            ::DispatchMessageW(&msg);
            return;
        default:
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            break;
        }
        if (open)
            hot = RunMenus(open, true);
    }
    SetHotMenuButton(nullptr);
}

LRESULT CALLBACK TToolBar::MenuFilterProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_MENU && TrackingBar) {
        try {
            if (TrackingBar->FilterMenuMessage(*reinterpret_cast<const MSG*>(lParam)))
                return 1;
        } catch (...) {
            // Nothing may cross the hook; the menu handles the message itself.
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A message the open menu is about to handle; true when the bar took it.
bool TToolBar::FilterMenuMessage(const MSG& msg)
{
    const auto switchTo = [this](TToolButton* button, bool byKeyboard) {
        FNextMenuButton = button;
        FNextByKeyboard = byKeyboard;
        ::EndMenu();
    };
    switch (msg.message) {
    case WM_MOUSEMOVE:
        if (TToolButton* button = MenuButtonAt(msg.pt); button && button != FMenuButton)
            switchTo(button, false);
        return false;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A press meant for the bar itself carries its point; the menu's own carry the cursor's.
        POINT p = msg.pt;
        if (msg.hwnd == Handle()) {
            p = {GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            ::ClientToScreen(Handle(), &p);
        }
        TToolButton* button = MenuButtonAt(p);
        if (!button || !FMenuButton)
            return false;
        // The open menu's own button closes it (and does not open it again); another one opens its.
        switchTo(button == FMenuButton ? nullptr : button, false);
        return true;
    }
    case WM_KEYDOWN: {
        if (msg.wParam != VK_LEFT && msg.wParam != VK_RIGHT && msg.wParam != VK_ESCAPE)
            return false;
        const std::vector<TOpenMenu> menus = OpenMenus();
        if (msg.wParam == VK_ESCAPE) {
            // Esc in the menu itself (not in one of its sub-menus) goes back to the bar.
            FMenuEscaped = menus.size() <= 1;
            return false;
        }
        const bool left = msg.wParam == VK_LEFT;
        if (left ? menus.size() > 1 : RightOpensSubmenu(menus))
            return false;
        if (TToolButton* next = NeighbourMenuButton(FMenuButton, left ? -1 : 1); next && next != FMenuButton) {
            switchTo(next, true);
            return true;
        }
        return false;
    }
    default: return false;
    }
}

bool TToolBar::MenuWndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_ENTERMENUBAR:
        if (!NeighbourMenuButton(nullptr, 1))
            return false;
        // Once the Alt key's own message is done.
        ::PostMessageW(Handle(), CM_TRACKMENU, static_cast<WPARAM>(-1), 1);
        message.Result = 1;
        return true;
    case CM_TRACKMENU: {
        message.Result = 0;
        const int index = static_cast<int>(message.WParam);
        if (index == -1)
            EnterMenuMode();
        else if (index >= 0 && index < ButtonCount() && IsMenuButton(*Buttons(index)))
            TrackMenu(*Buttons(index), message.LParam != 0);
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // A menu opens as the button is pressed, as a menu bar's do.
        POINT p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        ::ClientToScreen(Handle(), &p);
        TToolButton* button = MenuButtonAt(p);
        if (!button)
            return false;
        message.Result = 0;
        button->Click();
        return true;
    }
    default: return false;
    }
}

bool TToolBar::DialogChar(char16_t key)
{
    // Alt+letter: the menu opens once the key's own message is done.
    TToolButton* button = MenuButtonOfAccel(key);
    if (!button)
        return false;
    ::PostMessageW(Handle(), CM_TRACKMENU, static_cast<WPARAM>(button->Index()), 1);
    return true;
}
