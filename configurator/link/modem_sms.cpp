// SMS through the modem in text mode, watching Buffer for the modem's answers.
#include "form.h"
#include "modem_text.h"
#include "modem_text_policy.h"
#include "serial_link.h"
#include "zat_error.h"

namespace zat::link {

void SerialLink::Command_send_sms_Click() {
    // On an error the button stays disabled until the next hang-up.
    trapped([&] { sendSms(); });
}

void SerialLink::sendSms() {
    using namespace modem_text;
    for (const auto refusal : {modem_policy::checkNumber(form_.Text_zat_phone.text()),
                               modem_policy::checkSmsText(form_.Text_sms.text())}) {
        if (refusal != modem_policy::Refusal::None)
            throw ZatError(modem_policy::kUnsafeModemText, modem_policy::refusalText(refusal));
    }
    form_.Command_send_sms.setEnabled(false);
    form_.Label_modem_problem.setCaption(QString());
    form_.Buffer.clear();

    sendModemLine(QStringLiteral("AT+CMGF=1\r"));
    pause(2000);
    if (!form_.Buffer.contains(kOkAnswer)) reportModemProblem(kNoTextMode);

    form_.Buffer.clear();
    pump_.pumpEvents();

    sendModemLine(smsSendCommand(form_.Text_zat_phone.text()));
    pause(2000);
    if (!form_.Buffer.contains(kSmsPrompt)) reportModemProblem(kNoSmsPrompt);

    // A message cut short is cancelled (ESC) rather than sent half.
    sendModemLine(smsBody(form_.Text_sms.text()), '\x1b');
    pause(6000);
    if (!form_.Buffer.contains(kOkAnswer)) reportModemProblem(kNoSmsSentOk);

    pause(2000);
    form_.Command_send_sms.setEnabled(true);
}

}  // namespace zat::link
