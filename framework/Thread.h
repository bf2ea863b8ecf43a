// TThread: a worker thread that reports back to the UI thread through Synchronize (blocking) and
// Queue (not blocking); WaitFor on the UI thread keeps serving those calls while it waits.
#pragma once

#include "base/SystemHandles_win.h"

#include <windows.h>

#include <atomic>
#include <exception>
#include <functional>

enum class TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest };

class TThread {
public:
    // The thread starts with Start, once the derived object is complete.
    TThread();
    // Terminates and waits for a thread that still runs.
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    void Start();
    // Asks Execute to stop; it tests Terminated() at points of its choosing. TerminatedSet lets a
    // thread that blocks on something else wake itself.
    void Terminate() noexcept
    {
        FTerminated = true;
        TerminatedSet();
    }
    bool Terminated() const noexcept { return FTerminated; }
    bool Started() const noexcept { return FHandle.Valid(); }
    bool Finished() const noexcept { return FFinished; }
    // Waits until Execute and OnTerminate have run; returns ReturnValue. On the UI thread the calls
    // that the thread synchronises or queues run meanwhile, so a worker blocked in Synchronize
    // cannot dead-lock the wait.
    int WaitFor();

    // The object deletes itself after OnTerminate. Such a thread is made with new and never
    // deleted by anyone else.
    bool FreeOnTerminate = false;
    TThreadPriority Priority() const noexcept { return FPriority; }
    void SetPriority(TThreadPriority priority);
    DWORD ThreadID() const noexcept { return FThreadId; }
    HANDLE Handle() const noexcept { return FHandle.Get(); }
    int ReturnValue = 0;
    // What Execute threw, if anything.
    std::exception_ptr FatalException;
    // Runs on the UI thread after Execute.
    std::function<void(TThread& sender)> OnTerminate;

    // Runs f on the UI thread and returns after it; an exception thrown there comes back here.
    // Called on the UI thread, f runs at once.
    static void Synchronize(TThread* thread, std::function<void()> f);
    // Runs f on the UI thread later; returns at once.
    static void Queue(TThread* thread, std::function<void()> f);
    // Drops the queued calls of a thread that have not run yet.
    static void RemoveQueuedEvents(TThread* thread);
    static bool IsUIThread() noexcept;

protected:
    virtual void Execute() = 0;
    // Runs on the thread that called Terminate, after Terminated() became true.
    virtual void TerminatedSet() noexcept {}
    void Synchronize(std::function<void()> f) { Synchronize(this, std::move(f)); }
    void Queue(std::function<void()> f) { Queue(this, std::move(f)); }

private:
    static DWORD WINAPI ThreadProc(LPVOID parameter);

    TKernelHandle FHandle;
    DWORD FThreadId = 0;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
    TThreadPriority FPriority = TThreadPriority::tpNormal;
};

// Runs the calls that threads synchronised or queued; on the UI thread only. True when any ran.
bool CheckSynchronize();
// Waits until handle is signalled (or the wait fails). On the UI thread the calls that workers
// synchronise and the messages other threads send are served meanwhile, so a thread that waits for
// the UI thread cannot dead-lock the wait; elsewhere a plain wait.
void WaitServingCalls(HANDLE handle);
// The window that a synchronised or queued call wakes the UI thread through (CM_SYNCHRONIZE): the
// application's own, set when it is made (nullptr when it goes).
void SetSynchronizeWindow(HWND window) noexcept;
