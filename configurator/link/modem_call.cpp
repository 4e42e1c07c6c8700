// The modem data call: the port settings of CSD mode, dialling and hanging up.
#include "cp1251.h"
#include "form.h"
#include "modem_line.h"
#include "modem_text.h"
#include "modem_text_policy.h"
#include "serial_link.h"
#include "zat_error.h"

namespace zat::link {

void SerialLink::Check_csd_mode_Click() {
    trapped([&] {
        const bool csd = form_.Check_csd_mode.checked();
        form_.Combo_com.setListIndex(csd ? 2 : 0);  // "RTS" or "None"
        form_.txtComSet.setText(csd ? QStringLiteral("9600,n,8,1")
                                    : QStringLiteral("115200,n,8,1"));
        form_.txtComSet.setEnabled(csd);
        form_.Command_set_time.setVisible(csd);
    });
}

void SerialLink::Cmd_atd_Click() {
    trapped([&] { dial(); });
}

void SerialLink::dial() {
    const QString number = form_.Text_zat_phone.text();
    if (const auto refusal = modem_policy::checkNumber(number);
        refusal != modem_policy::Refusal::None)
        throw ZatError(modem_policy::kUnsafeModemText, modem_policy::refusalText(refusal));
    form_.Label_ok.setCaption(QString());
    form_.Command_send.setEnabled(false);
    form_.Command_receiv.setEnabled(false);
    form_.Cmd_atd.setEnabled(false);
    form_.Command_send_sms.setEnabled(false);
    form_.Label_modem_problem.setCaption(QString());

    // The modem's answer to the dial is watched until the call is up: a failure code ends
    // the dial at once and gives the button back (onModemFailure).
    modemFailure_.clear();
    watchingDial_ = true;
    callMayBeUp_ = true;
    modemWatch_.start();
    struct StepGuard {
        bool& running;
        ~StepGuard() { running = false; }
    } guard{modemStepRunning_};
    modemStepRunning_ = true;

    // One character every 200 ms: some modems lose characters typed faster.
    const QByteArray command = cp1251::encode(modem_text::dialCommand(number));
    zat::sendModemLine(
        port_, command, '\r', [this] { waitForEmptyOutput(); }, [this] { pause(200); });
    if (!modemFailure_.isEmpty()) return;
    pause(2000);
    // Cmd_atd stays disabled until the next hang-up or a failure code; the first poll over
    // the call enables the exchange buttons.
}

void SerialLink::onModemFailure(const QByteArray& code) {
    modemFailure_ = code;
    modemFailureAfterDial_ = watchingDial_;
    reportModemProblem(modemFailureWindowText(code, watchingDial_));
    if (watchingDial_) {
        // No call: the installer may dial again (or send an SMS) without a hang-up first.
        callMayBeUp_ = false;
        form_.Cmd_atd.setEnabled(true);
        form_.Command_send_sms.setEnabled(true);
    }
    // The step that is waiting in a pause ends now rather than after it.
    if (modemStepRunning_) {
        timerPause_->setInterval(0);
        form_.pause_end = true;
    }
}

void SerialLink::Cmd_ath_Click() {
    trapped([&] { hangUp(); });
}

void SerialLink::hangUp() {
    // otboy keeps the modem's answers out of Buffer until the call is down. It is cleared
    // on every way out, so that a failure cannot leave the receive handler deaf for good.
    struct OtboyGuard {
        bool& flag;
        ~OtboyGuard() { flag = false; }
    } guard{form_.otboy};
    form_.otboy = true;
    modemWatch_.stop();
    modemFailure_.clear();

    form_.Label_ok.setCaption(QString());
    form_.Label_modem_problem.setCaption(QString());
    form_.Command_send.setEnabled(false);
    form_.Command_receiv.setEnabled(false);

    pause(2000);  // silence before the escape sequence
    pacedSendText(QStringLiteral("+++"));
    pause(2000);  // silence after it
    sendModemLine(QStringLiteral("ATH\r"));
    pause(500);
    sendModemLine(QStringLiteral("AT+CHUP\r"));
    pause(1000);
    form_.otboy = false;
    sendModemLine(QStringLiteral("AT\r"));
    pause(1000);

    callMayBeUp_ = false;
    form_.Cmd_atd.setEnabled(true);
    form_.Command_send_sms.setEnabled(true);
}

}  // namespace zat::link
