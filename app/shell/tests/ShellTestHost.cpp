// The recording main window of the hand-off tests.
#include "ShellTestHost.h"

// Creates a real window whose messages go to the hand-off receiver first and to the default
// procedure if it declines them. The receiver exists before the window and learns its handle last;
// the destructor destroys the window while the members its procedure uses are still alive.
RecordingMainWindow::RecordingMainWindow() : FReceiver(*this, nullptr)
{
    // Registered once per process, since a second registration of the same class name would fail.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = reinterpret_cast<const wchar_t*>(MainFormClassName);
        return ::RegisterClassExW(&wc);
    }();
    (void)atom;
    FWindow = ::CreateWindowExW(0, WStr(String(MainFormClassName)), L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), this);
    FReceiver.SetMainWindow(FWindow);
}

RecordingMainWindow::~RecordingMainWindow() { ::DestroyWindow(FWindow); }

LRESULT CALLBACK RecordingMainWindow::WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    // Null for messages that arrive before WM_NCCREATE has stored the pointer.
    auto* self = reinterpret_cast<RecordingMainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && (msg == WM_COPYDATA || (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)))
        self->Arrivals.push_back(msg);
    LRESULT result = 0;
    if (self && self->FReceiver.HandleMessage(msg, wParam, lParam, result))
        return result;
    return ::DefWindowProcW(window, msg, wParam, lParam);
}

void PumpMessages(DWORD milliseconds)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&message);
        const DWORD now = ::GetTickCount();
        // The signed difference stays right when the tick count wraps past zero.
        if (static_cast<LONG>(end - now) <= 0)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
    }
}
