/*
 * Simulates an AT-command modem between the host and a remote peer as a state machine over mode_.
 * Host bytes are routed by mode: command bytes build a line for runCommand, and a data dial arms
 * connectTimer_, whose tick either links the remote and enters data mode or reports a failure. In
 * data mode, bytes pass to the remote unless a guarded "+++" lets guardTimer_ return to command
 * mode. Replies reach the host through out_, and the remote's bytes reach it only in data mode.
 * Commands, calls and SMS are recorded for tests.
 */
#include "sim_modem.h"

namespace zat::sim {

namespace {
// Characters kept per command line; any beyond this set lineOverflow_, and the whole line answers
// ERROR at its CR.
constexpr int kLineLimit = 256;
constexpr int kSmsTextLimit = 1024;
constexpr char kCtrlZ = 0x1A;
constexpr char kEsc = 0x1B;
constexpr char kBackspace = 0x08;
}  // namespace

SimModem::SimModem(EventPump& pump, ByteSink toHost, SimPeer& remote)
    : pump_(pump), remote_(remote), out_(pump, [this](const QByteArray& b) { sendToHost(b); }) {
    setSendToHost(std::move(toHost));
    // Nothing reaches the far end until a call connects it.
    remote_.setLinked(false);
    // The remote's output comes back here instead of going to the host, so fromRemote can hold it
    // back outside data mode.
    remote_.setSendToHost([this](const QByteArray& b) { fromRemote(b); });
    connectTimer_ = pump_.createTimer();
    connectTimer_->setOnTick([this] {
        // An interval of 0 disarms a timer (as the dial abort does), so each arming gives a single
        // tick.
        connectTimer_->setInterval(0);
        connectOrFail();
    });
    guardTimer_ = pump_.createTimer();
    guardTimer_->setOnTick([this] {
        guardTimer_->setInterval(0);
        escapeComplete();
    });
}

SimModem::~SimModem() {
    remote_.setSendToHost({});
}

void SimModem::reply(const QByteArray& text, int delayMs) {
    if (silent_) return;
    // A negative delay means the configured answer delay; echoes and immediate results pass 0.
    out_.post(text, delayMs < 0 ? answerDelayMs_ : delayMs);
}

void SimModem::resultCode(const QByteArray& code, int delayMs) {
    log_.add(pump_.nowMs(), false, QString::fromLatin1(code));
    reply("\r\n" + code + "\r\n", delayMs);
}

void SimModem::receive(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    if (silent_) {
        log_.add(pump_.nowMs(), true, QStringLiteral("ignored (modem silent)"), bytes);
        return;
    }
    if (mode_ == Mode::Data) {
        dataBytes(bytes);
        return;
    }
    for (char c : bytes) {
        switch (mode_) {
            case Mode::SmsText:
                smsByte(c);
                break;
            // Only the first byte aborts the dial; the mode is then Command, so later bytes of the
            // same chunk are typed into a new line.
            case Mode::Dialling:
                // Any key aborts a dial in progress.
                connectTimer_->setInterval(0);
                mode_ = Mode::Command;
                log_.add(pump_.nowMs(), true, QStringLiteral("dial aborted by a byte"),
                         QByteArray(1, c));
                resultCode("NO CARRIER");
                break;
            // Reached when ATO earlier in this chunk switched to data mode; the rest of the chunk
            // then goes on byte by byte.
            case Mode::Data:
                dataBytes(QByteArray(1, c));
                break;
            case Mode::Command:
            case Mode::OnlineCommand:
                commandByte(c);
                break;
        }
    }
}

void SimModem::commandByte(char c) {
    if (echo_) reply(QByteArray(1, c), 0);
    if (c == '\r') {
        // The line and its flag are taken and reset before acting, so the next line starts empty
        // even after an overflow.
        const QByteArray line = line_;
        const bool overflow = lineOverflow_;
        line_.clear();
        lineOverflow_ = false;
        if (overflow) {
            log_.add(pump_.nowMs(), true, QStringLiteral("command line too long"), line);
            resultCode("ERROR");
            return;
        }
        runCommand(line);
        return;
    }
    if (c == '\n') return;
    if (c == kBackspace) {
        line_.chop(1);
        return;
    }
    if (line_.size() < kLineLimit) {
        line_.append(c);
    } else {
        lineOverflow_ = true;
    }
}

void SimModem::runCommand(const QByteArray& rawLine) {
    const QByteArray line = rawLine.trimmed();
    if (line.isEmpty()) return;
    const QByteArray upper = line.toUpper();
    const qint64 now = pump_.nowMs();
    // Anything not starting with AT, in any case, is logged but gets no answer.
    if (!upper.startsWith("AT")) {
        log_.add(now, true, QStringLiteral("ignored line"), line);
        return;
    }
    commands_.emplace_back(now, line);
    log_.add(now, true, QStringLiteral("command ") + QString::fromLatin1(line));
    // The map is walked in key order, and the first matching prefix with a non-Normal answer
    // decides: Error gives ERROR, None gives nothing, and either skips the real handling. For
    // example, "AT+CMGS" set to None means no "> " prompt.
    for (const auto& [prefix, answer] : overrides_) {
        if (!upper.startsWith(prefix) || answer == ModemAnswer::Normal) continue;
        if (answer == ModemAnswer::Error) resultCode("ERROR");
        return;
    }
    if (upper.startsWith("ATD")) {
        dial(line.mid(3).trimmed());
    } else if (upper.startsWith("AT+CMGS=")) {
        startSms(line);
    } else if (!runBasic(upper)) {
        resultCode("ERROR");
    }
}

bool SimModem::runBasic(const QByteArray& upper) {
    auto ok = [this] { resultCode("OK"); };
    if (upper == "AT") {
        ok();
    } else if (upper == "ATZ" || upper == "ATZ0" || upper == "AT&F" || upper == "AT&F0") {
        echo_ = true;
        textMode_ = false;
        ok();
    } else if (upper == "ATE0" || upper == "ATE") {
        echo_ = false;
        ok();
    } else if (upper == "ATE1") {
        echo_ = true;
        ok();
    } else if (upper == "ATH" || upper == "ATH0" || upper == "AT+CHUP") {
        hangUp();
        ok();
    } else if (upper == "ATO" || upper == "ATO0") {
        if (!callUp_) {
            resultCode("NO CARRIER");
        } else {
            mode_ = Mode::Data;
            lastHostByteMs_ = pump_.nowMs();
            resultCode("CONNECT 9600");
        }
    } else if (upper == "AT+CMGF=1" || upper == "AT+CMGF=0") {
        textMode_ = upper.endsWith('1');
        ok();
    } else if (upper == "AT+CMGF?") {
        reply(textMode_ ? "\r\n+CMGF: 1\r\n" : "\r\n+CMGF: 0\r\n");
        ok();
    } else if (upper == "AT+CSQ") {
        reply("\r\n+CSQ: 21,0\r\n");
        ok();
    } else if (upper == "AT+CREG?") {
        reply("\r\n+CREG: 0,1\r\n");
        ok();
    } else if (upper == "AT+CPIN?") {
        reply("\r\n+CPIN: READY\r\n");
        ok();
    } else if (upper == "ATV1" || upper == "ATQ0" || upper.startsWith("AT&C") ||
               upper.startsWith("AT&D") || upper.startsWith("AT+CBST=") ||
               upper.startsWith("ATS")) {
        ok();
    } else {
        return false;
    }
    return true;
}

void SimModem::dial(const QByteArray& number) {
    if (callUp_) {
        resultCode("ERROR");
        return;
    }
    CallRecord call;
    call.dialMs = pump_.nowMs();
    // A trailing ';' makes a voice dial: "ATD123;" records number "123" with data false and
    // answers OK at once, with no call up.
    call.data = !number.endsWith(';');
    call.number = call.data ? number : number.chopped(1);
    calls_.push_back(call);
    if (!call.data) {
        // A voice call never carries data; the modem only confirms the dial.
        resultCode("OK");
        return;
    }
    mode_ = Mode::Dialling;
    // At least 1 ms, since 0 would leave the timer disarmed and the dial would never finish.
    connectTimer_->setInterval(std::max(1, connectDelayMs_));
}

void SimModem::connectOrFail() {
    if (mode_ != Mode::Dialling || calls_.empty()) return;
    CallRecord& call = calls_.back();
    // With a device number set, a mismatch wins over dialResult_: device "555" and dial "556" give
    // NO CARRIER.
    const QByteArray result = !deviceNumber_.isEmpty() && call.number != deviceNumber_
                                  ? QByteArray("NO CARRIER")
                                  : dialResult_;
    // Any result not starting with CONNECT, such as "BUSY", leaves the call recorded with
    // connected false and endMs -1.
    if (!result.startsWith("CONNECT")) {
        mode_ = Mode::Command;
        resultCode(result, 0);
        return;
    }
    call.connected = true;
    callUp_ = true;
    mode_ = Mode::Data;
    lastHostByteMs_ = pump_.nowMs();
    heldPlus_.clear();
    resultCode(result, 0);
    remote_.setLinked(true);
}

void SimModem::hangUp() {
    // No result code is sent here; runBasic answers OK after it, and only host hang-ups count in
    // hangUps_.
    if (!callUp_) return;
    callUp_ = false;
    ++hangUps_;
    calls_.back().endMs = pump_.nowMs();
    log_.add(pump_.nowMs(), true, QStringLiteral("call ended by the host"));
    mode_ = Mode::Command;
    remote_.setLinked(false);
}

void SimModem::dropCall() {
    if (!callUp_) return;
    callUp_ = false;
    calls_.back().endMs = pump_.nowMs();
    mode_ = Mode::Command;
    heldPlus_.clear();
    guardTimer_->setInterval(0);
    remote_.setLinked(false);
    resultCode("NO CARRIER", 0);
}

void SimModem::startSms(const QByteArray& line) {
    // AT+CMGS="<number>"[,<type>]
    const QByteArray args = line.mid(8);
    const int close = int(args.indexOf('"', 1));
    bool typeOk = true;
    int type = -1;
    if (args.startsWith('"') && close > 0) {
        const QByteArray rest = args.mid(close + 1).trimmed();
        if (!rest.isEmpty()) {
            // For args "\"123\",145", close is 4, rest is ",145" and type is 145. A rest not
            // starting with a comma, or a non-number after the comma, fails typeOk and answers
            // ERROR.
            type = rest.startsWith(',') ? rest.mid(1).trimmed().toInt(&typeOk) : -1;
            typeOk = typeOk && rest.startsWith(',');
        }
    }
    if (!textMode_ || !args.startsWith('"') || close < 0 || !typeOk) {
        resultCode("ERROR");
        return;
    }
    pendingSms_ = SmsRecord{};
    pendingSms_.command = line;
    pendingSms_.number = args.mid(1, close - 1);
    pendingSms_.addressType = type;
    mode_ = Mode::SmsText;
    reply("\r\n> ");
}

void SimModem::smsByte(char c) {
    if (echo_ && c != kCtrlZ && c != kEsc) reply(QByteArray(1, c), 0);
    if (c == kCtrlZ) {
        pendingSms_.timeMs = pump_.nowMs();
        sms_.push_back(pendingSms_);
        log_.add(pendingSms_.timeMs, true,
                 QStringLiteral("SMS to %1").arg(QString::fromLatin1(pendingSms_.number)),
                 pendingSms_.text);
        // idleMode returns to online command if a call is still up, so an SMS sent during an
        // escaped call leaves the modem there.
        mode_ = idleMode();
        if (smsAnswer_ == ModemAnswer::Normal) {
            // The reference counts accepted sends from 1; an Error or None answer leaves it
            // unchanged.
            resultCode("+CMGS: " + QByteArray::number(++smsReference_) + "\r\n\r\nOK", smsDelayMs_);
        } else if (smsAnswer_ == ModemAnswer::Error) {
            resultCode("ERROR", smsDelayMs_);
        }
        return;
    }
    if (c == kEsc) {
        log_.add(pump_.nowMs(), true, QStringLiteral("SMS cancelled"), pendingSms_.text);
        mode_ = idleMode();
        resultCode("OK");
        return;
    }
    if (pendingSms_.text.size() < kSmsTextLimit) pendingSms_.text.append(c);
    if (c == '\r') reply("\r\n> ", 0);
}

void SimModem::dataBytes(const QByteArray& bytes) {
    const qint64 now = pump_.nowMs();
    QByteArray forward;
    for (char c : bytes) {
        // A first '+' needs guardMs_ of silence since the last host byte, and each next '+' must
        // follow the previous one within guardMs_. With a guard of 1000, "+++" sent 1500 ms after
        // other data is held and guardTimer_ is armed. Any byte before the tick, even a fourth
        // '+', releases the held signs as data.
        const bool startsEscape = heldPlus_.isEmpty() && now - lastHostByteMs_ >= guardMs_;
        const bool continuesEscape =
            !heldPlus_.isEmpty() && heldPlus_.size() < 3 && now - lastPlusMs_ < guardMs_;
        if (c == '+' && (startsEscape || continuesEscape)) {
            heldPlus_.append(c);
            lastPlusMs_ = now;
            if (heldPlus_.size() == 3) guardTimer_->setInterval(std::max(1, guardMs_));
        } else {
            if (!heldPlus_.isEmpty()) {
                // Not an escape after all: the signs were data.
                forward += heldPlus_;
                heldPlus_.clear();
                guardTimer_->setInterval(0);
            }
            forward.append(c);
        }
        lastHostByteMs_ = now;
    }
    if (!forward.isEmpty()) remote_.receive(forward);
}

void SimModem::escapeComplete() {
    if (mode_ != Mode::Data || heldPlus_.size() != 3) return;
    heldPlus_.clear();
    mode_ = Mode::OnlineCommand;
    log_.add(pump_.nowMs(), true, QStringLiteral("escape to command mode"));
    // The call stays up, so ATO returns to data mode and ATH ends the call.
    resultCode("OK", 0);
}

void SimModem::fromRemote(const QByteArray& bytes) {
    // Outside data mode the modem does not pass the far end's bytes to the host.
    if (mode_ == Mode::Data) {
        out_.post(bytes);
    } else {
        // Bytes outside data mode are only counted, not queued for later.
        droppedFromRemote_ += bytes.size();
    }
}

}  // namespace zat::sim
