#pragma once

#include <QByteArray>
#include <QStringList>

#include "fake_serial_port.h"

namespace zat::link::test {

// A GSM modem on the fake port, enough for the link's commands: AT commands answered
// "OK" (or "ERROR"), the escape sequence, and text-mode SMS with its "> " prompt.
class FakeModem {
  public:
    struct Behaviour {
        bool echo = true;       // commands are echoed back, as modems do by default
        bool textMode = true;   // "AT+CMGF=1" answered OK, else ERROR
        bool smsPrompt = true;  // "AT+CMGS=..." answered "> ", else ERROR
        bool smsSentOk = true;  // the message is confirmed with OK, else +CMS ERROR
        bool silent = false;    // answers nothing at all
    };

    FakeModem(zat::test::FakeSerialPort& port, Behaviour b);

    // Command lines received, without their CR; a message shows as "<text>^Z".
    const QStringList& lines() const { return lines_; }
    // Everything the modem has sent towards the program.
    const QByteArray& answered() const { return answered_; }

    static constexpr int kAnswerDelayMs = 100;
    static constexpr int kSmsDelayMs = 3000;

  private:
    void onByte(char c);
    void answer(int delayMs, const QByteArray& bytes);
    void commandLine(const QByteArray& line);

    zat::test::FakeSerialPort& port_;
    Behaviour b_;
    QByteArray line_;
    bool inMessage_ = false;
    QStringList lines_;
    QByteArray answered_;
};

}  // namespace zat::link::test
