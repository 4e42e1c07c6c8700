#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "dialogs.h"
#include "event_pump.h"
#include "modem_result.h"
#include "serial_port.h"

namespace zat {
class ZatError;
}

namespace zat::model {
class Form;
}

namespace zat::link {

// What the link asks of the rest of the program.
struct LinkHooks {
    // The save action of the GPRS configuration file (the click of Command_save_gprs);
    // false when nothing was saved (the dialog cancelled, the file not writable).
    std::function<bool()> saveConfiguration{};
    // Ends the program (the window closes, the event loop quits).
    std::function<void()> endProgram{};
    // Called after the help timer has set Form_help.visible, so the window can show it.
    std::function<void()> helpShown{};
    // Called once the link has taken a lost line in hand: the port may next be opened on
    // another device.
    std::function<void()> lineLost{};
    // What the loss cut short and what to do about it, in the installer's words, asked
    // just before lineLost; empty when nothing but the generic words is to be said.
    std::function<QString()> lossConsequence{};
};

// The configurator's serial link: the port controls of the main window, the receive
// handler that fills Buffer, the paced send and the timed pause every exchange is built
// from, the cable help timer, the modem data call and SMS through the modem.
//
// It wires itself into the form: the clicks of Cmd(0), Cmd(1), Cmd_atd, Cmd_ath and
// Command_send_sms, the rule of Check_csd_mode, and the port's events. Handlers trap
// ZatError and show it in the "Error#" box; nothing is thrown out of a click.
class SerialLink {
  public:
    SerialLink(model::Form& form, SerialPort& port, EventPump& pump, Dialogs& dialogs,
               LinkHooks hooks = {});
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    void setHooks(LinkHooks hooks) { hooks_ = std::move(hooks); }
    // Called after the receive handler has appended bytes to Buffer (an exchange that
    // answers as soon as a message is complete listens here).
    void setOnReceived(std::function<void()> f) { onReceived_ = std::move(f); }
    // Called first when the link takes a lost line in hand, before it drops the pending
    // requests (the exchange tells its observers what the loss interrupted).
    void setOnLineLost(std::function<void()> f) { onLineLost_ = std::move(f); }
    // Called with each modem problem the link reports (a failure code of the dial or the
    // initialisation, a step of an SMS the modem did not answer), in the window's words.
    void setOnModemProblem(std::function<void(const QString&)> f) {
        onModemProblem_ = std::move(f);
    }

    // ---- Primitives of every exchange --------------------------------------------------
    // For each byte in turn: wait, pumping events, until the output queue is empty, then
    // write that byte. Throws ZatError when the port is not open.
    void pacedSend(const QByteArray& bytes);
    // The same for a text of the window, converted to Windows-1251.
    void pacedSendText(const QString& text);
    // One wait for an empty output queue, then the whole string in one write.
    void sendWhole(const QByteArray& bytes);
    // Timed pause of ms milliseconds on Timer_pause, events pumped meanwhile. A pause
    // started while another is pending restarts the one timer, and both end at its tick.
    void pause(int ms);

    // ---- Handlers (the form's clicks call these) ---------------------------------------
    void Cmd_Click(int index);      // 0 open the port, 1 leave the program
    void Check_csd_mode_Click();    // port settings of cable or CSD mode
    void Cmd_atd_Click();           // dial the device
    void Cmd_ath_Click();           // hang up
    void Command_send_sms_Click();  // send Text_sms to Text_zat_phone
    void onPortEvent(PortEvent e);  // the receive handler
    void Timer_help_Timer();
    void Timer_pause_Timer();

    // Whether the port is open now.
    bool portOpen() const { return port_.isOpen(); }
    // What the port said of the line's loss.
    QString lossDescription() const { return port_.lossDescription(); }
    // How many times the line has been lost under an open port in this run.
    int lineLosses() const { return lineLosses_; }
    // The line went away under an open port (LineLost): pending requests are dropped, the
    // exchange and modem buttons go back to their closed-port state, the port controls
    // come back so that the port can be opened again, and the installer is told once.
    // Nothing of the settings in the window changes.
    void onLineLost();

    // ---- The modem's answers ----------------------------------------------------------
    // The failure code (BUSY, NO CARRIER, NO ANSWER, NO DIALTONE, ERROR) that ended the
    // modem's initialisation or the last dial; empty when none did. A dial, a hang-up and
    // opening the port forget it.
    const QByteArray& modemFailure() const { return modemFailure_; }
    // Whether that code answered the dial (no call came up) rather than another command.
    bool modemFailureAfterDial() const { return modemFailureAfterDial_; }
    // Whether a call may be up: a dial went out and the modem has not refused it since.
    bool callMayBeUp() const { return callMayBeUp_; }

    Timer& Timer_pause() { return *timerPause_; }
    Timer& Timer_help() { return *timerHelp_; }

    static constexpr int kHelpDelayMs = 30000;

  private:
    void showLossBox();
    void openPort();
    void initialiseModem();
    // True when the program is ending; false when the installer chose to save and nothing
    // was saved, so that the edits are not lost.
    bool exitProgram();
    // Sends one modem line paced; a send cut short still ends the line (see modem_line.h).
    void sendModemLine(const QString& text, char terminator = '\r');
    void dial();
    void hangUp();
    void sendSms();
    void requireOpen() const;
    // A failure code ended the step under way: the window says so and gives the dial back.
    void onModemFailure(const QByteArray& code);
    void waitForEmptyOutput();
    void showError(const ZatError& e);
    // Runs a handler body, showing any ZatError in the "Error#" box.
    bool trapped(const std::function<void()>& body);

    model::Form& form_;
    SerialPort& port_;
    EventPump& pump_;
    Dialogs& dialogs_;
    LinkHooks hooks_;
    std::function<void()> onReceived_;
    std::function<void()> onLineLost_;
    std::function<void(const QString&)> onModemProblem_;
    // Shows a modem problem and tells whoever follows the link.
    void reportModemProblem(const QString& text);
    std::unique_ptr<Timer> timerPause_;
    std::unique_ptr<Timer> timerHelp_;
    // Tells the installer of a loss once the handlers it interrupted have unwound, rather
    // than from inside the port's own notification.
    std::unique_ptr<Timer> timerLossBox_;
    // The modem's answers while it is in command mode: initialisation, dial.
    ModemResultWatch modemWatch_;
    bool modemStepRunning_ = false;  // the initialisation or the dial is still sending
    bool watchingDial_ = false;
    QByteArray modemFailure_;
    bool modemFailureAfterDial_ = false;
    bool callMayBeUp_ = false;
    bool lossShown_ = false;   // the window has taken in the current loss
    QString lossText_;         // what the port said of it
    QString lossConsequence_;  // what it cut short (LinkHooks::lossConsequence)
    int lineLosses_ = 0;
};

}  // namespace zat::link
