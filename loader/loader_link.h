#pragma once

#include <memory>

#include "dialogs.h"
#include "firmware_transfer.h"
#include "link_primitives.h"
#include "loader_form.h"
#include "loader_texts.h"
#include "modem_result.h"
#include "receive_text.h"

namespace zat::loader {

// The loader's port, modem call and SMS handlers. Cable mode always runs at 57600 baud;
// the modem gets no commands when the port opens; received bytes go unconverted into
// `buffer` and the terminal box.
class LoaderLink {
  public:
    LoaderLink(LoaderForm& form, const LoaderTexts& texts, LinkPrimitives& link, ReceiveText& rx,
               FirmwareTransfer& transfer, Dialogs& dialogs);

    // Click of Check_csd_mode, after the box took its new state.
    void clickCsdMode();
    // First steps of every click of Cmd(0) and Cmd(1).
    void beforeCmd();
    // Cmd(0): applies the port parameters and opens the port; throws ZatError.
    void openPort();
    // Cmd_atd: "ATD", the number and a carriage return, paced, without pauses.
    void dial();
    // Cmd_ath: ends a running transfer, then the escape sequence and "ATH".
    void hangUp();
    // Command_send_sms: the text-mode SMS exchange; throws ZatError.
    void sendSms();

    // The failure code (BUSY, NO CARRIER, NO ANSWER, NO DIALTONE, ERROR) the modem gave the
    // last dial; empty when none. Label_modem_problem_ says it in words and "Позвонить" is
    // enabled again. A dial or a hang-up forgets it.
    const QByteArray& modemFailure() const { return modemFailure_; }
    // Whether a call may be up: a dial went out and the modem has not refused it since.
    bool callMayBeUp() const { return callMayBeUp_; }

  private:
    void onPortEvent(PortEvent e);
    void onLineLost();
    void showLossBox();
    // One modem line, a byte at a time; a line cut short still ends with `terminator`.
    void send(const QString& text, char terminator = '\r');
    bool screenShows(const char* token) const;
    void enableOpenFileUnlessRunning();

    LoaderForm& form_;
    const LoaderTexts& texts_;
    LinkPrimitives& link_;
    ReceiveText& rx_;
    FirmwareTransfer& transfer_;
    Dialogs& dialogs_;
    // Tells an idle window of a loss once the port's notification has returned.
    std::unique_ptr<Timer> timerLossBox_;
    QString lossText_;
    // The modem's answer to the dial, watched until the call is up.
    ModemResultWatch modemWatch_;
    QByteArray modemFailure_;
    bool callMayBeUp_ = false;
};

}  // namespace zat::loader
