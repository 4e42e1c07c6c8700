// Writing the settings: the bytes on the line, their pace, the device's answer.
#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "hex_text.h"
#include "image_encoder.h"

namespace zat::exchange::test {
namespace {

// Each test starts from a window that has loaded, seen one device frame and answered it with a
// poll, so the buttons are enabled; the written bytes are then cleared so that sent() and
// port.written() hold only what the test itself causes.
class SettingsWrite : public ExchangeFixture {
  protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        form.autoload_done = true;
        deviceFrame();
        runToNextTick();  // a poll: the buttons are enabled
        port.clearWritten();
    }
    // Clicks "Записать настройки" and runs until the device's answer has been shown.
    void writeAndWaitForTheAnswer() {
        form.Command_send.click();
        // The click only marks the write as pending in send_command; nothing goes out until the
        // device's next frame, which deviceFrame supplies.
        ASSERT_TRUE(form.send_command);
        deviceFrame();
        // Held by reference so the condition reads the counters as they change; an
        // acknowledgement, a refusal or a failed tick each end the wait, so a failure does not
        // have to run to the timeout.
        const ExchangeCounters& n = exchange->counters();
        ASSERT_TRUE(runUntil([&] { return n.acknowledgements + n.refusals + n.tickErrors > 0; }));
    }
};

TEST_F(SettingsWrite, HeaderSixteenPacedBlocksAndChecksumReachTheDevice) {
    device.setStatusIntervalMs(2000);  // frames keep coming during the write
    form.Text_short2.setText(QStringLiteral("Garage"));
    QStringList labels;
    // Records each distinct caption in order and drops repeats, so the list checked below is the
    // sequence of progress steps the installer would see.
    form.Label_ok.observers().add([&] {
        if (labels.isEmpty() || labels.back() != form.Label_ok.caption())
            labels << form.Label_ok.caption();
    });
    model::Colour sendColourDuringWrite = 0, sendColourAtAnswer = 0;
    bool enabledAtAnswer = false;
    int pollsAtAnswer = -1;
    exchange->setOnEvent([&](ExchangeEvent e) {
        if (e == ExchangeEvent::WriteHeaderSent)
            sendColourDuringWrite = form.Command_send.backColour();
        if (e == ExchangeEvent::WriteAcknowledged) {
            sendColourAtAnswer = form.Command_send.backColour();
            pollsAtAnswer = exchange->counters().polls;
            enabledAtAnswer = form.Command_receiv.enabled() && form.Command_send.enabled() &&
                              form.Command_set_time.enabled() && form.SSTab1.enabled() &&
                              form.Command_flat.enabled();
        }
    });

    writeAndWaitForTheAnswer();

    const auto image = hex_text::fromCompactHex(form.SEND_EEPROM);
    ASSERT_TRUE(image && image->size() == 1024);
    EXPECT_EQ(*image, image::encodeImage(form));
    const quint8 checksum = hex_text::byteSum(*image);

    // On the line up to the checksum: nothing but the write, the header byte by byte, the
    // blocks whole.
    ASSERT_GE(port.written().size(), 6u + 16u + 1u);
    // The first 23 writes are the six header bytes, the sixteen 64-byte blocks and the checksum
    // byte; anything after them, such as polls, is left out.
    const std::vector<zat::test::FakeSerialPort::Written> w(port.written().begin(),
                                                            port.written().begin() + 23);
    QByteArray all;
    for (const auto& piece : w) all += piece.bytes;
    EXPECT_EQ(all, msg::writeHeader() + *image + char(checksum));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w[i].bytes.size(), 1);
    for (int b = 0; b < 16; ++b) {
        EXPECT_EQ(w[6 + b].bytes, image->mid(64 * b, 64));
        if (b > 0) {
            // Consecutive blocks are at least 500 ms apart on the fake clock, so the 16 gaps up to
            // the checksum take at least 8 s.
            EXPECT_GE(w[6 + b].timeMs - w[5 + b].timeMs, 500);
        }
    }
    EXPECT_EQ(w[22].bytes, QByteArray(1, char(checksum)));
    EXPECT_GE(w[22].timeMs - w[21].timeMs, 500);

    ASSERT_EQ(device.writes().size(), 1u);
    EXPECT_TRUE(device.writes()[0].accepted);
    EXPECT_EQ(device.image(), *image);

