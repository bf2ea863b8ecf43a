// TTimer: WM_TIMER of one hidden message-only window, routed to the timer objects by their ids.
#include "Timer.h"

#include "Application.h"
#include "base/Exception.h"

#include <windows.h>

#include <map>

namespace {

std::map<uintptr_t, TTimer*>& Timers()
{
    // Never destroyed: timers owned by forms that the application frees at exit still leave it.
    static auto& timers = *new std::map<uintptr_t, TTimer*>;
    return timers;
}

uintptr_t NextTimerId()
{
    static uintptr_t next = 0;
    return ++next;
}

LRESULT CALLBACK TimerWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) {
        auto it = Timers().find(static_cast<uintptr_t>(wParam));
        if (it != Timers().end()) {
            TComponent::THandlingScope scope(it->second);
            try {
                it->second->Fire();
            } catch (...) {
                Application().HandleException(std::current_exception());
            }
        }
        return 0;
    }
    return ::DefWindowProcW(wnd, msg, wParam, lParam);
}

HWND TimerWindow()
{
    static HWND window = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = TimerWindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VeskTimerWindow";
        ::RegisterClassExW(&wc);
        HWND wnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     wc.hInstance, nullptr);
        if (!wnd)
            throw Exception(u"The timer window cannot be created");
        return wnd;
    }();
    return window;
}

} // namespace

TTimer::TTimer(TComponent* owner, bool enabled) : TComponent(owner), FEnabled(enabled) { UpdateTimer(); }

TTimer::~TTimer()
{
    FEnabled = false;
    UpdateTimer();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled != FEnabled) {
        FEnabled = enabled;
        UpdateTimer();
    }
}

void TTimer::SetInterval(unsigned milliseconds)
{
    if (milliseconds != FInterval) {
        FInterval = milliseconds;
        UpdateTimer();
    }
}

void TTimer::UpdateTimer()
{
    if (FId) {
        ::KillTimer(TimerWindow(), FId);
        Timers().erase(FId);
        FId = 0;
    }
    // The timer runs while enabled even without a handler, so a handler set later is called.
    if (FEnabled && FInterval > 0) {
        FId = NextTimerId();
        Timers()[FId] = this;
        ::SetTimer(TimerWindow(), FId, FInterval, nullptr);
    }
}

void TTimer::Fire()
{
    if (FEnabled && OnTimer)
        OnTimer(*this);
}
