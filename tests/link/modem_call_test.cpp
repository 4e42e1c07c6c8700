#include "fake_modem.h"
#include "hex_text.h"
#include "link_fixture.h"
#include "zat_error.h"

namespace zat::link::test {
namespace {

TEST_F(LinkFixture, CsdCheckBoxAppliesTheRowOfItsNewStateEveryTime) {
    // The start state is the cable row: the speed the device's cable runs at.
    EXPECT_EQ(form.Check_csd_mode.value(), 0);
    EXPECT_EQ(form.Combo_com.text(), "None");
    EXPECT_EQ(form.txtComSet.text(), "115200,n,8,1");
    EXPECT_FALSE(form.txtComSet.enabled());
    EXPECT_FALSE(form.Command_set_time.visible());
    const int clicks[] = {1, 0, 1, 0};
    for (int value : clicks) {
        form.Check_csd_mode.setValue(value);
        const bool csd = value == 1;
        EXPECT_EQ(form.Combo_com.listIndex(), csd ? 2 : 0);
        EXPECT_EQ(form.Combo_com.text(), csd ? "RTS" : "None");
        EXPECT_EQ(form.txtComSet.text(), csd ? "9600,n,8,1" : "115200,n,8,1");
        EXPECT_EQ(form.txtComSet.enabled(), csd);
        EXPECT_EQ(form.Command_set_time.visible(), csd);
    }
}

TEST_F(LinkFixture, DialSendsOneCharacterEvery200MsThenWaitsTwoSeconds) {
    struct Case {
        QString number;
        QByteArray command;
    };
    const Case cases[] = {{"+380671234567", "ATD+380671234567\r"}, {"5", "ATD5\r"}};
    openInCsdMode();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        port.clearWritten();
        form.Text_zat_phone.setText(c.number);
        form.Label_ok.setCaption("L    OK");
        form.Label_modem_problem.setCaption("old");
        form.Command_send.setEnabled(true);
        form.Command_receiv.setEnabled(true);
        form.Cmd_atd.setEnabled(true);
        const qint64 t0 = clock.nowMs();

        form.Cmd_atd.click();

        EXPECT_EQ(sent(), c.command);
        const auto& w = port.written();
        ASSERT_EQ(w.size(), std::size_t(c.command.size()));
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i].timeMs - t0, qint64(200 * i));
        EXPECT_EQ(clock.nowMs() - t0, 200 * c.command.size() + 2000);
        for (const model::Element* e : std::initializer_list<const model::Element*>{
                 &form.Command_send, &form.Command_receiv, &form.Cmd_atd, &form.Command_send_sms}) {
            EXPECT_FALSE(e->enabled()) << e->fullName().toStdString();
        }
        EXPECT_TRUE(form.Label_ok.caption().isEmpty());
        EXPECT_TRUE(form.Label_modem_problem.caption().isEmpty());
    }
}

TEST_F(LinkFixture, HangUpRunsTheWholeSequenceAndKeepsAnswersQueuedUntilItsLastCommand) {
    openInCsdMode();
    FakeModem modem(port, {});
    form.Cmd_atd.setEnabled(false);
    form.Command_send_sms.setEnabled(false);
    form.Label_ok.setCaption("L    OK");
    form.Label_modem_problem.setCaption("old");
    form.Buffer.clear();
    const qint64 t0 = clock.nowMs();
    QString bufferBeforeLastCommand;
    bool otboyDuring = false;
    clock.schedule(5400, [&] {
        bufferBeforeLastCommand = form.Buffer;
        otboyDuring = form.otboy;
    });

    form.Cmd_ath.click();

    EXPECT_EQ(clock.nowMs() - t0, 6500);
    EXPECT_EQ(sent(), "+++ATH\rAT+CHUP\rAT\r");
    // When each command starts, counted from the click.
    const auto& w = port.written();
    EXPECT_EQ(w[0].timeMs - t0, 2000);   // "+++" after 2 s of silence
    EXPECT_EQ(w[2].timeMs - t0, 2000);   // its three characters without a pause
    EXPECT_EQ(w[3].timeMs - t0, 4000);   // "ATH" 2 s after the escape
    EXPECT_EQ(w[7].timeMs - t0, 4500);   // "AT+CHUP" 500 ms later
    EXPECT_EQ(w[15].timeMs - t0, 5500);  // "AT" 1 s later, otboy already cleared
    EXPECT_EQ(modem.lines(), (QStringList{"+++", "ATH", "AT+CHUP", "AT"}));

    EXPECT_TRUE(otboyDuring);
    EXPECT_TRUE(bufferBeforeLastCommand.isEmpty());
    EXPECT_FALSE(form.otboy);
    // Everything the modem said arrives, in order, with the answer to the last "AT".
    EXPECT_EQ(hex_text::fromSpacedHex(form.Buffer), modem.answered());

    EXPECT_TRUE(form.Cmd_atd.enabled());
    EXPECT_TRUE(form.Command_send_sms.enabled());
    EXPECT_FALSE(form.Command_send.enabled());
    EXPECT_FALSE(form.Command_receiv.enabled());
    EXPECT_TRUE(form.Label_ok.caption().isEmpty());
    EXPECT_TRUE(form.Label_modem_problem.caption().isEmpty());
}

