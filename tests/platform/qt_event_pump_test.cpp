/*
 * Exercises QtEventPump inside a running Qt application. Timers from createTimer tick through the
 * event loop, and waitUntil blocks until its predicate holds or its limit passes. Calls from
 * outside reach the wait through wake and pumpEvents. The tests check timing bounds, CPU use read
 * from the process clock, waits nested inside a timer tick, and one-time delivery of queued work.
 */
#include "qt_event_pump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

#include "qt_app.h"

namespace zat {
namespace {

// CPU time of the whole process in milliseconds.
double cpuMs() {
    // Sums the CPU time of every thread in the process. For example, tv_sec 2 and tv_nsec 500000
    // give 2000.5 ms.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

class QtEventPumpTest : public ::testing::Test {
  protected:
    QtEventPumpTest() { test::qtApp(); }
    QtEventPump pump;
};

TEST_F(QtEventPumpTest, WaitEndsOnTheTickThatMakesThePredicateTrueWithoutBurningCpu) {
    auto timer = pump.createTimer();
    bool done = false;
    timer->setOnTick([&] {
        // Interval 0 stops the timer from inside its own tick, and the last expectation checks
        // that it is still 0.
        timer->setInterval(0);
        done = true;
    });
    const qint64 start = pump.nowMs();
    const double cpuStart = cpuMs();
    timer->setInterval(300);
    EXPECT_TRUE(pump.waitUntil([&] { return done; }));
    const qint64 waited = pump.nowMs() - start;
    const double cpu = cpuMs() - cpuStart;
    EXPECT_GE(waited, 300);  // precise timers never fire early
    EXPECT_LT(waited, 1000);
    // A loop that spun on processEvents would use about as much CPU as wall time.
    EXPECT_LT(cpu, 0.1 * double(waited)) << "cpu " << cpu << " ms for " << waited << " ms";
    EXPECT_EQ(timer->interval(), 0);
}

TEST_F(QtEventPumpTest, TimeoutGivesUpAndReportsThePredicate) {
    const qint64 start = pump.nowMs();
    EXPECT_FALSE(pump.waitUntil([] { return false; }, 150));
    EXPECT_GE(pump.nowMs() - start, 150);
    // A zero limit still checks the predicate, so a predicate that is already true gives true.
    EXPECT_TRUE(pump.waitUntil([] { return true; }, 0));
}

TEST_F(QtEventPumpTest, NestedWaitInsideATickLetsTheOuterWaitFinish) {
    // Like a timer handler that pauses: the inner wait runs inside the outer one.
    auto outer = pump.createTimer();
    auto inner = pump.createTimer();
    std::vector<QString> order;
    bool innerDone = false, outerDone = false;
    inner->setOnTick([&] {
        inner->setInterval(0);
        order.push_back("inner tick");
        innerDone = true;
    });
    outer->setOnTick([&] {
        outer->setInterval(0);
        order.push_back("outer tick");
        inner->setInterval(50);
        // The inner wait has no limit and returns only after the inner tick runs, so the outer
        // tick resumes after it, as the order vector checks.
        pump.waitUntil([&] { return innerDone; });
        order.push_back("outer tick resumes");
        outerDone = true;
    });
    outer->setInterval(20);
    EXPECT_TRUE(pump.waitUntil([&] { return outerDone; }, 5000));
    EXPECT_EQ(order, (std::vector<QString>{"outer tick", "inner tick", "outer tick resumes"}));
}

TEST_F(QtEventPumpTest, RepeatingTimerTicksUntilStoppedByIntervalZero) {
    auto timer = pump.createTimer();
    int ticks = 0;
    timer->setOnTick([&] {
        if (++ticks == 3) timer->setInterval(0);
    });
    timer->setInterval(10);
    EXPECT_TRUE(pump.waitUntil([&] { return ticks == 3; }, 5000));
    // A 100 ms wait that ends false shows that no fourth tick came after interval 0.
    EXPECT_FALSE(pump.waitUntil([&] { return ticks > 3; }, 100));
}

TEST_F(QtEventPumpTest, WakeFromAnotherThreadMakesTheWaitLookAgain) {
    std::atomic<bool> flag{false};
    std::thread t([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flag = true;
        QtEventPump::wake();
    });
    const qint64 start = pump.nowMs();
    EXPECT_TRUE(pump.waitUntil([&] { return flag.load(); }, 5000));
    // This is well under the 5000 ms limit, so the wait ended on the wake rather than on its
    // timeout.
    EXPECT_LT(pump.nowMs() - start, 2000);
    t.join();
}

TEST_F(QtEventPumpTest, PumpEventsDeliversPostedWorkOnce) {
    int runs = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { ++runs; }, Qt::QueuedConnection);
    pump.pumpEvents();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace zat
