// Following the exchange without a window: a click action, then a wait with a time limit.
#include "device_image.h"
#include "exchange_fixture.h"
#include "exchange_messages.h"

namespace zat::exchange::test {
namespace {

using Awaited = DeviceExchange::Awaited;
using WaitResult = DeviceExchange::WaitResult;

// The device here sends a status frame by itself every 2 s, so waits end without any frames being
// fed by hand.
class ExchangeWait : public ExchangeFixture {
  protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        device.setStatusIntervalMs(2000);
    }
};

// The first frame of the run triggers a read, which this wait sees through to Done. A bad checksum
// ends in Failed, and with no reply the wait lasts the full 10000 ms of simulated time.
TEST_F(ExchangeWait, ReadEndsDoneFailedOrTimedOut) {
    EXPECT_EQ(exchange->waitFor(Awaited::Read, 10000), WaitResult::Done);  // the first frame's read
    EXPECT_EQ(form.Label_ok.caption(), "L    OK");

    device.setReadReplyMode(sim::ReadReplyMode::BadChecksum);
    exchange->requestRead();
    EXPECT_EQ(exchange->waitFor(Awaited::Read, 10000), WaitResult::Failed);

    device.setReadReplyMode(sim::ReadReplyMode::None);
    exchange->requestRead();
    const qint64 start = clock.nowMs();
    EXPECT_EQ(exchange->waitFor(Awaited::Read, 10000), WaitResult::TimedOut);
    EXPECT_EQ(clock.nowMs() - start, 10000);
}

// A list with no choice (index -1) makes the encoder fail before anything is sent. The wait
// reports Error, and lastError names the field.
TEST_F(ExchangeWait, WriteEndsWithTheDevicesAnswerOrTheEncodersError) {
    ASSERT_EQ(exchange->waitFor(Awaited::Read, 10000), WaitResult::Done);
    exchange->requestWrite();
    EXPECT_EQ(exchange->waitFor(Awaited::Write, 20000), WaitResult::Done);

    device.setWriteAnswer(sim::WriteAnswer::Refuse);
    exchange->requestWrite();
    EXPECT_EQ(exchange->waitFor(Awaited::Write, 20000), WaitResult::Failed);

    form.Combo_out1.setListIndex(-1);
    exchange->requestWrite();
    EXPECT_EQ(exchange->waitFor(Awaited::Write, 20000), WaitResult::Error);
    EXPECT_TRUE(exchange->lastError().contains("Combo_out1"));
}

// The counters snapshot makes the second wait need a frame that comes after the snapshot, so
// exactly one more status frame is counted.
TEST_F(ExchangeWait, StatusAndClockReplyAreAwaitedFromTheCallOn) {
    ASSERT_EQ(exchange->waitFor(Awaited::Status, 5000), WaitResult::Done);
    const ExchangeCounters since = exchange->counters();
    EXPECT_EQ(exchange->waitFor(Awaited::Status, 5000, since), WaitResult::Done);
    EXPECT_EQ(exchange->counters().statusFrames, since.statusFrames + 1);
    EXPECT_EQ(exchange->lastVersion(), "2i0.1");
    EXPECT_EQ(exchange->lastStatus().supplyTenths, 138);

    exchange->requestClock();
    EXPECT_EQ(exchange->waitFor(Awaited::Clock, 10000), WaitResult::Done);
    // The device answers with the time it has just been set to.
    ASSERT_EQ(device.clockRequests().size(), 1u);
    EXPECT_EQ(exchange->lastClockText(),
              device.clockRequests()[0].time.toString("yy/MM/dd,hh:mm:ss"));
}

// The subclass turns off the first-frame read through the virtual options(), which the base SetUp
// uses to build the exchange.
class ExchangeWithoutFirstRead : public ExchangeFixture {
  protected:
    ExchangeOptions options() override {
        ExchangeOptions o = ExchangeFixture::options();
        o.readOnFirstFrame = false;
        return o;
    }
};

// The first frame gets a poll instead of a read, so the window's text stays and the device sees no
// read request.
TEST_F(ExchangeWithoutFirstRead, FirstFrameIsPolledAndTheWindowKeepsItsSettings) {
    form.Text_short1.setText(QStringLiteral("Sklad"));
    deviceFrame();
    runToNextTick();
    EXPECT_EQ(sent(), msg::poll());
    EXPECT_EQ(form.Text_short1.text(), "Sklad");
    EXPECT_EQ(device.readRequests(), 0);
}

}  // namespace
}  // namespace zat::exchange::test
