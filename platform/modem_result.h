#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zat {

// The modem's answers to the dial and to its other AT commands, taken from the bytes it
// sends back while it is in command mode. A result code stands alone on its line
// ("\r\nBUSY\r\n"); the echo of a command and the texts of other answers are not codes.
//
// A watch starts when a command goes out and ends with the first code that settles the
// step: "CONNECT..." (the call is up: from then on the bytes belong to the device, which
// may well send the letters of a code) or one of the failure codes. Lines are gathered
// across receive events, so a code that arrives in pieces is still seen.
class ModemResultWatch {
  public:
    enum class Outcome { None, Connected, Failed };
    struct Result {
        Outcome outcome = Outcome::None;
        QByteArray code;  // the code as the modem sent it ("NO CARRIER")
    };

    // Watches the answers to a command from now on; what came before is forgotten.
    void start();
    void stop();
    bool watching() const { return watching_; }

    // Takes received bytes; returns the code that settles the step, once (the watch then
    // stops), or Outcome::None.
    Result take(const QByteArray& bytes);

  private:
    bool watching_ = false;
    QByteArray line_;
};

// Whether `line` (without its line end) is one of the codes a modem gives for a call that
// does not come up or a command it does not take: BUSY, NO CARRIER, NO ANSWER, NO DIALTONE
// (or NO DIAL TONE), ERROR, +CME ERROR: n.
bool isModemFailureCode(const QByteArray& line);

// The code in the window's words, for Label_modem_problem; `afterDial` tells the answer to
// the dial from that to another command.
QString modemFailureWindowText(const QByteArray& code, bool afterDial);
// The same for a shell: what the modem said and what to do.
QString modemFailureShellText(const QByteArray& code, bool afterDial);

}  // namespace zat