    // After block k the label shows 100·k/16 rounded to the nearest percent: for example, 3 blocks
    // give 18.75, which is shown as 19%; the first two captions come before any block is sent.
    EXPECT_EQ(labels,
              (QStringList{"%", "1%", "6%", "13%", "19%", "25%", "31%", "38%", "44%", "50%", "56%",
                           "63%", "69%", "75%", "81%", "88%", "94%", "100%", "S    OK"}));
    EXPECT_EQ(sendColourDuringWrite, model::kSystemHighlight);
    EXPECT_EQ(exchange->counters().acknowledgements, 1);
    EXPECT_FALSE(form.send_command);
    // Ticks that fell due during the 8 s of the write were skipped, not run inside it.
    EXPECT_GE(exchange->counters().skippedTicks, 3);
    // The answer gives the buttons back before any poll; the next poll gives the colour back.
    EXPECT_EQ(pollsAtAnswer, 1);
    EXPECT_TRUE(enabledAtAnswer);
    EXPECT_EQ(sendColourAtAnswer, model::kSystemHighlight);
    ASSERT_TRUE(runUntil([&] { return exchange->counters().polls >= 2; }));
    EXPECT_EQ(form.Command_send.backColour(), model::kSystemButtonFace);
}

TEST_F(SettingsWrite, RefusalShowsTheSadFaceAndGivesTheButtonsBack) {
    device.setWriteAnswer(sim::WriteAnswer::Refuse);
    writeAndWaitForTheAnswer();
    EXPECT_EQ(form.Label_ok.caption(), "S    :- (");
    EXPECT_EQ(exchange->counters().refusals, 1);
    EXPECT_EQ(exchange->counters().acknowledgements, 0);
    EXPECT_TRUE(form.Command_send.enabled());
    EXPECT_TRUE(form.Command_receiv.enabled());
}

TEST_F(SettingsWrite, ImageTheEncoderRefusesSendsNothingAndStaysPending) {
    // Index -1 leaves the list with no choice, which the encoder rejects; the dialog then names
    // the field.
    form.Combo_out2.setListIndex(-1);  // no output mode chosen
    writeAndWaitForTheAnswer();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains("Combo_out2"))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_EQ(sent(), QByteArray());
    // The write stays pending: the failed attempt sent nothing and left send_command set.
    EXPECT_TRUE(form.send_command);
    EXPECT_EQ(exchange->counters().writeErrors, 1);
    EXPECT_TRUE(form.Command_send.enabled());
    EXPECT_TRUE(form.Buffer.isEmpty());

    // Put right, the write goes out whole at the next frame.
    form.Combo_out2.setListIndex(0);
    deviceFrame();
    ASSERT_TRUE(runUntil([&] { return exchange->counters().acknowledgements == 1; }));
    EXPECT_TRUE(sent().startsWith(msg::writeHeader()));
    // Header, image and checksum together: 6 + 1024 + 1 = 1031 bytes.
    EXPECT_EQ(sent().size(), 6 + 1024 + 1);
}

TEST_F(SettingsWrite, ChecksumIsTheImageSumModulo256) {
    struct Case {
        const char* name;
        QByteArray image;
        quint8 checksum;
    };
    QByteArray sums256(1024, '\0');
    sums256[0] = char(0xFF);
    // 0xFF + 0x01 = 0x100, whose low byte is 0.
    sums256[1023] = char(0x01);
    QByteArray ffAnd02(1024, '\0');
    ffAnd02[10] = char(0xFF);
    // 0xFF + 0x02 = 0x101, which leaves 0x01.
    ffAnd02[20] = char(0x02);
    const Case cases[] = {
        {"all zero", QByteArray(1024, '\0'), 0x00},
        {"sum of 256", sums256, 0x00},
        {"FF and 02", ffAnd02, 0x01},
        {"all FF", QByteArray(1024, char(0xFF)), 0x00},  // 1024 * 255 = 0x3FC00
    };
    QByteArray next;
    ExchangeOptions o = options();
    // The image is supplied through fillSendEeprom as hex text, so each case sends exactly its own
    // bytes rather than what the encoder makes of the window.
    o.fillSendEeprom = [&](model::Form& f) { f.SEND_EEPROM = hex_text::toCompactHex(next); };
    // The fixture's exchange is destroyed before the replacement is built on the same form, link
    // and clock.
    exchange.reset();
    exchange = std::make_unique<DeviceExchange>(form, presenter, *link, clock, dialogs, o);
    form.autoload_done = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next = c.image;
        port.clearWritten();
        form.Command_send.setEnabled(true);
        form.Command_send.click();
        deviceFrame();
        // Waits until the whole write, from header to checksum, is on the line; after
        // clearWritten, sent() holds only this round's bytes.
        ASSERT_TRUE(runUntil([&] { return sent().size() == 6 + 1024 + 1; }));
        EXPECT_EQ(sent().mid(6, 1024), c.image);
        EXPECT_EQ(quint8(sent().back()), c.checksum);
        runToNextTick();
    }
}

}  // namespace
}  // namespace zat::exchange::test
