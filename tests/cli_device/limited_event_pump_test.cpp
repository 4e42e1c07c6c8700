/*
 * Tests LimitedEventPump on a simulated clock. waitUntil runs scheduled events until its predicate
 * holds (true) or its own timeout passes (false). A limit set with setLimit instead ends the wait
 * by throwing ZatError with kWaitLimit and the limit's text. The table cases check which of event,
 * own timeout and limit comes first, and the virtual time at which the wait ends. The other tests
 * cover a limit that has already run out, a limit moved or cleared from a handler, a nested wait
 * inside a timer tick, and waitForOutputSent on a stalled port.
 */
#include "limited_event_pump.h"

#include <gtest/gtest.h>

#include <optional>

#include "case_name.h"
#include "fake_serial_port.h"
#include "sim_clock.h"
#include "zat_error.h"

namespace zat {
namespace {

using test::SimClock;

// How a wait ended: the predicate held, waitUntil returned false at its own timeout, or the limit
// threw.
enum class Ends { Holds, TimesOut, HitsLimit };

// One row of the table; times count from the clock's start, which is where each case begins.
struct WaitCase {
    const char* what;
    int limitMs;     // -1: no limit
    int timeoutMs;   // the waiter's own timeout, -1 none
    qint64 eventMs;  // when the awaited thing happens
    Ends ends;
    qint64 endsAtMs;  // virtual time when the wait returns or throws
};

class LimitedWait : public ::testing::TestWithParam<WaitCase> {};

// For example, "limit before own timeout" has a limit of 1000, a timeout of 3000 and an event at
// 5000, so the limit throws first and the clock stands at 1000.
TEST_P(LimitedWait, EndsAtTheFirstOfEventOwnTimeoutAndLimit) {
    const WaitCase& c = GetParam();
    SimClock clock;
    LimitedEventPump pump(clock);
    bool happened = false;
    clock.schedule(c.eventMs, [&] { happened = true; });
    // A negative limitMs leaves the pump without a limit, so only the event or the waiter's own
    // timeout can end the wait.
    if (c.limitMs >= 0) pump.setLimit(c.limitMs, QStringLiteral("too slow"));

    std::optional<Ends> ends;
    try {
        // The ternary maps waitUntil's bool result; a thrown ZatError skips it and is classified
        // below, so ends is always set unless some other exception escapes.
        ends = pump.waitUntil([&] { return happened; }, c.timeoutMs) ? Ends::Holds : Ends::TimesOut;
    } catch (const ZatError& e) {
        EXPECT_EQ(e.number(), LimitedEventPump::kWaitLimit);
        EXPECT_EQ(e.description(), QStringLiteral("too slow"));
        ends = Ends::HitsLimit;
    }
    EXPECT_EQ(ends, c.ends);
    // Checking the clock proves the wait stopped at the first deadline instead of running on to
    // the event at 5000.
    EXPECT_EQ(clock.nowMs(), c.endsAtMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LimitedWait,
    ::testing::Values(
        WaitCase{"no limit: waits as long as it takes", -1, -1, 50000, Ends::Holds, 50000},
        WaitCase{"event before the limit", 1000, -1, 400, Ends::Holds, 400},
        WaitCase{"limit before the event", 1000, -1, 5000, Ends::HitsLimit, 1000},
        WaitCase{"own timeout before the limit", 1000, 300, 5000, Ends::TimesOut, 300},
        WaitCase{"limit before own timeout", 1000, 3000, 5000, Ends::HitsLimit, 1000},
        WaitCase{"no limit, own timeout", -1, 300, 5000, Ends::TimesOut, 300}),
    [](const auto& info) { return test::caseName(info.param.what); });

// The limit of 100 has run out by time 500, yet a predicate that already holds still returns true;
// only a wait that would have to pump events throws.
TEST(LimitedEventPumpTest, AWaitThatHoldsAtOnceIsNotCutByARunOutLimit) {
    SimClock clock;
    LimitedEventPump pump(clock);
    pump.setLimit(100, QStringLiteral("limit"));
    clock.advance(500);
    EXPECT_TRUE(pump.expired());
    EXPECT_TRUE(pump.waitUntil([] { return true; }));
    EXPECT_THROW(pump.waitUntil([] { return false; }), ZatError);
}

TEST(LimitedEventPumpTest, ALimitMovedOrLiftedWhileWaitingLetsTheWaitGoOn) {
    // A handler that runs inside the wait (bytes from the device) moves the limit on.
    SimClock clock;
    LimitedEventPump pump(clock);
    bool done = false;
    pump.setLimit(1000, QStringLiteral("limit"));
    // At 800 the limit is set again for 1000 ms from then, so the new deadline of 1800 lies after
    // the event at 1500.
    clock.schedule(800, [&] { pump.setLimit(1000, QStringLiteral("limit")); });
    clock.schedule(1500, [&] { done = true; });
    EXPECT_TRUE(pump.waitUntil([&] { return done; }));
    EXPECT_EQ(clock.nowMs(), 1500);

    done = false;
    // The second wait starts at 1500, and schedule delays count from now: the limit is lifted at
    // 1600 and done comes at 1500 + 5000 = 6500, with nothing left to cut the wait.
    clock.schedule(100, [&] { pump.clearLimit(); });
    clock.schedule(5000, [&] { done = true; });
    EXPECT_TRUE(pump.waitUntil([&] { return done; }));
    EXPECT_EQ(clock.nowMs(), 6500);
}

TEST(LimitedEventPumpTest, ANestedWaitCutByTheLimitIsCaughtByItsHandlerAndTheOuterWaitEndsToo) {
    // As in the exchange: a tick (timer handler) pauses inside the outer wait and traps
    // the error itself; the outer wait then ends at the limit as well.
    SimClock clock;
    LimitedEventPump pump(clock);
    auto timer = pump.createTimer();
    int trapped = 0;
    timer->setOnTick([&] {
        // The test expects a single tick (trapped == 1), so this first tick sets the interval to 0
        // before pumping its own nested wait.
        timer->setInterval(0);
        try {
            // This inner wait never holds, so the limit at 1000 throws here, inside the outer
            // wait; the handler traps it.
            pump.waitUntil([] { return false; });
        } catch (const ZatError&) {
            ++trapped;
        }
    });
    timer->setInterval(200);
    pump.setLimit(1000, QStringLiteral("limit"));
    // With the nested wait trapped, the outer wait must still end at the same limit, at 1000
    // rather than later.
    EXPECT_THROW(pump.waitUntil([] { return false; }), ZatError);
    EXPECT_EQ(trapped, 1);
    EXPECT_EQ(clock.nowMs(), 1000);
}

TEST(LimitedEventPumpTest, WaitForOutputSentEndsWhenTheBytesLeaveOrAtTheLimit) {
    const struct {
        const char* what;
        qint64 releaseMs;  // when the port lets its bytes go; -1 never
        bool sent;
        qint64 endsAtMs;
    } cases[] = {
        {"bytes leave before the limit", 300, true, 300},
        {"bytes never leave", -1, false, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SimClock clock;
        LimitedEventPump pump(clock);
        test::FakeSerialPort port(clock);
        port.open();
        // A stalled port keeps the written bytes unsent, so the wait can only end when
        // setStalled(false) releases them or when the 2000 ms limit passes.
        port.setStalled(true);
        port.write("AT\r");
        if (c.releaseMs >= 0) clock.schedule(c.releaseMs, [&] { port.setStalled(false); });
        // Returns whether the bytes left: true at 300 in the first case; false at 2000 when they
        // never leave.
        EXPECT_EQ(waitForOutputSent(pump, port, 2000), c.sent);
        EXPECT_EQ(clock.nowMs(), c.endsAtMs);
        // However the wait ended, the pump is left with no limit.
        EXPECT_FALSE(pump.limited());
    }
}

}  // namespace
}  // namespace zat
