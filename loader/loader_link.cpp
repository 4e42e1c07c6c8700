#include "loader_link.h"

#include "cp1251.h"
#include "modem_line.h"
#include "modem_text_policy.h"
#include "zat_error.h"

namespace zat::loader {
namespace {

constexpr char kCr = '\r';
constexpr char kCtrlZ = 26;
constexpr char kEsc = 27;

void refuseUnsafe(modem_policy::Refusal refusal) {
    if (refusal != modem_policy::Refusal::None)
        throw ZatError(modem_policy::kUnsafeModemText, modem_policy::refusalText(refusal));
}

}  // namespace

LoaderLink::LoaderLink(LoaderForm& form, const LoaderTexts& texts, LinkPrimitives& link,
                       ReceiveText& rx, FirmwareTransfer& transfer, Dialogs& dialogs)
    : form_(form),
      texts_(texts),
      link_(link),
      rx_(rx),
      transfer_(transfer),
      dialogs_(dialogs),
      timerLossBox_(link.pump().createTimer()) {
    link_.port().setOnEvent([this](PortEvent e) { onPortEvent(e); });
    timerLossBox_->setOnTick([this] { showLossBox(); });
}

void LoaderLink::onPortEvent(PortEvent e) {
    if (e == PortEvent::LineLost) {
        onLineLost();
        return;
    }
    // Line conditions (break, framing, overrun, ...) are of no interest to the loader.
    if (e != PortEvent::Receive) return;
    const QByteArray bytes = link_.port().readAll();
    rx_.append(bytes);
    if (!modemWatch_.watching()) return;
    const ModemResultWatch::Result r = modemWatch_.take(bytes);
    if (r.outcome != ModemResultWatch::Outcome::Failed) return;
    // No call: the installer may dial again without a hang-up first.
    modemFailure_ = r.code;
    callMayBeUp_ = false;
    form_.Label_modem_problem_.setCaption(modemFailureWindowText(r.code, true));
    for (Element* c :
         std::initializer_list<Element*>{&form_.Cmd_atd, &form_.Command_send_sms, &form_.Text_sms})
        c->setEnabled(true);
}

void LoaderLink::send(const QString& text, char terminator) {
    sendModemLine(link_.port(), cp1251::encode(text), terminator,
                  [this] { link_.waitFor([this] { return link_.port().outputCount() == 0; }); });
}

bool LoaderLink::screenShows(const char* token) const {
    return form_.txt_buffer.text().contains(QLatin1String(token));
}

void LoaderLink::onLineLost() {
    modemWatch_.stop();
    callMayBeUp_ = false;
    // A transfer still running ends through its own waits, which give up at once, and
    // tells the installer why. The port controls come back so that the port can be
    // opened again once the cable is back.
    for (Element* c :
         std::initializer_list<Element*>{&form_.Cmd_atd, &form_.Cmd_ath, &form_.Text_zat_phone,
                                         &form_.Command_send_sms, &form_.Text_sms})
        c->setEnabled(false);
    for (Element* c :
         std::initializer_list<Element*>{&form_.Cmd(0), &form_.cmbPort, &form_.Combo_com,
                                         &form_.Check_csd_mode, &form_.txtComSet})
        c->setEnabled(true);
    if (transfer_.running()) return;
    form_.Command_open_file_.setEnabled(false);
    lossText_ = link_.port().lossDescription();
    timerLossBox_->setInterval(1);
}

void LoaderLink::showLossBox() {
    timerLossBox_->setInterval(0);
    dialogs_.message(lossText_ + QStringLiteral(".\nПроверьте кабель и снова откройте порт."),
                     QStringLiteral("Error#%1").arg(errnum::kLineLost), Dialogs::Icon::Critical);
}

void LoaderLink::clickCsdMode() {
    const bool csd = form_.Check_csd_mode.checked();
    form_.Combo_com.setListIndex(csd ? text::kFlowRts : text::kFlowNone);
    form_.txtComSet.setText(csd ? text::kCsdSettings : text::kCableSettings);
    form_.txtComSet.setEditable(false);
}

void LoaderLink::beforeCmd() {
    // The device's loading mode talks at 57600 baud on the cable, whatever the box holds.
    if (!form_.Check_csd_mode.checked()) form_.txtComSet.setText(text::kCableSettings);
    form_.Check_csd_mode.setEnabled(false);
    form_.txtComSet.setEnabled(false);
}

void LoaderLink::openPort() {
    SerialPort& port = link_.port();
    port.setHandshaking(form_.Combo_com.listIndex());
    port.setPortNumber(form_.cmbPort.listIndex() + 1);
    port.setSettings(form_.txtComSet.text());
    port.setReceiveThreshold(1);
    port.setInputLength(0);
    port.open();
    for (Element* c :
         std::initializer_list<Element*>{&form_.Cmd(0), &form_.cmbPort, &form_.Combo_com})
        c->setEnabled(false);
    if (form_.Check_csd_mode.checked()) {
        for (Element* c :
             std::initializer_list<Element*>{&form_.Cmd_atd, &form_.Cmd_ath, &form_.Text_zat_phone,
                                             &form_.Command_send_sms, &form_.Text_sms})
            c->setEnabled(true);
        form_.Check_csd_mode.setEnabled(false);
    }
    form_.Command_open_file_.setCaption(texts_.openFile[0]);
    form_.Command_open_file_.setEnabled(true);
}

void LoaderLink::dial() {
    const QString number = form_.Text_zat_phone.text();
    refuseUnsafe(modem_policy::checkNumber(number));
    for (Element* c :
         std::initializer_list<Element*>{&form_.Cmd_atd, &form_.Command_send_sms, &form_.Text_sms})
        c->setEnabled(false);
    form_.Label_modem_problem_.setCaption(QString());
    modemFailure_.clear();
    callMayBeUp_ = true;
    modemWatch_.start();
    send(QStringLiteral("ATD") + number + QChar(kCr));
}

void LoaderLink::hangUp() {
    // The firmware file is closed first: a transfer over a call that is going away would
    // otherwise wait for its device for ever.
    transfer_.hangUp();
    modemWatch_.stop();
    modemFailure_.clear();
    form_.Label_modem_problem_.setCaption(QString());
    form_.Command_open_file_.setEnabled(false);
    link_.pause(2000);
    send(QStringLiteral("+++"));
    link_.pause(3000);
    send(QStringLiteral("ATH") + QChar(kCr));
    link_.pause(1000);
    callMayBeUp_ = false;
    for (Element* c :
         std::initializer_list<Element*>{&form_.Cmd_atd, &form_.Command_send_sms, &form_.Text_sms})
        c->setEnabled(true);
    if (!transfer_.running()) form_.Command_open_file_.setCaption(texts_.openFile[0]);
    enableOpenFileUnlessRunning();
}

// A transfer that is still on the stack gives the button back itself when it ends; a
// second transfer started meanwhile would interleave with it on the port.
void LoaderLink::enableOpenFileUnlessRunning() {
    if (!transfer_.running()) form_.Command_open_file_.setEnabled(true);
}

void LoaderLink::sendSms() {
    const QString number = form_.Text_zat_phone.text();
    const QString message = form_.Text_sms.text();
    refuseUnsafe(modem_policy::checkNumber(number));
    refuseUnsafe(modem_policy::checkSmsText(message));

    form_.Command_send_sms.setEnabled(false);
    form_.Command_open_file_.setEnabled(false);
    form_.Label_modem_problem_.setCaption(QString());
    rx_.clear();

    send(QStringLiteral("AT+CMGF=1") + QChar(kCr));
    link_.pause(1000);
    if (!screenShows("OK")) form_.Label_modem_problem_.setCaption(texts_.modemMessage[0]);
    rx_.clear();
    link_.pumpEvents();

    const QString type = number.startsWith(u'+') ? QStringLiteral(",145") : QStringLiteral(",129");
    send(QStringLiteral("AT+CMGS=\"") + number + QChar(u'"') + type + QChar(kCr));
    link_.pause(2000);
    if (!screenShows(">")) form_.Label_modem_problem_.setCaption(texts_.modemMessage[1]);

    // A message cut short is cancelled (ESC) rather than sent half.
    send(message + QChar(kCtrlZ) + QChar(kCr), kEsc);
    link_.pause(5000);
    if (!screenShows("OK")) form_.Label_modem_problem_.setCaption(texts_.modemMessage[2]);

    link_.pause(1000);
    form_.Command_send_sms.setEnabled(true);
    enableOpenFileUnlessRunning();
}

}  // namespace zat::loader
