// TTrayIcon: Shell_NotifyIconW with a hidden window of its own for the callbacks.
#include "TrayIcon.h"

#include "Application.h"
#include "base/Exception.h"

#include <shellapi.h>

#include <algorithm>

namespace {

UINT TaskbarCreated()
{
    // The number is known only at run time; registering the same string gives every program the
    // same one, so it matches what the taskbar broadcasts.
    static const UINT message = ::RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

} // namespace

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner) {}

HWND TTrayIcon::Handle()
{
    // Made when first needed: most runs never show the icon, and a top-level window costs the start.
    if (FWindow)
        return FWindow;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VeskTrayIcon";
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A second TTrayIcon finds the class already registered.
    if (!::GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing))
        ::RegisterClassExW(&wc);
    // A top-level window (not message-only) so that it hears the broadcast TaskbarCreated.
    FWindow = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                wc.hInstance, nullptr);
    if (!FWindow)
        throw Exception(u"The tray icon window cannot be created");
    ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return FWindow;
}

TTrayIcon::~TTrayIcon()
{
    // The icon goes before its window, whose handle identifies it to the shell. FAdded implies
    // that Notify has already made the window, so none is created here.
    if (FAdded)
        Notify(NIM_DELETE);
    if (FWindow)
        ::DestroyWindow(FWindow);
}

bool TTrayIcon::Notify(DWORD message)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = Handle();
    // The shell knows an icon by window and identifier; each object has its own window, so a fixed
    // identifier is enough.
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = CallbackMessage;
    data.hIcon = FIcon ? FIcon : ::LoadIconW(nullptr, IDI_APPLICATION);
    // One element of szTip is left for the terminator, which the zeroed structure supplies: of a
    // 200-character hint 127 are copied and the last element stays 0.
    const size_t n = std::min<size_t>(FHint.size(), std::size(data.szTip) - 1);
    FHint.copy(reinterpret_cast<char16_t*>(data.szTip), n);
    return ::Shell_NotifyIconW(message, &data) != FALSE;
}

void TTrayIcon::SetIcon(HICON icon)
{
    FIcon = icon;
    if (FAdded)
        Notify(NIM_MODIFY);
}

void TTrayIcon::SetHint(const String& hint)
{
    FHint = hint;
    if (FAdded)
        Notify(NIM_MODIFY);
}

void TTrayIcon::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    // FVisible is what the caller wants, FAdded whether the shell took the icon. If the add fails,
    // FVisible stays true and WindowProc adds the icon when the taskbar is created.
    FVisible = visible;
    if (visible)
        FAdded = Notify(NIM_ADD);
    else if (FAdded) {
        Notify(NIM_DELETE);
        FAdded = false;
    }
}

void TTrayIcon::MouseMessage(UINT message)
{
    // The callback brings only the mouse message, so the position is asked for here.
    POINT p{};
    ::GetCursorPos(&p);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (OnMouseDown)
            OnMouseDown(*this,
                        message == WM_LBUTTONDOWN   ? TMouseButton::mbLeft
                        : message == WM_RBUTTONDOWN ? TMouseButton::mbRight
                                                    : TMouseButton::mbMiddle,
                        p.x, p.y);
        break;
    // A double click arrives as down, up, double click, up: OnClick and OnMouseUp fire twice for
    // the left button, OnMouseDown once.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
        const TMouseButton button = message == WM_LBUTTONUP   ? TMouseButton::mbLeft
                                    : message == WM_RBUTTONUP ? TMouseButton::mbRight
                                                              : TMouseButton::mbMiddle;
        if (button == TMouseButton::mbLeft && OnClick)
            OnClick(*this);
        if (OnMouseUp)
            OnMouseUp(*this, button, p.x, p.y);
        break;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (OnDblClick)
            OnDblClick(*this);
        break;
    default: break;
    }
}

LRESULT CALLBACK TTrayIcon::WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until Handle() has stored the pointer, so the messages sent during CreateWindowExW get
    // the default answer below.
    auto* self = reinterpret_cast<TTrayIcon*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self) {
        // No exception may leave a window procedure through the system code that called it.
        try {
            if (msg == CallbackMessage) {
                self->MouseMessage(static_cast<UINT>(lParam));
                return 0;
            }
            // Explorer started again: the icon is added anew.
            if (msg == TaskbarCreated() && self->FVisible) {
                self->FAdded = self->Notify(NIM_ADD);
                return 0;
            }
        } catch (...) {
            Application().HandleException(std::current_exception());
            return 0;
        }
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}
