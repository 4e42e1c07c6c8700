/*
 * Tests LineWatchingPump on a simulated clock and a fake port: a wait ends with a ZatError of
 * kLineLost at the moment the port reports the line lost, with the loss text as its description,
 * and the port is closed by then. After the loss, a wait whose predicate does not hold throws at
 * once without moving the clock, until the port is opened again.
 */
#include "line_watching_pump.h"

#include <gtest/gtest.h>

#include "fake_serial_port.h"
#include "sim_clock.h"
#include "zat_error.h"

namespace zat {
namespace {

// Port and pump share one simulated clock, so waits move simulated time only; the port is opened
// before each test.
struct LineWatch : ::testing::Test {
    LineWatch() { port.open(); }
    test::SimClock clock;
    test::FakeSerialPort port{clock};
    LineWatchingPump pump{clock, port};
};

TEST_F(LineWatch, AWaitEndsWhenTheLineIsLostNotWhenItsTimeIsUp) {
    port.loseLineLater(300, QStringLiteral("gone"));
    try {
        pump.waitUntil([] { return false; }, 60000);
        FAIL() << "the wait did not end with the loss";
    } catch (const ZatError& e) {
        EXPECT_EQ(e.number(), errnum::kLineLost);
        EXPECT_EQ(e.description(), QStringLiteral("gone"));
    }
    EXPECT_EQ(clock.nowMs(), 300);
    EXPECT_FALSE(port.isOpen());
    // Every later wait ends at once, until the port opens again.
    EXPECT_THROW(pump.waitUntil([] { return false; }, 1000), ZatError);
    EXPECT_EQ(clock.nowMs(), 300);
    EXPECT_TRUE(pump.waitUntil([] { return true; }));
    port.open();
    EXPECT_FALSE(pump.waitUntil([] { return false; }, 1000));
    EXPECT_EQ(clock.nowMs(), 1300);
}

// done is set at the same 100 ms as the loss, and the wait returns true rather than throwing.
TEST_F(LineWatch, APredicateThatHoldsWinsOverTheLoss) {
    bool done = false;
    clock.schedule(100, [&] { done = true; });
    port.loseLineLater(100);
    EXPECT_TRUE(pump.waitUntil([&] { return done; }));
}

}  // namespace
}  // namespace zat
