// UiQueue.h: runs work on the thread that created it (the UI thread), posted from any thread, through a
// message-only window; and a repeating tick for bounded waits.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace webview {

class UiQueue {
public:
    UiQueue();
    ~UiQueue();
    UiQueue(const UiQueue&) = delete;
    UiQueue& operator=(const UiQueue&) = delete;

    // Safe from any thread; work posted after the queue is gone is dropped.
    void Post(std::function<void()> work);
    // Calls tick on the UI thread every interval milliseconds until StopTicks.
    void StartTicks(unsigned interval, std::function<void()> tick);
    void StopTicks();
    HWND Handle() const { return FWindow; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RunPosted();

    struct Shared {
        std::mutex Lock;
        HWND Window = nullptr; // cleared when the queue goes
    };
    std::shared_ptr<Shared> FShared = std::make_shared<Shared>();
    std::deque<std::function<void()>> FWork; // guarded by FShared->Lock
    std::function<void()> FTick;
    HWND FWindow = nullptr;
};

} // namespace webview
