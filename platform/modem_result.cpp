/*
 * Recognises modem result codes in received bytes and words them for the window and the shell. A
 * ModemResultWatch gathers characters into one line across calls to take, and each CR or LF closes
 * that line. The closed line, trimmed and upper-cased, is checked first for CONNECT and then
 * against isModemFailureCode. The first match stops the watch, so later bytes are ignored until
 * start is called again. The two text functions map a code to advice and, for any other code, fall
 * back on whether it answered the dial.
 */
#include "modem_result.h"

namespace zat {
namespace {

// A line longer than any code is not one; what is kept of it only has to tell that.
constexpr qsizetype kLongestLine = 64;

// Trimming and upper-casing let " busy " count as BUSY, both in the watch and in
// isModemFailureCode.
QByteArray normalised(const QByteArray& line) {
    return line.trimmed().toUpper();
}

}  // namespace

bool isModemFailureCode(const QByteArray& raw) {
    const QByteArray line = normalised(raw);
    // The comparisons are exact, except the prefix test, which takes any number after it, such as
    // "+CME ERROR: 30".
    return line == "BUSY" || line == "NO CARRIER" || line == "NO ANSWER" || line == "NO DIALTONE" ||
           line == "NO DIAL TONE" || line == "ERROR" || line.startsWith("+CME ERROR");
}

void ModemResultWatch::start() {
    watching_ = true;
    line_.clear();
}

void ModemResultWatch::stop() {
    watching_ = false;
    line_.clear();
}

ModemResultWatch::Result ModemResultWatch::take(const QByteArray& bytes) {
    if (!watching_) return {};
    // Bytes after the settling code in the same chunk are dropped, because stop clears the line
    // and take returns at once.
    for (char c : bytes) {
        if (c != '\r' && c != '\n') {
            // A longer line is cut at 64 characters, but its start is still compared, so an
            // overlong line that begins with CONNECT still counts.
            if (line_.size() < kLongestLine) line_.append(c);
            continue;
        }
        // The empty line between the CR and LF of one line end normalises to nothing and matches
        // no code, so the two need no pairing.
        const QByteArray line = normalised(line_);
        line_.clear();
        // A prefix test, since the code may carry more after it, such as "CONNECT 9600".
        if (line.startsWith("CONNECT")) {
            stop();
            return {Outcome::Connected, line};
        }
        if (isModemFailureCode(line)) {
            stop();
            return {Outcome::Failed, line};
        }
    }
    return {};
}

// The code is compared as given, upper-case as take returns it; ERROR and +CME ERROR fall through
// to the dial-or-command choice at the end.
QString modemFailureWindowText(const QByteArray& code, bool afterDial) {
    const QString said = QStringLiteral("Модем ответил %1: ").arg(QString::fromLatin1(code));
    if (code == "BUSY") return said + QStringLiteral("номер устройства занят. Позвоните позже");
    if (code == "NO ANSWER")
        return said + QStringLiteral(
                          "устройство не отвечает на звонок. Проверьте питание и "
                          "SIM-карту устройства");
    if (code == "NO DIALTONE" || code == "NO DIAL TONE")
        return said + QStringLiteral("модем не в сети. Проверьте SIM-карту и антенну модема");
    if (code == "NO CARRIER")
        return said + QStringLiteral(
                          "соединение не установлено. Проверьте номер, сигнал сети "
                          "и что SIM-карта устройства принимает звонки данных (CSD)");
    if (afterDial)
        return said + QStringLiteral("модем не принял команду набора. Проверьте номер и модем");
    return said + QStringLiteral("модем не принял команду. Проверьте модем и его кабель");
}

QString modemFailureShellText(const QByteArray& code, bool afterDial) {
    const QString said = QStringLiteral("the modem answered %1 to the %2: ")
                             .arg(QString::fromLatin1(code),
                                  afterDial ? QStringLiteral("dial") : QStringLiteral("command"));
    if (code == "BUSY")
        return said + QStringLiteral("the device's number is busy; call again later");
    if (code == "NO ANSWER")
        return said + QStringLiteral(
                          "the device does not answer the call; check its power and "
                          "SIM card");
    if (code == "NO DIALTONE" || code == "NO DIAL TONE")
        return said + QStringLiteral("the modem has no network; check its SIM card and antenna");
    if (code == "NO CARRIER")
        return said + QStringLiteral(
                          "no data call came up; check the number, the signal and "
                          "that the device's SIM card takes data (CSD) calls");
    if (afterDial)
        return said + QStringLiteral(
                          "the modem did not take the dial command; check the number "
                          "and the modem");
    return said + QStringLiteral(
                      "the modem did not take the command; check the modem and its "
                      "cable");
}

}  // namespace zat
