// TClipbrdNotifier: the viewer-chain window and its messages.
#include "ClipbrdNotifier.h"

#include "base/Exception.h"
#include "framework/Application.h"

#include <exception>

// Turns messages of the clipboard viewer chain into calls of a handler. SetActive and
// SetOnClipboardChange store their value and call UpdateChain, which compares the wanted state
// with FInChain and joins or leaves the chain on a difference. WindowProc finds the object through
// the window's user data and gives both chain messages to Handle, which reports a change and keeps
// the message going to FNextViewer. The window is made at the first join and lives until the
// destructor.
TClipbrdNotifier::TClipbrdNotifier(TComponent* owner) : TComponent(owner) {}

void TClipbrdNotifier::MakeWindow()
{
    // The static is initialised once, so all notifiers share one registration of the class.
    static const ATOM windowClass = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VeskClipbrdNotifier";
        return ::RegisterClassExW(&wc);
    }();
    (void)windowClass;
    // A hidden top-level window: the viewer chain takes no message-only windows.
    FWindow = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"VeskClipbrdNotifier", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                ::GetModuleHandleW(nullptr), this);
    if (!FWindow)
        throw Exception(u"The clipboard notifier's window cannot be created");
    ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TClipbrdNotifier::~TClipbrdNotifier()
{
    // Leaves the chain while the window still exists, since ChangeClipboardChain needs its handle.
    SetActive(false);
    // The user data is cleared before DestroyWindow, so messages sent during destruction no longer
    // reach this object.
    if (!FWindow)
        return;
    ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, 0);
    ::DestroyWindow(FWindow);
}

void TClipbrdNotifier::SetActive(bool value)
{
    // Joining the chain always sends one WM_DRAWCLIPBOARD; it reports no change.
    FSkipNext = !FActive && value;
    FActive = value;
    UpdateChain();
}

void TClipbrdNotifier::SetOnClipboardChange(TNotifyEvent handler)
{
    FOnClipboardChange = std::move(handler);
    UpdateChain();
}

void TClipbrdNotifier::Change()
{
    if (FOnClipboardChange)
        FOnClipboardChange(*this);
}

void TClipbrdNotifier::UpdateChain()
{
    const bool wanted = FActive && FOnClipboardChange != nullptr;
    if (wanted == FInChain)
        return;
    // Comes before FInChain is set: if MakeWindow throws, the notifier still counts as outside the
    // chain and a later call tries again.
    if (wanted && !FWindow)
        MakeWindow();
    FInChain = wanted;
    if (wanted)
        FNextViewer = ::SetClipboardViewer(FWindow);
    else
        ::ChangeClipboardChain(FWindow, FNextViewer);
}

LRESULT CALLBACK TClipbrdNotifier::WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Null until MakeWindow has stored the pointer, so messages sent during creation go to
    // DefWindowProcW.
    auto* self = reinterpret_cast<TClipbrdNotifier*>(::GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (self && (msg == WM_DRAWCLIPBOARD || msg == WM_CHANGECBCHAIN))
        return self->Handle(msg, wParam, lParam);
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT TClipbrdNotifier::Handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A failing handler is reported; the chain still gets the message.
    try {
        if (msg == WM_DRAWCLIPBOARD) {
            if (FSkipNext)
                FSkipNext = false;
            else
                Change();
        }
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    if (msg == WM_DRAWCLIPBOARD) {
        if (FNextViewer)
            ::SendMessageW(FNextViewer, msg, wParam, lParam);
    } else if (reinterpret_cast<HWND>(wParam) == FNextViewer) {
        // wParam is the window leaving the chain and lParam the one after it. When our neighbour
        // leaves, the link is moved past it; any other removal is passed on.
        FNextViewer = reinterpret_cast<HWND>(lParam);
    } else if (FNextViewer) {
        ::SendMessageW(FNextViewer, msg, wParam, lParam);
    }
    return 0;
}
