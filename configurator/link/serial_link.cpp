/*
 * Drives the serial port from a window's controls. The constructor ties timer ticks, port events
 * and button clicks to member handlers; the destructor clears the port and button ones. Handlers
 * run inside trapped, which turns a ZatError into a dialog. Waits are pump_.waitUntil loops on a
 * flag that a timer tick or the port sets: pause ends when Timer_pause_Timer (or onModemFailure)
 * sets pause_end. A lost line is handled once per opening: onLineLost resets flags and controls,
 * then a 1 ms timer shows the loss box after the current event returns.
 */
#include "serial_link.h"

#include "cp1251.h"
#include "form.h"
#include "hex_text.h"
#include "modem_line.h"
#include "zat_error.h"

namespace zat::link {

SerialLink::SerialLink(model::Form& form, SerialPort& port, EventPump& pump, Dialogs& dialogs,
                       LinkHooks hooks)
    : form_(form),
      port_(port),
      pump_(pump),
      dialogs_(dialogs),
      hooks_(std::move(hooks)),
      timerPause_(pump.createTimer()),
      timerHelp_(pump.createTimer()),
      timerLossBox_(pump.createTimer()) {
    timerPause_->setOnTick([this] { Timer_pause_Timer(); });
    timerLossBox_->setOnTick([this] { showLossBox(); });
    timerHelp_->setOnTick([this] { Timer_help_Timer(); });
    port_.setOnEvent([this](PortEvent e) { onPortEvent(e); });
    form_.Cmd[0].setOnClick([this] { Cmd_Click(0); });
    form_.Cmd[1].setOnClick([this] { Cmd_Click(1); });
    // The CSD check box reacts through its rule, not a click handler.
    form_.Check_csd_mode.setRule([this] { Check_csd_mode_Click(); });
    form_.Cmd_atd.setOnClick([this] { Cmd_atd_Click(); });
    form_.Cmd_ath.setOnClick([this] { Cmd_ath_Click(); });
    form_.Command_send_sms.setOnClick([this] { Command_send_sms_Click(); });
}

SerialLink::~SerialLink() {
    // Cleared so no port event or click reaches a destroyed link.
    port_.setOnEvent({});
    form_.Cmd[0].setOnClick({});
    form_.Cmd[1].setOnClick({});
    form_.Check_csd_mode.setRule({});
    form_.Cmd_atd.setOnClick({});
    form_.Cmd_ath.setOnClick({});
    form_.Command_send_sms.setOnClick({});
}

// ---- Errors ----------------------------------------------------------------------------

void SerialLink::showError(const ZatError& e) {
    dialogs_.message(e.description(), QStringLiteral("Error#") + QString::number(e.number()),
                     Dialogs::Icon::Critical);
}

// Returns whether the body finished; only ZatError is caught, any other exception goes on to the
// caller.
bool SerialLink::trapped(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const ZatError& e) {
        // A lost line has its own message, given once by onLineLost.
        if (e.number() == errnum::kLineLost && port_.lineLost()) {
            // A lost-line error while the port no longer reports a loss gets the ordinary error
            // dialog instead.
            onLineLost();
        } else {
            showError(e);
        }
        return false;
    }
}

// ---- Primitives ------------------------------------------------------------------------

void SerialLink::requireOpen() const {
    if (port_.isOpen()) return;
    // A lost line and a port never opened give different errors, so trapped can route the first to
    // onLineLost.
    if (port_.lineLost()) throw ZatError(errnum::kLineLost, port_.lossDescription());
    throw ZatError(errnum::kPortNotOpen, QStringLiteral("Порт не открыт"));
}

void SerialLink::waitForEmptyOutput() {
    requireOpen();
    // Events keep being pumped while waiting, so port and timer handlers still run.
    pump_.waitUntil([this] { return port_.outputCount() == 0; });
    // The port may have gone away while we waited (a cable pulled out).
    requireOpen();
}

