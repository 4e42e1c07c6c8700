// The exchange's typed events: what an observer learns without reading the window.
#include "device_events.h"

#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "image_encoder.h"

namespace zat::exchange::test {
namespace {

// Everything an observer is told, in order, as short words with their values.
struct Recorder : DeviceObserver {
    // Each callback appends, so the order of `events` is the order in which the exchange reported
    // them. Tests reset everything with `seen = Recorder{}` between phases.
    std::vector<DeviceStatus> statuses;
    std::vector<QString> events;
    std::vector<int> percents;
    QByteArray image;
    WriteVerification verification;
    DeviceClock clock;
    // Starts at Idle, so a test can tell whether lineLost was called and at which step.
    ExchangeStep lostAt = ExchangeStep::Idle;

    void statusReceived(const DeviceStatus& s) override { statuses.push_back(s); }
    // Only the percent is kept; tests check that the percents never fall and that they end at 100.
    void progressed(ExchangeStep, int percent) override { percents.push_back(percent); }
    void readAccepted(const QByteArray& i) override {
        image = i;
        events.push_back(QStringLiteral("read"));
    }
    void readRefused() override { events.push_back(QStringLiteral("refused read")); }
    void writeAcknowledged() override { events.push_back(QStringLiteral("ack")); }
    void writeRefused() override { events.push_back(QStringLiteral("refused write")); }
    void verifyFinished(const WriteVerification& v) override {
        verification = v;
        events.push_back(QStringLiteral("verified"));
    }
    void clockReplied(const DeviceClock& c) override {
        clock = c;
        events.push_back(QStringLiteral("clock"));
    }
    // The message text is ignored; only the interrupted step and a single "lost" word are kept.
    void lineLost(ExchangeStep step, const QString&) override {
        lostAt = step;
        events.push_back(QStringLiteral("lost"));
    }
    void tickFailed(ExchangeStep, const QString&) override {
        events.push_back(QStringLiteral("error"));
    }
};

// Adds the recorder after the base SetUp has built the exchange, and removes it in TearDown so the
// exchange is not left holding a pointer to `seen`.
class DeviceEvents : public ExchangeFixture {
  protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        exchange->addObserver(&seen);
    }
    void TearDown() override { exchange->removeObserver(&seen); }
    // The link is up and the first read is done (or, without autoload, a poll went out).
    void linkUp(bool autoload) {
        // autoload_done is the opposite of the argument. false lets the first frame start the
        // automatic read; true skips that read, so the first frame is answered with a poll.
        form.autoload_done = !autoload;
        // A frame every 2000 ms on the simulated clock keeps the polls coming.
        device.setStatusIntervalMs(2000);
        ASSERT_TRUE(runUntil([&] { return exchange->counters().polls > 0; }));
        // Drops whatever the link setup produced, so each test sees only its own phase.
        seen = Recorder{};
    }
    Recorder seen;
};

TEST_F(DeviceEvents, StatusFramesAreValuesWithNoValueForAMissingSensor) {
    form.autoload_done = true;
    struct Case {
        StatusFields f;
        double supply, analog;
        // Empty when the frame says no sensor is present.
        std::optional<int> temperature;
        std::array<bool, 8> inputs;
        std::array<bool, 3> outputs;
        bool armed;
    };
    // Traced from the cases. Fields one and two are tenths of a volt, analog then supply: 123
    // gives 12.3 and 138 gives 13.8. 0x81 puts inputs 1 and 8 in alarm. The temperature is a
    // signed byte (0xFB is -5, 0x7F is 127), and 0x80 means no sensor. Outputs 0x05 turn on
    // outputs 1 and 3, and 0xF8 turns on none. 0x08 is armed, 0xF7 is not.
    const Case cases[] = {
        {{123, 138, 0x81, 0xFB, 0x05, 0x08},
         13.8,
         12.3,
         -5,
         {true, false, false, false, false, false, false, true},
         {true, false, true},
         true},
        // 128: no sensor; bits the device keeps to itself say nothing.
        {{0, 255, 0x00, 0x80, 0xF8, 0xF7}, 25.5, 0.0, std::nullopt, {}, {}, false},
        {{9, 10, 0x40, 0x7F, 0x02, 0x00}, 1.0, 0.9, 127, {0, 0, 0, 0, 0, 0, 1, 0}, {0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        receive(statusFrame(c.f, "2h5.0"));
        // The frame is handled on the window's tick, so the clock runs to the next tick before
        // checking.
        runToNextTick();
        ASSERT_FALSE(seen.statuses.empty());
        const DeviceStatus& s = seen.statuses.back();
        EXPECT_EQ(s.firmwareVersion, QStringLiteral("2h5.0"));
        EXPECT_DOUBLE_EQ(s.supplyVolts, c.supply);
        EXPECT_DOUBLE_EQ(s.analogVolts, c.analog);
        EXPECT_EQ(s.temperature, c.temperature);
        EXPECT_EQ(s.inputAlarm, c.inputs);
        EXPECT_EQ(s.outputOn, c.outputs);
        EXPECT_EQ(s.armed, c.armed);
    }
    // Exactly one status per frame: none are lost and none are repeated.
    EXPECT_EQ(seen.statuses.size(), std::size(cases));
}

TEST_F(DeviceEvents, AReadGivesItsProgressAndTheImageAndABadOneIsRefused) {
    device.setPacing(64, 20);  // the reply arrives over several ticks' worth of bytes
    linkUp(true);
    form.Command_receiv.click();
    ASSERT_TRUE(runUntil([&] { return !seen.events.empty(); }));
    EXPECT_EQ(seen.events, std::vector<QString>{QStringLiteral("read")});
    EXPECT_EQ(seen.image, device.image());
    ASSERT_FALSE(seen.percents.empty());
    EXPECT_EQ(seen.percents.back(), 100);
    // The percents must be non-decreasing while the reply arrives over several ticks.
    EXPECT_TRUE(std::is_sorted(seen.percents.begin(), seen.percents.end()));
    EXPECT_EQ(exchange->step(), ExchangeStep::Idle);

    seen = Recorder{};
    // With a bad checksum, the exchange is already Reading right after the click. The only event
    // is "refused read", and readAccepted is never called, so the image stays empty.
    device.setReadReplyMode(sim::ReadReplyMode::BadChecksum);
    form.Command_receiv.click();
    EXPECT_EQ(exchange->step(), ExchangeStep::Reading);
    ASSERT_TRUE(runUntil([&] { return !seen.events.empty(); }));
    EXPECT_EQ(seen.events, std::vector<QString>{QStringLiteral("refused read")});
    EXPECT_TRUE(seen.image.isEmpty());
}

TEST_F(DeviceEvents, AWriteIsAcknowledgedThenVerifiedOrRefused) {
    linkUp(false);
    // With verification on, the acknowledged write is read back and compared. The result is Same,
    // and the written image equals the form's encoding.
    exchange->setVerifyWrites(true);
    form.Text_short2.setText(QStringLiteral("Garage"));
    form.Command_send.click();
    EXPECT_EQ(exchange->step(), ExchangeStep::Writing);
    ASSERT_TRUE(runUntil([&] { return seen.events.size() >= 2; }));
    EXPECT_EQ(seen.events,
              (std::vector<QString>{QStringLiteral("ack"), QStringLiteral("verified")}));
    EXPECT_EQ(seen.verification.outcome, WriteVerification::Outcome::Same);
    EXPECT_EQ(seen.verification.written, image::encodeImage(form));
    EXPECT_EQ(seen.percents.front(), 0);
    EXPECT_EQ(seen.percents.back(), 100);

    seen = Recorder{};
    exchange->setVerifyWrites(false);
    // With verification off, a refusal reports only "refused write" and no "verified" event.
    device.setWriteAnswer(sim::WriteAnswer::Refuse);
    form.Command_send.click();
    ASSERT_TRUE(runUntil([&] { return !seen.events.empty(); }));
    EXPECT_EQ(seen.events, std::vector<QString>{QStringLiteral("refused write")});
}

TEST_F(DeviceEvents, TheClockReplyCarriesTheDeviceTime) {
    linkUp(false);
    form.Command_set_time.click();
    // Taken right after the click on the simulated clock. The time the device replies with may
    // differ from it by at most 5 s.
    const QDateTime asked = clock.localNow();
    EXPECT_EQ(exchange->step(), ExchangeStep::SettingClock);
    ASSERT_TRUE(runUntil([&] { return !seen.events.empty(); }));
    EXPECT_EQ(seen.events, std::vector<QString>{QStringLiteral("clock")});
    EXPECT_EQ(seen.clock.text, exchange->lastClockText());
    ASSERT_TRUE(seen.clock.time.isValid()) << seen.clock.text.toStdString();
    // The device runs from the time it was given (on the simulated clock).
    EXPECT_LE(std::abs(seen.clock.time.secsTo(asked)), 5);
    EXPECT_EQ(exchange->step(), ExchangeStep::Idle);
}

TEST_F(DeviceEvents, ALostLineSaysWhichStepItInterruptedOnce) {
    linkUp(false);
    form.Command_send.click();
    // A block or two into the write.
    ASSERT_TRUE(runUntil([&] { return exchange->counters().writesStarted > 0; }));
    // The line drops partway through the write. The extra 5000 ms afterwards lets later ticks run,
    // so a second "lost" report would be counted.
    port.loseLine();
    ASSERT_TRUE(runUntil([&] { return !seen.events.empty(); }));
    clock.advance(5000);
    EXPECT_EQ(seen.lostAt, ExchangeStep::Writing);
    EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), QStringLiteral("lost")), 1);
    EXPECT_EQ(exchange->step(), ExchangeStep::Idle);
}

// Only the exact form yy/MM/dd,hh:mm:ss is accepted, with 13 read as 2013. An empty string, a
// missing comma, month 13, a non-digit, hour 24 or any trailing character gives an invalid time.
TEST(DeviceClockTime, TakesTheDevicesTextOrNothing) {
    EXPECT_EQ(deviceClockTime(QStringLiteral("13/12/31,23:59:59")),
              QDateTime(QDate(2013, 12, 31), QTime(23, 59, 59)));
    for (const char* bad : {"", "13/12/31 23:59:59", "13/13/31,23:59:59", "1a/12/31,23:59:59",
                            "13/12/31,24:00:00", "13/12/31,23:59:59+"})
        EXPECT_FALSE(deviceClockTime(QString::fromLatin1(bad)).isValid()) << bad;
}

}  // namespace
}  // namespace zat::exchange::test
