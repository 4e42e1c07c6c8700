/*
 * Plays a modem on a fake serial port: every transmitted byte goes to onByte, which builds command
 * lines ended by carriage return, or, after a prompted AT+CMGS=, a message body ended by Ctrl-Z.
 * Replies are scheduled on the port through answer, and Behaviour flags choose echo, silence and
 * failures; lines_ records everything received.
 */
#include "fake_modem.h"

namespace zat::link::test {

FakeModem::FakeModem(zat::test::FakeSerialPort& port, Behaviour b) : port_(port), b_(b) {
    port_.setOnTransmit([this](const QByteArray& bytes) {
        for (char c : bytes) onByte(c);
    });
}

// When silent, every reply is dropped; otherwise answered_ keeps the running total of what was fed
// back.
void FakeModem::answer(int delayMs, const QByteArray& bytes) {
    if (b_.silent || bytes.isEmpty()) return;
    answered_ += bytes;
    port_.feedLater(delayMs, bytes);
}

// "+++" is recognised as soon as three characters are buffered, without a carriage return; a bare
// carriage return is ignored.
void FakeModem::onByte(char c) {
    if (inMessage_) {
        if (c != 0x1A) {
            line_ += c;
            return;
        }
        inMessage_ = false;
        lines_ << QString::fromLatin1(line_) + "^Z";
        const QByteArray echo = b_.echo ? line_ + "\x1A" : QByteArray();
        line_.clear();
        answer(kSmsDelayMs, echo + (b_.smsSentOk ? QByteArray("\r\n+CMGS: 12\r\n\r\nOK\r\n")
                                                 : QByteArray("\r\n+CMS ERROR: 500\r\n")));
        return;
    }
    if (c != '\r') {
        line_ += c;
        if (line_ == "+++") {  // escape to command mode
            lines_ << "+++";
            line_.clear();
            answer(1000, "\r\nOK\r\n");
        }
        return;
    }
    const QByteArray line = line_;
    line_.clear();
    if (!line.isEmpty()) commandLine(line);
}

// Non-AT lines get ERROR; AT+CMGF=1 fails unless textMode is set, and a prompted AT+CMGS= switches
// onByte into message mode.
void FakeModem::commandLine(const QByteArray& line) {
    lines_ << QString::fromLatin1(line);
    const QByteArray echo = b_.echo ? line + "\r" : QByteArray();
    QByteArray reply = "\r\nOK\r\n";
    if (line == "AT+CMGF=1") {
        if (!b_.textMode) reply = "\r\nERROR\r\n";
    } else if (line.startsWith("AT+CMGS=")) {
        if (b_.smsPrompt) {
            reply = "\r\n> ";
            inMessage_ = true;
        } else {
            reply = "\r\nERROR\r\n";
        }
    } else if (!line.startsWith("AT")) {
        reply = "\r\nERROR\r\n";
    }
    answer(kAnswerDelayMs, echo + reply);
}

}  // namespace zat::link::test
