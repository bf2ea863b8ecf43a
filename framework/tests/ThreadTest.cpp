// Threads: synchronised calls served while the UI thread waits, queued calls, OnTerminate on the UI
// thread, exceptions, and threads that free themselves.
#include "framework/Application.h"
#include "framework/Thread.h"
#include "base/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

struct TWorker : TThread {
    std::function<void(TWorker&)> Body;
    bool* Destroyed = nullptr;
    ~TWorker() override
    {
        if (Destroyed)
            *Destroyed = true;
    }
    void Execute() override { Body(*this); }
    using TThread::Queue;
    using TThread::Synchronize;
};

// The wake-up timer of the test below: it notes whether it fired before the synchronised call ran.
std::atomic<bool>* SyncCallRan = nullptr;
bool TimerCameFirst = false;
void CALLBACK NoteTimerFirst(HWND, UINT, UINT_PTR, DWORD)
{
    if (SyncCallRan && !*SyncCallRan)
        TimerCameFirst = true;
}

// Before any TThread has started (FrameworkSyncWakeTest runs it alone): a worker of another kind (a
// std::thread) that synchronises wakes the UI thread asleep in the message loop, rather than waiting
// for some other message.
TEST(ThreadTest, SynchronizeFromAnyThreadWakesTheMessageLoop)
{
    (void)Application().Handle();
    std::atomic<bool> ran = false;
    SyncCallRan = &ran;
    TimerCameFirst = false;
    std::thread worker([&] { TThread::Synchronize(nullptr, [&] { ran = true; }); });
    // Should nothing wake the loop, this timer does, after ten seconds, and notes that it came first.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10000, NoteTimerFirst);
    const DWORD start = ::GetTickCount();
    while (!ran && ::GetTickCount() - start < 20000)
        Application().HandleMessage();
    worker.join();
    ::KillTimer(nullptr, timer);
    SyncCallRan = nullptr;
    EXPECT_TRUE(ran);
    EXPECT_FALSE(TimerCameFirst) << "the synchronised call waited for an unrelated message";
}

TEST(ThreadTest, SynchronizeRunsOnTheUIThreadWhileItWaitsInWaitFor)
{
    const DWORD ui = ::GetCurrentThreadId();
    std::vector<DWORD> ranOn;
    TWorker worker;
    worker.Body = [&](TWorker& self) {
        for (int i = 0; i < 3; ++i)
            self.Synchronize([&] { ranOn.push_back(::GetCurrentThreadId()); });
        self.ReturnValue = 5;
    };
    DWORD terminatedOn = 0;
    worker.OnTerminate = [&](TThread&) { terminatedOn = ::GetCurrentThreadId(); };
    worker.SetPriority(TThreadPriority::tpLower);
    worker.Start();
    EXPECT_EQ(worker.WaitFor(), 5);
    EXPECT_EQ(ranOn, (std::vector<DWORD>(3, ui))) << "every synchronised call ran on the UI thread";
    EXPECT_EQ(terminatedOn, ui);
    EXPECT_TRUE(worker.Finished());
}

TEST(ThreadTest, AnExceptionInASynchronisedCallComesBackToTheWorker)
{
    String caught;
    TWorker worker;
    worker.Body = [&](TWorker& self) {
        try {
            self.Synchronize([] { throw Exception(u"from the UI thread"); });
        } catch (const Exception& e) {
            caught = e.Message();
        }
        throw Exception(u"worker failed");
    };
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(caught, u"from the UI thread");
    ASSERT_TRUE(worker.FatalException);
    EXPECT_EQ(ExceptionMessage(worker.FatalException), u"worker failed");
}

TEST(ThreadTest, QueuedCallsRunLaterOnTheUIThreadInOrder)
{
    std::vector<int> order;
    TWorker worker;
    worker.Body = [&](TWorker& self) {
        for (int i = 1; i <= 3; ++i)
            self.Queue([&order, i] { order.push_back(i); });
    };
    worker.Start();
    worker.WaitFor();
    // WaitFor may have served some already; the rest arrive through the message loop.
    for (int i = 0; i < 50 && order.size() < 3; ++i) {
        Application().ProcessMessages();
        ::Sleep(10);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ThreadTest, TerminateStopsALoopAndAFreeOnTerminateThreadDeletesItself)
{
    TWorker worker;
    std::atomic<int> rounds{0};
    worker.Body = [&](TWorker& self) {
        while (!self.Terminated()) {
            ++rounds;
            ::Sleep(1);
        }
    };
    worker.Start();
    while (rounds == 0)
        ::Sleep(1);
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Finished());

    bool destroyed = false;
    bool terminated = false;
    auto* self = new TWorker; // frees itself
    self->Destroyed = &destroyed;
    self->FreeOnTerminate = true;
    self->Body = [](TWorker&) {};
    self->OnTerminate = [&](TThread&) { terminated = true; };
    self->Start();
    for (int i = 0; i < 200 && !destroyed; ++i) {
        Application().ProcessMessages();
        ::Sleep(5);
    }
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(destroyed);
}

} // namespace
