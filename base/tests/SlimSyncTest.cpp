// TSlimMutex and TSlimCondition: the lock excludes, a wait gives the lock up while it waits, and a
// notify wakes the waiting thread, in a handoff of many items through a queue of two places.
#include "base/SlimSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <thread>
#include <vector>

namespace {

TEST(SlimSync, LockExcludesOtherThreads)
{
    TSlimMutex lock;
    long long counter = 0; // plain on purpose: only the lock keeps the increments whole
    constexpr int Rounds = 1000000;
    std::atomic<bool> go{false}; // the threads start together, so that their increments meet
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            while (!go)
                std::this_thread::yield();
            for (int i = 0; i < Rounds; ++i) {
                std::lock_guard guard(lock);
                ++counter;
            }
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4LL * Rounds) << "increments were lost: two threads held the lock at once";

    std::unique_lock held(lock);
    bool other = true;
    std::thread([&] {
        other = lock.try_lock();
        if (other)
            lock.unlock();
    }).join();
    EXPECT_FALSE(other) << "another thread took a lock that is held";
    held.unlock();
    std::thread([&] {
        other = lock.try_lock();
        if (other)
            lock.unlock();
    }).join();
    EXPECT_TRUE(other) << "a released lock could not be taken";
}

TEST(SlimSync, HandoffThroughASmallQueueKeepsEveryItemInOrder)
{
    // Both sides wait often: the producer for room, the consumer for an item. A wait that kept the lock,
    // or a notify that woke nobody, would hang here; a lost or doubled item shows in the sequence.
    TSlimMutex lock;
    TSlimCondition changed;
    std::deque<int> queue;
    constexpr int Items = 50000;
    constexpr size_t Room = 2;
    std::thread producer([&] {
        for (int i = 0; i < Items; ++i) {
            std::unique_lock guard(lock);
            changed.wait(guard, [&] { return queue.size() < Room; });
            queue.push_back(i);
            guard.unlock();
            if (i % 2)
                changed.notify_all();
            else
                changed.notify_one();
        }
    });
    std::vector<int> received;
    received.reserve(Items);
    while (received.size() < static_cast<size_t>(Items)) {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return !queue.empty(); });
        received.push_back(queue.front());
        queue.pop_front();
        guard.unlock();
        changed.notify_all();
    }
    producer.join();
    ASSERT_EQ(received.size(), static_cast<size_t>(Items));
    for (int i = 0; i < Items; ++i)
        ASSERT_EQ(received[static_cast<size_t>(i)], i) << "item " << i;
    EXPECT_TRUE(queue.empty());
}

} // namespace