TEST_F(LinkFixture, FailedHangUpShowsTheErrorAndDoesNotLeaveTheReceiveHandlerDeaf) {
    // The buttons are normally enabled only by an open port; here the port never opened.
    form.Cmd_ath.setEnabled(true);
    form.Cmd_ath.click();
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error#%1").arg(errnum::kPortNotOpen));
    EXPECT_FALSE(form.otboy);

    form.Cmd_atd.setEnabled(true);
    form.Cmd_atd.click();
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

// The modem's failure codes after the dial end the dial at once, are told in words in
// Label_modem_problem, and give "Позвонить" back: there is no call to hang up.
TEST_F(LinkFixture, AFailureCodeAfterTheDialEndsItAndGivesTheButtonBack) {
    const char* codes[] = {"BUSY", "NO CARRIER", "NO ANSWER", "NO DIALTONE", "ERROR"};
    openInCsdMode();
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        form.Text_zat_phone.setText(QStringLiteral("5"));  // "ATD5\r": 1 s of typing
        const qint64 t0 = clock.nowMs();
        // During the 2 s after the dial line.
        port.feedLater(1500, QByteArray("ATD5\r\r\n") + code + "\r\n");
        form.Cmd_atd.click();
        EXPECT_LE(clock.nowMs() - t0, 1500 + 10);
        EXPECT_TRUE(form.Label_modem_problem.caption().contains(QLatin1String(code)))
            << form.Label_modem_problem.caption().toStdString();
        EXPECT_TRUE(form.Cmd_atd.enabled());
        EXPECT_TRUE(form.Command_send_sms.enabled());
        EXPECT_FALSE(link->callMayBeUp());
        EXPECT_EQ(link->modemFailure(), QByteArray(code));
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

TEST_F(LinkFixture, AFailureCodeLongAfterTheDialStillGivesTheButtonBack) {
    openInCsdMode();
    form.Text_zat_phone.setText(QStringLiteral("5"));
    form.Cmd_atd.click();
    ASSERT_FALSE(form.Cmd_atd.enabled());
    // The network takes its time: the code comes in two pieces, 40 s after the dial.
    port.feedLater(40000, "\r\nNO ANS");
    port.feedLater(40010, "WER\r\n");
    clock.advance(41000);
    EXPECT_TRUE(form.Label_modem_problem.caption().contains(QStringLiteral("NO ANSWER")));
    EXPECT_TRUE(form.Cmd_atd.enabled());
}

TEST_F(LinkFixture, OnceTheCallIsUpTheDevicesBytesAreNotTakenForCodes) {
    openInCsdMode();
    form.Text_zat_phone.setText(QStringLiteral("5"));
    port.feedLater(1500, "\r\nCONNECT 9600\r\n");
    form.Cmd_atd.click();
    // A zone named "BUSY" in the settings the device sends.
    port.feedLater(100, "\rBUSY\r\n");
    clock.advance(200);
    EXPECT_TRUE(form.Label_modem_problem.caption().isEmpty());
    EXPECT_FALSE(form.Cmd_atd.enabled());
    EXPECT_TRUE(link->callMayBeUp());
}

TEST_F(LinkFixture, AModemThatRefusesAnInitialisationCommandEndsItThere) {
    form.Check_csd_mode.setValue(1);
    // The first "AT" is refused.
    port.feedLater(100, "AT\r\r\nERROR\r\n");
    form.Cmd[0].click();
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(sent(), QByteArray("AT\r"));
    EXPECT_LE(clock.nowMs(), 110);
    EXPECT_TRUE(form.Label_modem_problem.caption().contains(QStringLiteral("ERROR")));
    EXPECT_TRUE(form.Cmd_atd.enabled());
    EXPECT_TRUE(dialogs.messages().empty());
}

}  // namespace
}  // namespace zat::link::test
