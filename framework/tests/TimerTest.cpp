// Timers fire on the UI thread while enabled; failures in a handler are reported, not propagated.
#include "framework/Application.h"
#include "framework/Timer.h"
#include "base/Exception.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Pumps messages until the condition holds or about two seconds passed.
template <class F> bool PumpUntil(F done)
{
    // The condition is checked before each pump, so one that already holds costs no wait; 200
    // rounds of 10 ms make the two seconds.
    for (int i = 0; i < 200 && !done(); ++i) {
        Application().ProcessMessages();
        ::Sleep(10);
    }
    // Asked once more, because the pump of the last round may have fulfilled it.
    return done();
}

TEST(TimerTest, FiresWhileEnabledAndStopsWhenDisabledOrFreed)
{
    TComponent owner(nullptr);
    auto* timer = owner.Make<TTimer>();
    int ticks = 0;
    timer->OnTimer = [&](TTimer& sender) {
        EXPECT_EQ(&sender, timer);
        ++ticks;
    };
    timer->SetInterval(10);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 2; }));

    timer->SetEnabled(false);
    // A tick may still be queued when the timer is disabled; this pump takes it in before the
    // count is noted.
    Application().ProcessMessages();
    const int stopped = ticks;
    ::Sleep(50);
    Application().ProcessMessages();
    EXPECT_EQ(ticks, stopped);

    timer->SetEnabled(true);
    ASSERT_TRUE(PumpUntil([&] { return ticks > stopped; }));
    owner.FreeComponent(timer);
    const int freed = ticks;
    ::Sleep(50);
    Application().ProcessMessages();
    EXPECT_EQ(ticks, freed);
}

TEST(TimerTest, ATimerMadeDisabledWaitsForItsEnabling)
{
    TComponent owner(nullptr);
    auto* timer = owner.Make<TTimer>(false);
    EXPECT_FALSE(timer->Enabled());
    int ticks = 0;
    timer->OnTimer = [&](TTimer&) { ++ticks; };
    // Setting the interval must not start a disabled timer: the 50 ms below would hold about five
    // ticks.
    timer->SetInterval(10);
    ::Sleep(50);
    Application().ProcessMessages();
    EXPECT_EQ(ticks, 0);
    timer->SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 1; }));
}

TEST(TimerTest, AFailingHandlerIsReportedAndTheTimerGoesOn)
{
    std::vector<String> reports;
    Application().OnException = [&](std::exception_ptr, const String& message) { reports.push_back(message); };
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [](TTimer&) { throw Exception(u"tick failed"); };
    // The first report shows that the exception was caught, the second that the timer kept firing
    // after it.
    EXPECT_TRUE(PumpUntil([&] { return reports.size() >= 2; }));
    EXPECT_EQ(reports.front(), u"tick failed");
    // The handler refers to the local list, so it must go before the test returns.
    Application().OnException = nullptr;
}

} // namespace
