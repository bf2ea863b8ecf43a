// UiQueue.cpp: work posted to the UI thread through a message-only window.
#include "webview/UiQueue.h"

#include <stdexcept>

namespace webview {

namespace {

constexpr UINT kRunPosted = WM_APP + 1;
constexpr UINT_PTR kTickTimer = 1;
// A modal loop that ends (a dialog closed by a message another thread sent) takes the next message from
// the queue and drops it, which may be the one that was to run the posted work; as a message is posted
// only when the queue was empty, the work would wait for ever. This timer runs such work. Timer
// messages come again, so one dropped the same way is not lost.
constexpr UINT_PTR kCatchUpTimer = 2;
constexpr UINT kCatchUpInterval = 250; // milliseconds
constexpr wchar_t kClassName[] = L"VeskWebViewQueue";

HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

} // namespace

UiQueue::UiQueue()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &UiQueue::WindowProc;
    windowClass.hInstance = ThisModule();
    windowClass.lpszClassName = kClassName;
    ::RegisterClassW(&windowClass); // fails harmlessly when already registered
    FWindow = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance, this);
    if (!FWindow)
        throw std::runtime_error("CreateWindowExW failed");
    FShared->Window = FWindow;
    ::SetTimer(FWindow, kCatchUpTimer, kCatchUpInterval, nullptr);
}

UiQueue::~UiQueue()
{
    {
        std::lock_guard lock(FShared->Lock);
        FShared->Window = nullptr;
        FWork.clear();
    }
    ::DestroyWindow(FWindow);
}

void UiQueue::Post(std::function<void()> work)
{
    std::lock_guard lock(FShared->Lock);
    if (!FShared->Window)
        return;
    const bool wasEmpty = FWork.empty();
    FWork.push_back(std::move(work));
    if (wasEmpty)
        ::PostMessageW(FShared->Window, kRunPosted, 0, 0);
}

void UiQueue::StartTicks(unsigned interval, std::function<void()> tick)
{
    FTick = std::move(tick);
    ::SetTimer(FWindow, kTickTimer, interval, nullptr);
}

void UiQueue::StopTicks()
{
    ::KillTimer(FWindow, kTickTimer);
    FTick = nullptr;
}

void UiQueue::RunPosted()
{
    // One piece of work per message: work that runs a message loop of its own (a message box in a
    // host-object call) still lets the rest run inside that loop.
    std::function<void()> work;
    {
        std::lock_guard lock(FShared->Lock);
        if (FWork.empty())
            return;
        work = std::move(FWork.front());
        FWork.pop_front();
        if (!FWork.empty())
            ::PostMessageW(FShared->Window, kRunPosted, 0, 0);
    }
    work();
}

LRESULT CALLBACK UiQueue::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<UiQueue*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    try {
        if (self && message == kRunPosted) {
            self->RunPosted();
            return 0;
        }
        if (self && message == WM_TIMER && wParam == kCatchUpTimer) {
            // Posted messages come before timer messages: work still queued now lost its message (or
            // arrived this instant, when running it early keeps the order all the same).
            self->RunPosted();
            return 0;
        }
        if (self && message == WM_TIMER && wParam == kTickTimer) {
            if (self->FTick)
                self->FTick();
            return 0;
        }
    } catch (...) {
        // No exception crosses the window procedure; the work that threw is dropped.
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

} // namespace webview