void SerialLink::pacedSend(const QByteArray& bytes) {
    // One byte at a time, each only after the port's output is empty.
    for (char b : bytes) {
        waitForEmptyOutput();
        port_.write(QByteArray(1, b));
    }
}

void SerialLink::pacedSendText(const QString& text) {
    pacedSend(cp1251::encode(text));
}

void SerialLink::sendWhole(const QByteArray& bytes) {
    waitForEmptyOutput();
    port_.write(bytes);
}

void SerialLink::pause(int ms) {
    // Interval 0 would stop the timer and the wait would never end.
    if (ms <= 0) {
        pump_.pumpEvents();
        return;
    }
    timerPause_->setInterval(ms);
    // The flag is cleared after the timer is armed; a tick or onModemFailure sets it and ends the
    // wait.
    form_.pause_end = false;
    pump_.waitUntil([this] { return form_.pause_end; });
}

void SerialLink::Timer_pause_Timer() {
    // Interval 0 stops the timer, so each pause gets exactly one tick.
    timerPause_->setInterval(0);
    pump_.pumpEvents();
    form_.pause_end = true;
}

// ---- Receive handler -------------------------------------------------------------------

void SerialLink::onPortEvent(PortEvent e) {
    // A lost line is handled even during a hang-up, before the otboy check.
    if (e == PortEvent::LineLost) {
        onLineLost();
        return;
    }
    // During a hang-up nothing is read: the bytes wait in the port for the next event.
    if (form_.otboy) return;
    if (e != PortEvent::Receive) return;  // line conditions are ignored
    const QByteArray bytes = port_.readAll();
    // Buffer holds spaced hex ("OK" becomes "4F 4B "), the form the modem answers in modem_text
    // are matched against.
    hex_text::appendSpacedHex(form_.Buffer, bytes);
    // The terminal box's own rule keeps it short.
    form_.Text_at.setText(form_.Text_at.text() + cp1251::decode(bytes));
    // Failure codes are looked for only while a dial or initialisation runs the watch.
    if (modemWatch_.watching()) {
        const ModemResultWatch::Result r = modemWatch_.take(bytes);
        if (r.outcome == ModemResultWatch::Outcome::Failed) onModemFailure(r.code);
    }
    if (onReceived_) onReceived_();
    pump_.pumpEvents();
}

// ---- Port controls ---------------------------------------------------------------------

void SerialLink::Cmd_Click(int index) {
    // What the shared first steps change, so that a click that does not go through (the
    // port did not open, the exit was called off) leaves the controls usable as they were.
    struct Before {
        // The controls the shared first steps change, saved before the click so a failed click can
        // put them back.
        bool csdMode, comSet, receive, send, linkVisible;
        model::Colour linkColour;
        int helpInterval;
    };
    const Before before{form_.Check_csd_mode.enabled(), form_.txtComSet.enabled(),
                        form_.Command_receiv.enabled(), form_.Command_send.enabled(),
                        form_.Label_link.visible(),     form_.Label_link.backColour(),
                        timerHelp_->interval()};
    // A change in this count after the click means onLineLost ran meanwhile.
    const int losses = lineLosses_;
    bool wentThrough = false;
    trapped([&] {
        // These two steps run for both buttons.
        form_.Check_csd_mode.setEnabled(false);
        form_.txtComSet.setEnabled(false);
        // The help appears after a delay only in cable mode.
        if (form_.Check_csd_mode.value() == 0) timerHelp_->setInterval(kHelpDelayMs);
        form_.Command_receiv.setEnabled(false);
        form_.Command_send.setEnabled(false);
        form_.Label_link.setBackColour(model::kSystemButtonFace);
        form_.Label_link.setVisible(false);
        if (index == 0) {
            openPort();
            wentThrough = true;
        } else {
            wentThrough = exitProgram();
        }
    });
    // A modem that failed its initialisation leaves the port open: that click went through.
    if (wentThrough || (index == 0 && port_.isOpen())) return;
    // A line lost while the click waited (in the exit's questions) has set the controls
    // for the closed port; the state from before the loss is no longer true.
    if (losses != lineLosses_) return;
    form_.Check_csd_mode.setEnabled(before.csdMode);
    form_.txtComSet.setEnabled(before.comSet);
    form_.Command_receiv.setEnabled(before.receive);
    form_.Command_send.setEnabled(before.send);
    form_.Label_link.setBackColour(before.linkColour);
    form_.Label_link.setVisible(before.linkVisible);
    timerHelp_->setInterval(before.helpInterval);
}

