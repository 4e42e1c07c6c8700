// Checking a write: the settings read back after the acknowledgement and compared byte for
// byte with the image sent.
#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "image_encoder.h"
#include "image_layout.h"

namespace zat::exchange::test {
namespace {

using Outcome = WriteVerification::Outcome;

class WriteVerificationTest : public ExchangeFixture {
  protected:
    ExchangeOptions options() override {
        ExchangeOptions o = ExchangeFixture::options();
        o.verifyWrites = true;
        return o;
    }
    void SetUp() override {
        ExchangeFixture::SetUp();
        form.autoload_done = true;
        device.setStatusIntervalMs(2000);
        ASSERT_TRUE(runUntil([&] { return exchange->counters().polls > 0; }));
    }
    // Clicks "Записать настройки" and runs until the check has ended.
    WriteVerification writeAndCheck() {
        form.Command_send.click();
        const ExchangeCounters& n = exchange->counters();
        EXPECT_TRUE(runUntil([&] { return n.verifiesOk + n.verifiesFailed + n.tickErrors > 0; }));
        return exchange->lastVerification();
    }
};

TEST_F(WriteVerificationTest, AFaithfulDeviceVerifiesAndTheWindowShowsWhatItSentBack) {
    form.Text_short2.setText(QStringLiteral("Garage"));
    const QByteArray intended = image::encodeImage(form);
    bool buttonsDuringCheck = true;
    exchange->setOnEvent([&](ExchangeEvent e) {
        if (e == ExchangeEvent::ReadRequestSent)
            buttonsDuringCheck = form.Command_send.enabled() || form.Command_receiv.enabled();
    });
    const int decodesBefore = decodes;

    const WriteVerification v = writeAndCheck();

    EXPECT_EQ(v.outcome, Outcome::Same);
    EXPECT_EQ(v.written, intended);
    EXPECT_EQ(v.readBack, intended);
    EXPECT_TRUE(v.differences.empty());
    EXPECT_EQ(device.readRequests(), 1);
    EXPECT_EQ(exchange->counters().verifiesOk, 1);
    // A verify read is not a read of the installer's: no "L    OK", no second counter.
    EXPECT_EQ(exchange->counters().readsOk, 0);
    EXPECT_EQ(form.Label_ok.caption(), QStringLiteral("S    OK"));
    EXPECT_FALSE(buttonsDuringCheck) << "the buttons wait for the check";
    EXPECT_TRUE(form.Command_send.enabled());
    // The window took the settings read back (the same ones), without being cleared first.
    EXPECT_EQ(decodes, decodesBefore + 1);
    EXPECT_EQ(form.Text_short2.text(), QStringLiteral("Garage"));
}

TEST_F(WriteVerificationTest, ASlowReadBackKeepsTheButtonsUntilTheCheckEnds) {
    // The device answers the read-back late and sends a status frame before it.
    form.Text_short2.setText(QStringLiteral("Garage"));
    bool checking = false;
    int pollsWhileChecking = 0;
    bool enabledWhileChecking = false;
    exchange->setOnEvent([&](ExchangeEvent e) {
        if (e == ExchangeEvent::WriteAcknowledged) device.setAnswerDelayMs(3000);
        if (e == ExchangeEvent::ReadRequestSent) {
            checking = true;
            clock.schedule(1000, [&] { device.sendStatusNow(); });
        }
        if (e == ExchangeEvent::VerifyOk || e == ExchangeEvent::VerifyFailed) checking = false;
        if (e == ExchangeEvent::PollSent && checking) {
            ++pollsWhileChecking;
            enabledWhileChecking = enabledWhileChecking || form.Command_send.enabled() ||
                                   form.Command_receiv.enabled() || form.Command_flat.enabled();
        }
    });

    EXPECT_EQ(writeAndCheck().outcome, Outcome::Same);
    ASSERT_GT(pollsWhileChecking, 0) << "the device's frames went on during the check";
    // A click now would have dropped the check unseen.
    EXPECT_FALSE(enabledWhileChecking);
    EXPECT_TRUE(form.Command_send.enabled());
}

TEST_F(WriteVerificationTest, AByteStoredWronglyFailsTheCheckAndKeepsTheWindow) {
    // Byte of the name of input 1 (Text_short1 in the layout).
    int offset = -1;
    for (const image::Field& f : image::imageLayout())
        for (const image::TextRef& t : f.texts)
            if (offset < 0 && &t.of(form) == &form.Text_short1) offset = f.offset;
    ASSERT_GE(offset, 0);
    device.setCorruptByte(offset);
    form.Text_short1.setText(QStringLiteral("Kitchen"));
    const int decodesBefore = decodes;

    const WriteVerification v = writeAndCheck();

    EXPECT_EQ(v.outcome, Outcome::Different);
    EXPECT_EQ(v.differences, std::vector<int>{offset});
    EXPECT_EQ(v.readBack, device.image());
    EXPECT_NE(v.readBack, v.written);
    EXPECT_EQ(exchange->counters().verifiesFailed, 1);
    EXPECT_EQ(form.Label_ok.caption(), QStringLiteral("S    :- ("));
    // The window keeps what the installer meant to write.
    EXPECT_EQ(decodes, decodesBefore);
    EXPECT_EQ(form.Text_short1.text(), QStringLiteral("Kitchen"));
    EXPECT_TRUE(form.Command_send.enabled());
}

TEST_F(WriteVerificationTest, AReadBackThatNeverComesOrComesDamagedIsAFailedCheck) {
    const struct {
        sim::ReadReplyMode mode;
        Outcome outcome;
    } cases[] = {{sim::ReadReplyMode::None, Outcome::NoReply},
                 {sim::ReadReplyMode::BadChecksum, Outcome::BadChecksum}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.outcome));
        device.setReadReplyMode(c.mode);
        const int failedBefore = exchange->counters().verifiesFailed;
        form.Command_send.click();
        ASSERT_TRUE(runUntil([&] { return exchange->counters().verifiesFailed > failedBefore; }));
        EXPECT_EQ(exchange->lastVerification().outcome, c.outcome);
        EXPECT_EQ(form.Label_ok.caption(), QStringLiteral("S    :- ("));
        EXPECT_TRUE(form.Command_send.enabled());
    }
}

