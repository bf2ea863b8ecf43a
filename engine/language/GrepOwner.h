// TGrepOwner: what the find-in-files workers share with the document form that starts them: the
// counters, the progress clock, the one lock that guards them, and the way onto the UI thread.
#pragma once

#include "base/SlimSync.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

// The document form's base derives from this; tests and tools may implement Synchronize themselves.
class TGrepOwner {
public:
    virtual ~TGrepOwner() = default;

    // Each holds the lock only for its own update.
    void IncFileCount()
    {
        std::lock_guard<TSlimMutex> lock(FLock);
        ++FFileCount;
    }
    void IncFoundCount() { AddFoundCount(1); }
    // A worker adds a file's lines at once: a lock per result line makes workers queue on each other.
    void AddFoundCount(int32_t count)
    {
        std::lock_guard<TSlimMutex> lock(FLock);
        FFoundCount += count;
    }
    void SetLastTick(uint32_t tick)
    {
        std::lock_guard<TSlimMutex> lock(FLock);
        FLastTick.store(tick, std::memory_order_relaxed);
    }
    // Read without the lock to decide whether a report is due; at worst a report comes later.
    uint32_t LastTick() const noexcept { return FLastTick.load(std::memory_order_relaxed); }

    int32_t FoundCount()
    {
        std::lock_guard<TSlimMutex> lock(FLock);
        return FFoundCount;
    }
    int32_t FileCount()
    {
        std::lock_guard<TSlimMutex> lock(FLock);
        return FFileCount;
    }
    // Files in the whole list; set before the workers start.
    int32_t TotalCount = 0;

    // Runs call on the UI thread and returns once it has run there.
    virtual void Synchronize(const std::function<void()>& call) = 0;
    // Runs call on the UI thread later and returns at once; calls run in the order they were made, and
    // before a later Synchronize of the same worker. An owner without a queue runs it synchronised.
    virtual void Queue(std::function<void()> call) { Synchronize(call); }

    // A new search starts from zero.
    void ResetCounts()
    {
        std::lock_guard<TSlimMutex> lock(FLock);
        FFoundCount = FFileCount = 0;
        FLastTick.store(0, std::memory_order_relaxed);
    }

private:
    TSlimMutex FLock; // the form's critical section, taken by every worker for every file
    int32_t FFoundCount = 0; // result lines of a find, changed files of a replace
    int32_t FFileCount = 0;  // files started
    std::atomic<uint32_t> FLastTick{0}; // the progress clock shared by all workers of the form
};
