#pragma once

#include <QByteArray>
#include <map>
#include <memory>
#include <vector>

#include "event_pump.h"
#include "outbox.h"
#include "sim_log.h"
#include "sim_peer.h"

namespace zat::sim {

// How the modem answers one command.
enum class ModemAnswer {
    Normal,  // as a working modem does
    Error,   // "ERROR"
    None,    // nothing at all
};

struct CallRecord {
    qint64 dialMs = 0;
    QByteArray number;  // as dialled, after "ATD"
    bool data = true;   // false for a voice dial (number ending in ';')
    bool connected = false;
    qint64 endMs = -1;  // hang-up or drop; -1 while the call is up or never connected
};

struct SmsRecord {
    qint64 timeMs = 0;     // when Ctrl-Z arrived
    QByteArray command;    // the whole AT+CMGS line
    QByteArray number;     // between the double quotes
    int addressType = -1;  // the number after the closing quote and comma (145, 129); -1 if none
    QByteArray text;       // the message bytes as received (Windows-1251)
};

// A GSM modem on the host's port with the device (or its loading mode) at the far end of a
// data call. In command mode it answers AT commands with verbose result codes; "ATD<number>"
// connects a data call after a delay and from then on passes bytes both ways; "+++" framed
// by a guard time of silence returns to command mode, where ATH or AT+CHUP end the call.
// AT+CMGF=1 and AT+CMGS="<number>" send a text-mode SMS, recorded for the test.
class SimModem : public SimPeer {
  public:
    SimModem(EventPump& pump, ByteSink sendToHost, SimPeer& remote);
    ~SimModem() override;

    // --- configuration ---
    void setEcho(bool on) { echo_ = on; }
    void setAnswerDelayMs(int ms) { answerDelayMs_ = ms; }    // default 20
    void setConnectDelayMs(int ms) { connectDelayMs_ = ms; }  // default 3000
    // Result of a data dial: "CONNECT 9600" (default), or a failure such as "NO CARRIER",
    // "BUSY", "NO ANSWER".
    void setDialResult(const QByteArray& result) { dialResult_ = result; }
    // When set, a data dial to any other number gives "NO CARRIER".
    void setDeviceNumber(const QByteArray& number) { deviceNumber_ = number; }
    void setGuardTimeMs(int ms) { guardMs_ = ms; }  // default 1000
    // Every command line starting with `prefix` (upper case, e.g. "AT+CMGF") gets `answer`.
    void setAnswer(const QByteArray& prefix, ModemAnswer answer) { overrides_[prefix] = answer; }
    // The answer after the SMS text and Ctrl-Z: "+CMGS: n" and OK, "ERROR", or nothing.
    void setSmsSendAnswer(ModemAnswer answer) { smsAnswer_ = answer; }
    void setSmsSendDelayMs(int ms) { smsDelayMs_ = ms; }  // default 2000
    // A silent modem answers nothing, echoes nothing and never connects.
    void setSilent(bool silent) { silent_ = silent; }

    // --- actions ---
    // The far end ends the call: "NO CARRIER".
    void dropCall();

    // --- SimPeer ---
    void receive(const QByteArray& bytes) override;
    void setLinked(bool) override {}

    // --- state and what happened ---
    bool inCall() const { return mode_ == Mode::Data || mode_ == Mode::OnlineCommand; }
    bool inDataMode() const { return mode_ == Mode::Data; }
    bool textMode() const { return textMode_; }
    const std::vector<std::pair<qint64, QByteArray>>& commands() const { return commands_; }
    const std::vector<CallRecord>& calls() const { return calls_; }
    const std::vector<SmsRecord>& sms() const { return sms_; }
    int hangUps() const { return hangUps_; }
    const SimLog& log() const { return log_; }
    SimLog& log() { return log_; }

  private:
    enum class Mode { Command, Dialling, Data, OnlineCommand, SmsText };

    void commandByte(char c);
    void runCommand(const QByteArray& line);
    bool runBasic(const QByteArray& upper);
    void dial(const QByteArray& number);
    void connectOrFail();
    void hangUp();
    void startSms(const QByteArray& line);
    void smsByte(char c);
    void dataBytes(const QByteArray& bytes);
    void escapeComplete();
    void fromRemote(const QByteArray& bytes);
    void reply(const QByteArray& text, int delayMs = -1);
    void resultCode(const QByteArray& code, int delayMs = -1);
    Mode idleMode() const { return callUp_ ? Mode::OnlineCommand : Mode::Command; }

    EventPump& pump_;
    SimPeer& remote_;
    Outbox out_;
    std::unique_ptr<Timer> connectTimer_;
    std::unique_ptr<Timer> guardTimer_;

    bool echo_ = true;
    int answerDelayMs_ = 20;
    int connectDelayMs_ = 3000;
    QByteArray dialResult_ = "CONNECT 9600";
    QByteArray deviceNumber_;
    int guardMs_ = 1000;
    std::map<QByteArray, ModemAnswer> overrides_;
    ModemAnswer smsAnswer_ = ModemAnswer::Normal;
    int smsDelayMs_ = 2000;
    bool silent_ = false;

    Mode mode_ = Mode::Command;
    bool callUp_ = false;
    bool textMode_ = false;
    QByteArray line_;
    bool lineOverflow_ = false;
    SmsRecord pendingSms_;
    int smsReference_ = 0;
    // Escape sequence: '+' signs held back, time of the last byte from the host.
    QByteArray heldPlus_;
    qint64 lastHostByteMs_ = 0;
    qint64 lastPlusMs_ = 0;

    std::vector<std::pair<qint64, QByteArray>> commands_;
    std::vector<CallRecord> calls_;
    std::vector<SmsRecord> sms_;
    int hangUps_ = 0;
    qint64 droppedFromRemote_ = 0;
    SimLog log_;
};

}  // namespace zat::sim
