// Reading the settings: the read reply, its progress, its checksum and the decoding.
#include "device_image.h"
#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "hex_text.h"
#include "image_layout.h"

namespace zat::exchange::test {
namespace {

using hex_text::toSpacedHex;

// The simulated device's own configuration.
QByteArray deviceImage() {
    return sim::defaultDeviceImage();
}

class SettingsRead : public ExchangeFixture {};

TEST_F(SettingsRead, PlainAndDoubledRepliesFillTheSettingsAsTheDecoderWould) {
    const QByteArray image = deviceImage();
    const Settings expected = decodedSettings(image);
    ASSERT_NE(differences(expected, settingsOf(form)), "") << "the image must change the window";
    for (auto mode : {sim::ReadReplyMode::Plain, sim::ReadReplyMode::Doubled}) {
        SCOPED_TRACE(mode == sim::ReadReplyMode::Plain ? "plain" : "doubled");
        device.setImage(image);
        device.setReadReplyMode(mode);
        const int readsBefore = exchange->counters().readsOk;
        exchange->requestRead();  // the first frame has started one already: the same
        deviceFrame();
        ASSERT_TRUE(runUntil([&] { return exchange->counters().readsOk == readsBefore + 1; }));
        EXPECT_EQ(form.Label_ok.caption(), "L    OK");
        EXPECT_EQ(differences(expected, settingsOf(form)), "");
        const QByteArray reply = sim::msg::readReply(image, device.status(),
                                                     sim::msg::defaultReplyTail(device.status()));
        EXPECT_EQ(form.Receive_EEPROM.left(1062 * 3), toSpacedHex(reply.left(1062)));
        for (const model::Element* e : std::initializer_list<const model::Element*>{
                 &form.Command_receiv, &form.Command_send, &form.Command_set_time, &form.SSTab1,
                 &form.Command_flat})
            EXPECT_TRUE(e->enabled()) << e->name().toStdString();
    }
    EXPECT_EQ(decodes, 2);
}

TEST_F(SettingsRead, WrongChecksumShowsTheSadFaceAndChangesNothingElse) {
    device.setReadReplyMode(sim::ReadReplyMode::BadChecksum);
    Settings afterClick;
    exchange->setOnEvent([&](ExchangeEvent e) {
        if (e == ExchangeEvent::ReadRequestSent) afterClick = settingsOf(form);
    });
    deviceFrame();  // the first frame reads by itself
    ASSERT_TRUE(runUntil([&] { return exchange->counters().readsBadChecksum == 1; }));
    EXPECT_EQ(form.Label_ok.caption(), "L    :- (");
    EXPECT_EQ(decodes, 0);
    EXPECT_EQ(differences(afterClick, settingsOf(form)), "");
    EXPECT_EQ(form.Text_short1.text(), "ZONA1");  // nothing cleared for a reply not taken
    EXPECT_FALSE(form.Command_receiv.enabled());
    // The next poll gives the buttons back.
    deviceFrame();
    runToNextTick();
    EXPECT_TRUE(form.Command_receiv.enabled());
}

TEST_F(SettingsRead, ProgressFollowsTheCharactersReceivedSinceTheStartMarker) {
    // A reply without its end marker, as long as the case needs.
    QString text = toSpacedHex(
        sim::msg::readReply(QByteArray(1024, '\x11'), {}, QByteArray(31, 0)).left(1062));
    text += QStringLiteral("00 ").repeated(1000);
    // n counts the characters after the first one of the start marker: the buffer's length
    // less the marker's position, positions counted from 1. Whole bytes give n = 3k - 1.
    struct Case {
        int n;
        const char* progress;
    };
    const Case cases[] = {{99, "5%"},    {100, "3%"},    {1604, "50%"},  {1587, "49%"},
                          {1588, "50%"}, {3206, "100%"}, {3207, "100%"}, {5000, "100%"},
                          {176, "5%"},   {272, "8%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        form.Buffer = QStringLiteral("41 ") + text.left(c.n + 1);
        exchange->Timer_period_Timer();
        EXPECT_EQ(form.Label_ok.caption(), c.progress);
        EXPECT_EQ(form.Buffer.size(), 3 + c.n + 1);  // nothing consumed yet
    }
    EXPECT_EQ(decodes, 0);
}

TEST_F(SettingsRead, ReplyThatNeverCompletesIsNeverDecodedAndTheNextPollFreesTheButtons) {
    device.setReadReplyMode(sim::ReadReplyMode::Truncated, 600);
    deviceFrame();
    runToNextTick();  // read request
    ASSERT_EQ(device.readRequests(), 1);
    runToNextTick();
    EXPECT_EQ(form.Label_ok.caption(), "56%");  // 600 bytes of 1069
    for (int i = 0; i < 5; ++i) {
        deviceFrame();
        runToNextTick();
    }
    EXPECT_EQ(decodes, 0);
    EXPECT_FALSE(form.Buffer.contains(msg::kReadReplyStart));
    EXPECT_TRUE(form.Command_receiv.enabled());
    EXPECT_TRUE(dialogs.messages().empty());
}

// A plain reply followed by more bytes than a doubled reply's surplus is still plain.
TEST_F(SettingsRead, BytesAfterAPlainReplyDoNotMakeItLookDoubled) {
    form.autoload_done = true;
    const QByteArray image = deviceImage();
    form.Buffer = toSpacedHex(sim::msg::readReply(image, {}, QByteArray(31, 0))) +
                  QStringLiteral("00 ").repeated(1200);
    exchange->Timer_period_Timer();
    EXPECT_EQ(form.Label_ok.caption(), "L    OK");
    EXPECT_EQ(form.Buffer, QStringLiteral("00 ").repeated(1200));
    EXPECT_EQ(differences(decodedSettings(image), settingsOf(form)), "");
}

TEST_F(SettingsRead, ImageTheDecoderRefusesTakesTheErrorPathAndLeavesTheSettings) {
    form.autoload_done = true;
    // An output mode beyond its list.
    int modeOffset = -1;
    for (const image::Field& f : image::imageLayout())
        if (f.list == &model::Form::Combo_out1) modeOffset = f.offset;
    ASSERT_GE(modeOffset, 0);
    QByteArray image = deviceImage();
    image[modeOffset] = char(0xFE);
    const Settings before = settingsOf(form);
    form.Buffer = toSpacedHex(sim::msg::readReply(image, {}, QByteArray(31, 0)) + statusFrame());
    form.Command_receiv.setEnabled(false);
    exchange->Timer_period_Timer();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_NE(form.Label_ok.caption(), "L    OK");
    EXPECT_EQ(differences(before, settingsOf(form)), "");
    EXPECT_TRUE(form.Buffer.isEmpty());
    EXPECT_TRUE(form.Command_receiv.enabled());
    EXPECT_EQ(exchange->counters().readErrors, 1);
    EXPECT_EQ(sent(), QByteArray());  // the frame behind the reply went with the buffer
}

}  // namespace
}  // namespace zat::exchange::test
