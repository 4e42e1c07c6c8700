// A device that sends status frames faster than the exchange answers them: what the
// window shows and answers is the device as it is now, not a backlog.
#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "hex_text.h"

namespace zat::exchange::test {
namespace {

using StatusBacklog = ExchangeFixture;

StatusFields withOutputs(quint8 outputs) {
    StatusFields f;
    f.outputs = outputs;
    return f;
}

TEST_F(StatusBacklog, OnlyTheNewestCompleteFrameIsShownAndAnswered) {
    form.autoload_done = true;
    const QByteArray newest = statusFrame(withOutputs(4));
    // Two older frames, the newest, and the start of one still coming.
    receive(statusFrame(withOutputs(1)) + statusFrame(withOutputs(2)) + newest + newest.left(6));
    runToNextTick();
    EXPECT_EQ(exchange->counters().statusFrames, 1);
    EXPECT_EQ(exchange->lastStatus().outputs, 4);
    EXPECT_EQ(form.MSFlexGrid_csd_input.cell(csd_row::kFirstOutput + 2, kStateCol),
              status_text::kOn);
    EXPECT_EQ(form.MSFlexGrid_csd_input.cell(csd_row::kFirstOutput, kStateCol), status_text::kOff);
    EXPECT_EQ(sent(), msg::poll());  // one answer for the three
    // What is left is the frame still coming.
    QString rest;
    hex_text::appendSpacedHex(rest, newest.left(6));
    EXPECT_EQ(form.Buffer, rest);
}

TEST_F(StatusBacklog, AFrameASecondNeverFallsBehind) {
    form.autoload_done = true;
    // One frame a second for 65 s, each with a new state; ticks every 2 s.
    for (int s = 0; s < 65; ++s) {
        port.feedLater(qint64(s) * 1000 + 500, statusFrame(withOutputs(quint8(s % 8))));
    }
    clock.advance(65000);
    runToNextTick();
    EXPECT_EQ(exchange->lastStatus().outputs, 64 % 8);
    EXPECT_EQ(form.Buffer.count(msg::kStatusStart), 0);
}

TEST_F(StatusBacklog, AReadReplyAfterTheFramesIsStillTaken) {
    form.autoload_done = true;
    exchange->requestRead();
    receive(statusFrame());
    runToNextTick();
    ASSERT_EQ(device.readRequests(), 1);
    // The device's own reply and two frames after it, all in before the next tick.
    receive(statusFrame(withOutputs(1)) + statusFrame(withOutputs(2)));
    ASSERT_TRUE(runUntil([&] { return form.Label_ok.caption() == QStringLiteral("L    OK"); }));
    EXPECT_EQ(exchange->counters().readsOk, 1);
}

TEST_F(StatusBacklog, AReadAmongFramesEveryMillisecondStillCompletes) {
    form.autoload_done = true;
    exchange->requestRead();
    receive(statusFrame());
    runToNextTick();
    ASSERT_EQ(device.readRequests(), 1);
    // The reply is followed by a frame every millisecond: some 2000 of them, far beyond the
    // buffer's cap, come in before the tick that finds the reply.
    device.setStatusIntervalMs(1);
    ASSERT_TRUE(
        runUntil([&] { return form.Label_ok.caption() == QStringLiteral("L    OK"); }, 6000))
        << form.Label_ok.caption().toStdString();
    EXPECT_EQ(exchange->counters().readsOk, 1);
    EXPECT_EQ(device.readRequests(), 1);
    EXPECT_TRUE(dialogs.messages().empty());
    // The flood goes on; the buffer stays within its cap.
    runToNextTick();
    EXPECT_LE(form.Buffer.size(), msg::kBufferMaxChars + 3 * 200);
}

TEST_F(StatusBacklog, AReadReplyThatNeverEndsIsToldRatherThanDroppedSilently) {
    device.setSilent(true);
    form.autoload_done = true;
    exchange->requestRead();
    receive(statusFrame());
    runToNextTick();
    // The start of a reply, then frames that bury it until it cannot end any more.
    QByteArray start = bytes({0x4C, 0x4F, 0x08, 0x02});
    start += QByteArray(300, '\x11');
    receive(start);
    QByteArray frames;
    for (int k = 0; k < 200; ++k) frames += statusFrame();
    receive(frames);
    runToNextTick();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("не целиком")))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(exchange->counters().readErrors, 1);
    EXPECT_TRUE(form.Command_receiv.enabled());
}

}  // namespace
}  // namespace zat::exchange::test
