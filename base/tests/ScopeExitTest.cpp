// ScopeExit: its step runs on every way out of the scope; a failing step is reported unless an exception
// is already leaving the scope, which then goes on unchanged.
#include "base/ScopeExit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ScopeExit, RunsOnceOnEveryWayOut)
{
    int runs = 0;
    {
        const ScopeExit step([&] { ++runs; });
        EXPECT_EQ(runs, 0) << "the step ran before the scope ended";
    }
    EXPECT_EQ(runs, 1);

    try {
        const ScopeExit step([&] { ++runs; });
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(runs, 2) << "an exception leaving the scope skipped the step";
}

TEST(ScopeExit, AFailingStepIsReportedWhenNothingElseIsLeaving)
{
    bool caught = false;
    try {
        const ScopeExit step([] { throw std::runtime_error("close failed"); });
    } catch (const std::runtime_error& e) {
        caught = std::string(e.what()) == "close failed";
    }
    EXPECT_TRUE(caught) << "the step's own failure was swallowed";
}

TEST(ScopeExit, AFailingStepGivesWayToTheExceptionAlreadyLeaving)
{
    std::string caught;
    try {
        const ScopeExit step([] { throw std::logic_error("close failed"); });
        throw std::runtime_error("first");
    } catch (const std::exception& e) {
        caught = e.what();
    }
    EXPECT_EQ(caught, "first") << "the step's failure replaced the exception on its way";
}

TEST(ScopeExit, AScopeInsideACatchHandlerStillReportsItsStep)
{
    // The count of exceptions in flight is taken when the scope opens: a scope opened while one is
    // being handled (inside a destructor during unwinding) still reports its own step's failure.
    struct Unwinder {
        bool* Caught;
        ~Unwinder()
        {
            try {
                const ScopeExit step([] { throw std::runtime_error("inner"); });
            } catch (const std::runtime_error&) {
                *Caught = true;
            }
        }
    };
    bool caught = false;
    try {
        const Unwinder unwinder{&caught};
        throw std::runtime_error("outer");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(caught) << "a step in a scope opened during unwinding was dropped";
}

} // namespace
