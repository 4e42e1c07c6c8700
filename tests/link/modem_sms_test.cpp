/*
 * Runs the link's SMS button against a FakeModem on the fake port and simulated clock, with the
 * port first opened in CSD mode except in the closed-port test. Each test checks what reaches the
 * modem, the modem-problem label, the button's state and the dialogs, so both the timing of the
 * exchange and the refusal of unsafe input are fixed here.
 */
#include "fake_modem.h"
#include "link_fixture.h"
#include "modem_text.h"
#include "zat_error.h"

namespace zat::link::test {
namespace {

// Whatever the modem answers, the same bytes go out and the exchange takes the same 12 s; only the
// label differs, holding the text of the last step that failed, or empty.
TEST_F(LinkFixture, SmsExchangeReportsTheLastStepThatFailed) {
    using B = FakeModem::Behaviour;
    struct Case {
        const char* name;
        B modem;
        QString label;
    };
    B noEcho;
    noEcho.echo = false;
    B noTextMode;
    noTextMode.textMode = false;
    B noPrompt;
    noPrompt.smsPrompt = false;
    B notSent;
    notSent.smsSentOk = false;
    B silent;
    silent.silent = true;
    const Case cases[] = {
        {"echoing modem", B{}, ""},
        {"quiet modem", noEcho, ""},
        // The exchange goes on after a failure; later steps that pass keep the text.
        {"no text mode", noTextMode, modem_text::kNoTextMode},
        // The message then lands as an unknown command: no OK either.
        {"no prompt", noPrompt, modem_text::kNoSmsSentOk},
        {"message refused", notSent, modem_text::kNoSmsSentOk},
        {"silent", silent, modem_text::kNoSmsSentOk},
    };
    openInCsdMode();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModem modem(port, c.modem);
        port.clearWritten();
        // 4F 4B is "OK" in the spaced hex the receive handler writes into Buffer.
        form.Buffer = QStringLiteral("4F 4B ");  // an old OK must not count
        form.Label_modem_problem.setCaption("old");
        form.Text_zat_phone.setText("+380671234567");
        bool disabledMeanwhile = false;
        // Checked at 11 s, a second before the exchange ends, so the button is seen disabled while
        // the exchange runs.
        clock.schedule(11000, [&] { disabledMeanwhile = !form.Command_send_sms.enabled(); });
        const qint64 t0 = clock.nowMs();

        form.Command_send_sms.click();

        EXPECT_EQ(form.Label_modem_problem.caption(), c.label);
        // A number starting with "+" goes out with type 145. The message is the text already in
        // Text_sms, since these tests never set it, followed by Ctrl-Z and CR.
        EXPECT_EQ(sent(), QByteArray("AT+CMGF=1\rAT+CMGS=\"+380671234567\",145\rXenzwi6f\x1A\r"));
        EXPECT_EQ(clock.nowMs() - t0, 12000);
        EXPECT_TRUE(disabledMeanwhile);
        EXPECT_TRUE(form.Command_send_sms.enabled());
        EXPECT_TRUE(dialogs.messages().empty());
    }
}

TEST_F(LinkFixture, SmsWaitsForThePromptBetweenCommandAndText) {
    openInCsdMode();
    FakeModem modem(port, {});
    form.Text_zat_phone.setText("0671234567");
    // An empty text still sends a message: the body is only Ctrl-Z and CR, which the modem records
    // as "^Z".
    form.Text_sms.setText("");
    form.Command_send_sms.click();
    // The prompt is looked for two seconds after the command, the text follows at once.
    EXPECT_EQ(modem.lines(), (QStringList{"AT+CMGF=1", "AT+CMGS=\"0671234567\",129", "^Z"}));
    EXPECT_EQ(sent().right(2), QByteArray("\x1A\r"));
    EXPECT_TRUE(form.Label_modem_problem.caption().isEmpty());
}

TEST_F(LinkFixture, TypedNumberAndTextCannotInjectModemCommands) {
    openInCsdMode();
    FakeModem modem(port, {});
    // A quote, CR and LF in the number, and Ctrl-Z, CR and ESC in the text.
    form.Text_zat_phone.setText(QStringLiteral("+38067\"\r\nATD112;"));
    form.Text_sms.setText(QString::fromUtf16(u"Xenz\u001A\rAT+CMGD=1\u001Bwi6f"));
    form.Command_send_sms.click();
    // Refused as a whole: nothing of it, and nothing else, reaches the modem.
    EXPECT_TRUE(modem.lines().isEmpty()) << modem.lines().join(u'|').toStdString();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The button comes back for another try, unlike the closed-port case below, where it stays
    // disabled.
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#5"));
    EXPECT_TRUE(form.Command_send_sms.enabled());
}

TEST_F(LinkFixture, SmsOnAClosedPortShowsTheErrorAndKeepsTheButtonDisabled) {
    form.Text_zat_phone.setText(QStringLiteral("0671234567"));
    form.Command_send_sms.setEnabled(true);
    form.Command_send_sms.click();
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error#%1").arg(errnum::kPortNotOpen));
    EXPECT_EQ(boxes[0].icon, Dialogs::Icon::Critical);
    EXPECT_FALSE(form.Command_send_sms.enabled());
}

}  // namespace
}  // namespace zat::link::test