TEST_F(WriteVerificationTest, WithTheCheckOffTheAcknowledgementEndsTheWrite) {
    exchange->setVerifyWrites(false);
    form.Command_send.click();
    ASSERT_TRUE(runUntil([&] { return exchange->counters().acknowledgements > 0; }));
    clock.advance(10000);
    EXPECT_EQ(device.readRequests(), 0);
    EXPECT_EQ(exchange->lastVerification().outcome, Outcome::None);
    EXPECT_EQ(form.Label_ok.caption(), QStringLiteral("S    OK"));
}

TEST_F(WriteVerificationTest, AReadClickedAfterAnUnansweredCheckIsAnOrdinaryRead) {
    device.setReadReplyMode(sim::ReadReplyMode::Truncated);
    form.Command_send.click();
    ASSERT_TRUE(runUntil([&] { return device.readRequests() == 1; }));
    clock.advance(3000);
    ASSERT_EQ(exchange->lastVerification().outcome, Outcome::Pending);

    // The buttons come back once the check has given up (never while it still waits: a
    // click would drop it unseen); the installer then reads.
    ASSERT_TRUE(runUntil([&] { return form.Command_receiv.enabled(); }));
    const Outcome gaveUp = exchange->lastVerification().outcome;
    EXPECT_TRUE(gaveUp == Outcome::NoReply || gaveUp == Outcome::BadChecksum) << int(gaveUp);
    EXPECT_EQ(exchange->counters().verifiesFailed, 1);
    device.setReadReplyMode(sim::ReadReplyMode::Plain);
    form.Buffer.clear();
    form.Command_receiv.click();
    ASSERT_TRUE(runUntil([&] { return exchange->counters().readsOk > 0; }));
    EXPECT_EQ(form.Label_ok.caption(), QStringLiteral("L    OK"));
    EXPECT_EQ(exchange->counters().verifiesOk, 0);
    EXPECT_EQ(exchange->counters().verifiesFailed, 1);
}

}  // namespace
}  // namespace zat::exchange::test
