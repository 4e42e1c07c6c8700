/*
 * SimClock runs timers and scheduled callbacks on a simulated clock. advance moves time forward
 * and fires due events in time order. waitUntil moves the clock only as far as its predicate or
 * limit needs, including from inside a tick.
 */
#include "sim_clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zat;
using zat::test::SimClock;

TEST(SimClock, TimersAndScheduledCallbacksFireInTimeOrder) {
    SimClock clock;
    std::vector<QString> log;
    auto t = clock.createTimer();
    t->setOnTick([&] { log.push_back(QStringLiteral("tick@%1").arg(clock.nowMs())); });
    t->setInterval(100);
    clock.schedule(150, [&] { log.push_back(QStringLiteral("cb@%1").arg(clock.nowMs())); });
    // Ticks at 100 and 200 and the callback at 150 all fall within 250 ms and come out ordered by
    // time.
    clock.advance(250);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "tick@100");
    EXPECT_EQ(log[1], "cb@150");
    EXPECT_EQ(log[2], "tick@200");
    t->setInterval(0);
    clock.advance(1000);
    EXPECT_EQ(log.size(), 3u);
}

TEST(SimClock, NestedWaitAdvancesTheSameClock) {
    SimClock clock;
    bool inner = false;
    auto t = clock.createTimer();
    t->setOnTick([&] {
        t->setInterval(0);
        bool done = false;
        clock.schedule(500, [&] { done = true; });
        clock.waitUntil([&] { return done; });
        inner = true;
    });
    t->setInterval(10);
    EXPECT_TRUE(clock.waitUntil([&] { return inner; }));
    // The tick fires at 10 and its inner wait needs 500 more, so the clock reads 510.
    EXPECT_EQ(clock.nowMs(), 510);
}

TEST(SimClock, WaitWithTimeoutGivesUpAndEndlessWaitThrows) {
    SimClock clock;
    EXPECT_FALSE(clock.waitUntil([] { return false; }, 300));
    EXPECT_EQ(clock.nowMs(), 300);
    // With no limit and nothing to make the predicate true, the wait throws instead of running
    // forever.
    EXPECT_THROW(clock.waitUntil([] { return false; }), std::logic_error);
}
