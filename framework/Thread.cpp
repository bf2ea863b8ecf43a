// TThread: Win32 threads and the queue of calls they hand to the UI thread.
#include "Thread.h"

#include "Application.h"
#include "base/Exception.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace {

// Static initialisation runs on the thread that starts the program: the UI thread.
const DWORD UIThreadId = ::GetCurrentThreadId();

struct SyncRequest {
    TThread* Thread;
    std::function<void()> Function;
    TKernelHandle Done; // set for Synchronize, which waits for it
    std::exception_ptr Error;
};

std::mutex& SyncLock()
{
    static std::mutex lock;
    return lock;
}

std::deque<std::shared_ptr<SyncRequest>>& SyncQueue()
{
    static std::deque<std::shared_ptr<SyncRequest>> queue;
    return queue;
}

// Set whenever a request is queued, so WaitFor on the UI thread wakes up to serve it.
HANDLE SyncEvent()
{
    static HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

// Read by any thread that posts a call.
std::atomic<HWND> SyncWindow = nullptr;

void Post(std::shared_ptr<SyncRequest> request)
{
    {
        std::lock_guard<std::mutex> guard(SyncLock());
        SyncQueue().push_back(std::move(request));
    }
    ::SetEvent(SyncEvent());
    // The UI thread may be asleep in its message loop: a message wakes it, and its window serves the
    // call also inside modal loops. Without the window, a thread message at least wakes the main loop,
    // whose idle time serves the call.
    if (const HWND window = SyncWindow.load())
        ::PostMessageW(window, CM_SYNCHRONIZE, 0, 0);
    else
        ::PostThreadMessageW(UIThreadId, WM_NULL, 0, 0);
}

int PriorityValue(TThreadPriority priority)
{
    switch (priority) {
    case TThreadPriority::tpIdle: return THREAD_PRIORITY_IDLE;
    case TThreadPriority::tpLowest: return THREAD_PRIORITY_LOWEST;
    case TThreadPriority::tpLower: return THREAD_PRIORITY_BELOW_NORMAL;
    case TThreadPriority::tpHigher: return THREAD_PRIORITY_ABOVE_NORMAL;
    case TThreadPriority::tpHighest: return THREAD_PRIORITY_HIGHEST;
    default: return THREAD_PRIORITY_NORMAL;
    }
}

} // namespace

bool TThread::IsUIThread() noexcept { return ::GetCurrentThreadId() == UIThreadId; }

void SetSynchronizeWindow(HWND window) noexcept { SyncWindow = window; }

bool CheckSynchronize()
{
    if (!TThread::IsUIThread())
        return false;
    bool ran = false;
    for (;;) {
        std::shared_ptr<SyncRequest> request;
        {
            std::lock_guard<std::mutex> guard(SyncLock());
            if (SyncQueue().empty())
                break;
            request = std::move(SyncQueue().front());
            SyncQueue().pop_front();
        }
        ran = true;
        try {
            request->Function();
        } catch (...) {
            if (request->Done)
                request->Error = std::current_exception();
            else
                Application().HandleException(std::current_exception());
        }
        if (request->Done)
            ::SetEvent(request->Done.Get());
    }
    return ran;
}

void WaitServingCalls(HANDLE handle)
{
    if (!TThread::IsUIThread()) {
        ::WaitForSingleObject(handle, INFINITE);
        return;
    }
    // A call queued before the wait began may have had its wake-up taken by an earlier wait.
    CheckSynchronize();
    HANDLE handles[2] = {handle, SyncEvent()};
    for (;;) {
        const DWORD r = ::MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0 + 1) {
            CheckSynchronize();
        } else if (r == WAIT_OBJECT_0 + 2) {
            // Messages sent from other threads are delivered by peeking; nothing else is taken.
            MSG msg;
            ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
        } else {
            return; // signalled, or the wait failed
        }
    }
}

void TThread::Synchronize(TThread* thread, std::function<void()> f)
{
    if (IsUIThread()) {
        f();
        return;
    }
    auto request = std::make_shared<SyncRequest>();
    request->Thread = thread;
    request->Function = std::move(f);
    request->Done.Reset(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!request->Done)
        throw Exception(u"CreateEventW failed");
    Post(request);
    ::WaitForSingleObject(request->Done.Get(), INFINITE);
    request->Done.Reset();
    if (request->Error)
        std::rethrow_exception(request->Error);
}

void TThread::Queue(TThread* thread, std::function<void()> f)
{
    auto request = std::make_shared<SyncRequest>();
    request->Thread = thread;
    request->Function = std::move(f);
    Post(std::move(request));
}

void TThread::RemoveQueuedEvents(TThread* thread)
{
    std::lock_guard<std::mutex> guard(SyncLock());
    auto& queue = SyncQueue();
    for (auto it = queue.begin(); it != queue.end();)
        if ((*it)->Thread == thread && !(*it)->Done)
            it = queue.erase(it);
        else
            ++it;
}

TThread::TThread() = default;

TThread::~TThread()
{
    if (FHandle) {
        if (::GetCurrentThreadId() != FThreadId && !FFinished) {
            Terminate();
            WaitFor();
        }
        FHandle.Reset();
    }
    RemoveQueuedEvents(this);
}

void TThread::Start()
{
    if (FHandle)
        throw Exception(u"The thread has started already");
    // The UI thread's window that wakes it for synchronised calls exists before any worker runs.
    if (IsUIThread() && !SyncWindow.load())
        (void)Application().Handle();
    SyncEvent();
    FHandle.Reset(::CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &FThreadId));
    if (!FHandle)
        throw Exception(u"CreateThread failed: " + Utf8ToString(std::to_string(::GetLastError())));
    ::SetThreadPriority(FHandle.Get(), PriorityValue(FPriority));
    ::ResumeThread(FHandle.Get());
}

void TThread::SetPriority(TThreadPriority priority)
{
    FPriority = priority;
    if (FHandle)
        ::SetThreadPriority(FHandle.Get(), PriorityValue(priority));
}

DWORD WINAPI TThread::ThreadProc(LPVOID parameter)
{
    auto* self = static_cast<TThread*>(parameter);
    try {
        self->Execute();
    } catch (...) {
        self->FatalException = std::current_exception();
    }
    if (self->OnTerminate) {
        try {
            Synchronize(self, [self] { self->OnTerminate(*self); });
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
    }
    const auto result = static_cast<DWORD>(self->ReturnValue);
    const bool free = self->FreeOnTerminate;
    self->FFinished = true;
    if (free)
        delete self; // the one owner of a free-on-terminate thread is the thread itself
    return result;
}

int TThread::WaitFor()
{
    if (!FHandle)
        return ReturnValue;
    WaitServingCalls(FHandle.Get());
    DWORD code = 0;
    ::GetExitCodeThread(FHandle.Get(), &code);
    return static_cast<int>(code);
}
