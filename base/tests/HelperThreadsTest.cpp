// HelperThreads: every part runs once, on threads kept from one call to the next; a part may wait for
// the parts before it; failures come back after every part is done; callers on several threads at once
// and calls from within a part all finish.
#include "base/HelperThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(HelperThreads, EveryPartRunsOnceOnThreadsKeptBetweenCalls)
{
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one processor: no helpers are started";
    for (const int parts : {1, 2, 8, 100}) {
        std::vector<std::atomic<int>> runs(static_cast<size_t>(parts));
        RunInParts(parts, [&](int k) { ++runs[static_cast<size_t>(k)]; });
        for (int k = 0; k < parts; ++k)
            EXPECT_EQ(runs[static_cast<size_t>(k)].load(), 1) << "part " << k << " of " << parts;
    }
    // A pass over a large text calls again and again: threads started for each call cost more under
    // Wine than the pass gains.
    const int started = HelperThreadsStarted();
    EXPECT_GT(started, 0);
    for (int call = 0; call < 20; ++call)
        RunInParts(8, [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    EXPECT_EQ(HelperThreadsStarted(), started) << "helper threads were started again for later calls";
}

TEST(HelperThreads, APartMayWaitForThePartsBeforeIt)
{
    // As the decoding of pieces in place does: a piece waits until the pieces below it are written.
    constexpr int Parts = 64;
    std::atomic<int> done{0};
    std::vector<int> order;
    std::atomic<bool> outOfOrder{false};
    RunInParts(Parts, [&](int k) {
        while (done.load() < k)
            std::this_thread::yield();
        if (done.load() != k)
            outOfOrder = true;
        ++done;
    });
    EXPECT_EQ(done.load(), Parts);
    EXPECT_FALSE(outOfOrder.load());
}

TEST(HelperThreads, TheLowestFailureComesBackAfterEveryPartIsDone)
{
    std::atomic<int> finished{0};
    try {
        RunInParts(6, [&](int k) {
            if (k == 4 || k == 2) {
                ++finished;
                throw std::runtime_error("part " + std::to_string(k));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        });
        ADD_FAILURE() << "no exception came back";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(finished.load(), 6) << "the call returned while parts were still running";
        EXPECT_EQ(std::string(e.what()), "part 2");
    }
    // The helpers are still there for the next call.
    std::atomic<int> runs{0};
    RunInParts(4, [&](int) { ++runs; });
    EXPECT_EQ(runs.load(), 4);
}

TEST(HelperThreads, CallersOnSeveralThreadsAndCallsFromWithinAPartFinish)
{
    constexpr int Callers = 4, Parts = 8, Inner = 5;
    std::vector<std::atomic<long>> sums(Callers);
    std::vector<std::thread> callers;
    for (int c = 0; c < Callers; ++c)
        callers.emplace_back([&, c] {
            for (int call = 0; call < 10; ++call)
                RunInParts(Parts, [&](int k) {
                    RunInParts(Inner, [&](int j) { sums[static_cast<size_t>(c)] += k * Inner + j + 1; });
                });
        });
    for (std::thread& caller : callers)
        caller.join();
    const long each = 10L * (Parts * Inner) * (Parts * Inner + 1) / 2;
    for (int c = 0; c < Callers; ++c)
        EXPECT_EQ(sums[static_cast<size_t>(c)].load(), each) << "caller " << c;
}

} // namespace