void SerialLink::onLineLost() {
    // Once per opening: openPort clears lossShown_; a call while the port does not report a loss
    // does nothing.
    if (lossShown_ || !port_.lineLost()) return;
    lossShown_ = true;
    ++lineLosses_;
    if (onLineLost_) onLineLost_();
    modemWatch_.stop();
    callMayBeUp_ = false;
    // The pause and help timers are stopped, so neither ticks over the closed port.
    timerPause_->setInterval(0);
    timerHelp_->setInterval(0);
    // Requests waiting for a status frame will never get one.
    form_.receive_command = false;
    form_.send_command = false;
    form_.set_time = false;
    form_.set_output_command = false;
    form_.otboy = false;
    form_.link_ok = false;
    form_.est_shnur = false;
    form_.Buffer.clear();

    form_.Label_ok.setCaption(QString());
    form_.Label_link.setBackColour(model::kSystemButtonFace);
    form_.Label_link.setVisible(false);
    form_.Command_send.setBackColour(model::kSystemButtonFace);
    form_.Command_send.setCaption(QStringLiteral("Записать настройки"));
    form_.Command_receiv.setCaption(QStringLiteral("Считать настройки"));
    for (model::Element* e : std::initializer_list<model::Element*>{
             &form_.Command_receiv, &form_.Command_send, &form_.Command_set_time, &form_.Cmd_atd,
             &form_.Cmd_ath, &form_.Text_zat_phone, &form_.Command_send_sms, &form_.Text_sms})
        e->setEnabled(false);
    // Pages and files stay usable: the installer may save the settings the window holds.
    form_.SSTab1.setEnabled(true);
    form_.Command_flat.setEnabled(true);
    // The port controls as before the port was opened.
    form_.Cmd[0].setEnabled(true);
    form_.cmbPort.setEnabled(true);
    form_.Combo_com.setEnabled(true);
    form_.Check_csd_mode.setEnabled(true);
    // The port settings text is editable only in CSD mode, as Check_csd_mode_Click keeps it.
    form_.txtComSet.setEnabled(form_.Check_csd_mode.checked());

    lossText_ = port_.lossDescription();
    lossConsequence_ = hooks_.lossConsequence ? hooks_.lossConsequence() : QString();
    // The box is shown from a timer so the dialog opens after the current event has returned;
    // showLossBox stops the timer first, so it shows once.
    timerLossBox_->setInterval(1);
    if (hooks_.lineLost) hooks_.lineLost();
}

void SerialLink::reportModemProblem(const QString& text) {
    form_.Label_modem_problem.setCaption(text);
    if (onModemProblem_) onModemProblem_(text);
}

void SerialLink::showLossBox() {
    timerLossBox_->setInterval(0);
    // The lossConsequence hook's text, when not empty, replaces the default sentence on what was
    // cut short.
    const QString cut = lossConsequence_.isEmpty()
                            ? QStringLiteral(
                                  "Связь с устройством прервана, незавершённые "
                                  "команды отменены.")
                            : QStringLiteral("Связь с устройством прервана. ") + lossConsequence_;
    dialogs_.message(
        lossText_ + QStringLiteral(".\n") + cut +
            QStringLiteral(" Настройки в окне не изменились, их можно сохранить в файл.\n"
                           "Проверьте кабель (или модем) и питание устройства, затем снова "
                           "нажмите \"Соединиться (открыть порт)\"."),
        QStringLiteral("Error#") + QString::number(errnum::kLineLost), Dialogs::Icon::Critical);
}

