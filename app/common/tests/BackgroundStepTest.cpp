// A start step on a thread of its own: its work seen after the wait, its failure handed to the waiter.
#include "app/common/BackgroundStep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(BackgroundStepTest, WaitEndsAfterTheWorkAndShowsWhatItDid)
{
    // The work takes a while: a wait that returned before the work ended would see the old values.
    std::vector<int> filled;
    bool onOtherThread = false;
    const std::thread::id caller = std::this_thread::get_id();
    TBackgroundStep step([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        onOtherThread = std::this_thread::get_id() != caller;
        for (int i = 0; i < 1000; ++i)
            filled.push_back(i);
    });
    step.Wait();
    EXPECT_TRUE(onOtherThread);
    ASSERT_EQ(filled.size(), 1000u);
    EXPECT_EQ(filled.back(), 999);
    step.Wait(); // a second wait returns at once
}

TEST(BackgroundStepTest, TheWorksFailureComesOutOfTheWaitOnce)
{
    TBackgroundStep step([] { throw std::runtime_error("dictionary unreadable"); });
    try {
        step.Wait();
        FAIL() << "the failure was lost";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "dictionary unreadable");
    }
    EXPECT_NO_THROW(step.Wait());
}

TEST(BackgroundStepTest, DestructionWaitsForWorkNobodyAwaited)
{
    // A start that fails half-way frees the step unawaited: the work must be over before what it
    // writes to goes, and its failure must not escape the destructor.
    std::atomic<bool> done{false};
    {
        TBackgroundStep step([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done = true;
        });
    }
    EXPECT_TRUE(done);
    EXPECT_NO_THROW({ TBackgroundStep failing([] { throw std::runtime_error("x"); }); });
    TBackgroundStep none; // no work: waits for nothing
    EXPECT_NO_THROW(none.Wait());
}
