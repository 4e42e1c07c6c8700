// The exchange that answers at once (the command line's setting): the same bytes with the
// same pauses as on the window's 2 s tick, without waiting for the tick.
#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "hex_text.h"
#include "image_encoder.h"

namespace zat::exchange::test {
namespace {

class AnswerAtOnce : public ExchangeFixture {
  protected:
    ExchangeOptions options() override {
        ExchangeOptions o = ExchangeFixture::options();
        o.answerAtOnce = true;
        return o;
    }
    // When the exchange event happened first, on the simulated clock.
    qint64 timeOf(ExchangeEvent wanted) {
        const auto it = eventTimes.find(wanted);
        return it == eventTimes.end() ? -1 : it->second;
    }
    void SetUp() override {
        ExchangeFixture::SetUp();
        exchange->setOnEvent([this](ExchangeEvent e) { eventTimes.try_emplace(e, clock.nowMs()); });
    }
    // A first frame answered with a poll: the exchange buttons are enabled.
    void linkUp() {
        form.autoload_done = true;
        deviceFrame();
        ASSERT_TRUE(runUntil([&] { return exchange->counters().polls > 0; }, 100));
        port.clearWritten();
        eventTimes.clear();
    }
    std::map<ExchangeEvent, qint64> eventTimes;
};

TEST_F(AnswerAtOnce, TheFirstFrameIsAnsweredAndTheReplyTakenWithoutATick) {
    EXPECT_EQ(exchange->Timer_period().interval(), 0);
    clock.advance(700);  // no tick is waited for: nothing happens before the device speaks
    EXPECT_TRUE(sent().isEmpty());
    const qint64 frameAt = clock.nowMs();
    deviceFrame();
    ASSERT_TRUE(runUntil([&] { return exchange->counters().readsOk > 0; }, 5000));
    EXPECT_LE(timeOf(ExchangeEvent::ReadRequestSent) - frameAt, 5);
    EXPECT_LE(timeOf(ExchangeEvent::ReadOk) - frameAt, 50);
    EXPECT_EQ(form.Label_ok.caption(), QStringLiteral("L    OK"));
    EXPECT_EQ(sent(), msg::readRequest());
    EXPECT_EQ(differences(decodedSettings(device.image()), settingsOf(form)), QString());
}

TEST_F(AnswerAtOnce, WriteKeepsItsBytesAndPausesAndEndsAtTheAcknowledgement) {
    linkUp();
    form.Text_short2.setText(QStringLiteral("Garage"));
    device.setStatusIntervalMs(2000);  // frames keep coming during the write
    form.Command_send.click();
    const qint64 frameAt = clock.nowMs();
    deviceFrame();
    const ExchangeCounters& n = exchange->counters();
    ASSERT_TRUE(runUntil([&] { return n.acknowledgements + n.refusals + n.tickErrors > 0; }));
    EXPECT_EQ(n.acknowledgements, 1);
    EXPECT_FALSE(form.send_command);

    const auto image = hex_text::fromCompactHex(form.SEND_EEPROM);
    ASSERT_TRUE(image && image->size() == 1024);
    const auto& w = port.written();
    ASSERT_GE(w.size(), 23u);
    QByteArray all;
    for (std::size_t i = 0; i < 23; ++i) all += w[i].bytes;
    EXPECT_EQ(all, msg::writeHeader() + *image + char(hex_text::byteSum(*image)));
    for (int b = 1; b < 17; ++b) EXPECT_GE(w[6 + b].timeMs - w[5 + b].timeMs, 500) << b;
    EXPECT_EQ(device.image(), *image);

    // The header leaves with the frame; the acknowledgement is taken as it comes.
    EXPECT_LE(timeOf(ExchangeEvent::WriteHeaderSent) - frameAt, 5);
    EXPECT_LE(timeOf(ExchangeEvent::WriteAcknowledged) - timeOf(ExchangeEvent::WriteSent), 50);
    EXPECT_LT(timeOf(ExchangeEvent::WriteAcknowledged) - frameAt, 8300);

    // The frames that came during the write are answered afterwards, one poll each.
    ASSERT_TRUE(runUntil([&] { return n.polls >= 3; }, 5000));
    EXPECT_EQ(n.polls, n.statusFrames - 1);
    EXPECT_EQ(n.skippedTicks, 0);
}

TEST_F(AnswerAtOnce, AnEncoderFailureTakesTheErrorPathAndLeavesTheWritePending) {
    // The same failure as on the window's tick: nothing goes out, the request stays.
    linkUp();
    exchange.reset();
    ExchangeOptions o = options();
    o.fillSendEeprom = [](model::Form& f) { f.SEND_EEPROM = QStringLiteral("00"); };
    exchange = std::make_unique<DeviceExchange>(form, presenter, *link, clock, dialogs, o);
    form.Command_send.click();
    deviceFrame();
    ASSERT_TRUE(runUntil([&] { return exchange->counters().tickErrors > 0; }, 1000));
    EXPECT_EQ(exchange->counters().writeErrors, 1);
    EXPECT_TRUE(form.send_command);
    EXPECT_TRUE(sent().isEmpty());
}

}  // namespace
}  // namespace zat::exchange::test