void SerialLink::openPort() {
    const int handshaking = form_.Combo_com.listIndex();
    // Handshaking is a list index from 0 to 3; -1 (nothing chosen) is refused.
    if (handshaking < 0 || handshaking > 3) {
        throw ZatError(errnum::kBadPortSettings, QStringLiteral("Не выбрано управление потоком"));
    }
    port_.setHandshaking(handshaking);
    // Port numbers are the list index plus one: nothing chosen gives 0, which is refused.
    const int number = form_.cmbPort.listIndex() + 1;
    if (number < 1 || number > 16) {
        throw ZatError(errnum::kBadPortSettings, QStringLiteral("Не выбран порт"));
    }
    port_.setPortNumber(number);
    port_.setSettings(form_.txtComSet.text());
    // A receive event for every single byte.
    port_.setReceiveThreshold(1);
    port_.setInputLength(0);
    port_.open();
    // Reset only after open succeeds, so a later loss is reported again.
    lossShown_ = false;
    modemFailure_.clear();
    callMayBeUp_ = false;

    form_.Cmd[0].setEnabled(false);
    form_.cmbPort.setEnabled(false);
    form_.Combo_com.setEnabled(false);
    // Only CSD mode enables the modem controls and initialises the modem.
    if (form_.Check_csd_mode.checked()) {
        for (model::Element* e : std::initializer_list<model::Element*>{
                 &form_.Cmd_atd, &form_.Cmd_ath, &form_.Text_zat_phone, &form_.Command_send_sms,
                 &form_.Text_sms}) {
            e->setEnabled(true);
        }
        form_.Check_csd_mode.setEnabled(false);
        initialiseModem();
    }
    // In cable mode nothing is sent: the device announces itself.
}

void SerialLink::initialiseModem() {
    // A command the modem refuses ends the initialisation there (onModemFailure).
    watchingDial_ = false;
    modemWatch_.start();
    // Stops the watch and clears the step flag on every way out, a throw included.
    struct StepGuard {
        ModemResultWatch& watch;
        bool& running;
        ~StepGuard() {
            watch.stop();
            running = false;
        }
    } guard{modemWatch_, modemStepRunning_};
    modemStepRunning_ = true;
    // Three AT and an ATZ, a second apart; a failure code seen in a pause stops the rest.
    for (const QString& command : {QStringLiteral("AT\r"), QStringLiteral("AT\r"),
                                   QStringLiteral("AT\r"), QStringLiteral("ATZ\r")}) {
        sendModemLine(command);
        pause(1000);
        if (!modemFailure_.isEmpty()) return;
    }
}

void SerialLink::sendModemLine(const QString& text, char terminator) {
    zat::sendModemLine(port_, cp1251::encode(text), terminator, [this] { waitForEmptyOutput(); });
}

bool SerialLink::exitProgram() {
    const QString title = QStringLiteral("Выход с конфигуратора");
    // Counts as saved when no save hook is set.
    auto saved = [this] { return !hooks_.saveConfiguration || hooks_.saveConfiguration(); };
    // The second question is asked only when the first is not answered Yes; a save that fails
    // calls the exit off and returns false.
    if (dialogs_.question(QStringLiteral("Сохранить конфигурацию в файл?"), title) ==
        Dialogs::Answer::Yes) {
        if (!saved()) return false;
    } else if (dialogs_.question(QStringLiteral("А МОЖЕТ ВСЕ-ТАКИ СОХРАНИТЬ?"), title) ==
               Dialogs::Answer::Yes) {
        if (!saved()) return false;
    }
    if (hooks_.endProgram) hooks_.endProgram();
    return true;
}

void SerialLink::Timer_help_Timer() {
    // One tick only; the help is shown only if the window is still in cable mode and no cable has
    // been seen (est_shnur).
    timerHelp_->setInterval(0);
    pump_.pumpEvents();
    if (form_.Check_csd_mode.value() == 0 && !form_.est_shnur) {
        form_.Form_help.visible = true;
        if (hooks_.helpShown) hooks_.helpShown();
    }
}

}  // namespace zat::link
