// A mutex and a condition variable for threads that hand work to each other many times a second.
#pragma once

#include <mutex>

#ifdef _WIN32

// On Windows the slim reader/writer lock and its condition variable: they wait in the process itself.
// The standard library's mutex and condition variable of this tool chain (winpthreads) wait on kernel
// semaphores, and under Wine every wait and every wake-up on one is a round trip to the one server
// process that all threads share: a reader handing a worker one file at a time paid two for each file.
class TSlimMutex {
public:
    TSlimMutex() noexcept = default;
    TSlimMutex(const TSlimMutex&) = delete;
    TSlimMutex& operator=(const TSlimMutex&) = delete;
    void lock() noexcept;
    bool try_lock() noexcept;
    void unlock() noexcept;

private:
    friend class TSlimCondition;
    void* FLock = nullptr; // an SRWLOCK, initialised as SRWLOCK_INIT
};

class TSlimCondition {
public:
    TSlimCondition() noexcept = default;
    TSlimCondition(const TSlimCondition&) = delete;
    TSlimCondition& operator=(const TSlimCondition&) = delete;
    // Releases the lock while it waits (a wake-up may come without a notify, as with the standard one).
    void wait(std::unique_lock<TSlimMutex>& lock);
    template <class Predicate>
    void wait(std::unique_lock<TSlimMutex>& lock, Predicate ready)
    {
        while (!ready())
            wait(lock);
    }
    void notify_one() noexcept;
    void notify_all() noexcept;

private:
    void* FCondition = nullptr; // a CONDITION_VARIABLE, initialised as CONDITION_VARIABLE_INIT
};

#else

#include <condition_variable>

using TSlimMutex = std::mutex;
using TSlimCondition = std::condition_variable;

#endif
