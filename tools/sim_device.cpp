/*
 * Simulates the device's side of the configurator protocol. receive() appends bytes to a buffer,
 * and parse() drives a state machine: in Idle it matches six-byte headers, and in the other states
 * it collects a write body, a clock text or an output byte. Completed requests are counted,
 * recorded and logged. Answers go through the Outbox with the configured delay, and a silent or
 * unlinked device posts nothing. Two pump timers send status frames while linked and drop a
 * request whose bytes stop coming. Bytes that match no header are gathered as garbage and logged
 * as one entry before the next recognised message.
 */
#include "sim_device.h"

#include "device_image.h"

namespace zat::sim {

namespace {

constexpr int kHeaderSize = 6;
// A clock text longer than this without its carriage return is not a clock text.
constexpr int kClockTextLimit = 64;
// Caps only what garbage() keeps; the log still records every skipped run in full.
constexpr int kGarbageKeep = 64 * 1024;

enum class Header { Read, Write, Clock, Output, Poll };

struct KnownHeader {
    Header kind;
    QByteArray bytes;
};

// Built once on first call; the first entry whose six bytes all match is taken.
const std::vector<KnownHeader>& knownHeaders() {
    static const std::vector<KnownHeader> headers = {
        {Header::Read, msg::readRequest()},  {Header::Write, msg::writeHeader()},
        {Header::Clock, msg::clockHeader()}, {Header::Output, msg::outputHeader()},
        {Header::Poll, msg::poll()},
    };
    return headers;
}

}  // namespace

// The Outbox delivers through sendToHost, the sink set just below. The device clock starts at the
// pump's local time, and the status timer is armed at once because a new device starts linked.
SimDevice::SimDevice(EventPump& pump, ByteSink toHost)
    : pump_(pump), out_(pump, [this](const QByteArray& b) { sendToHost(b); }) {
    setSendToHost(std::move(toHost));
    image_ = defaultDeviceImage();
    clockBase_ = pump_.localNow();
    clockBaseMs_ = pump_.nowMs();
    statusTimer_ = pump_.createTimer();
    statusTimer_->setOnTick([this] { sendStatusNow(); });
    incompleteTimer_ = pump_.createTimer();
    incompleteTimer_->setOnTick([this] { dropIncomplete(); });
    restartStatusTimer();
}

SimDevice::~SimDevice() = default;

void SimDevice::setImage(const QByteArray& image) {
    // With truncate set, leftJustified pads with zero bytes or cuts to exactly kImageSize.
    image_ = image.leftJustified(msg::kImageSize, '\0', true);
}

void SimDevice::setStatusIntervalMs(int ms) {
    // A negative interval is stored as 0, which stops the frames through restartStatusTimer.
    statusIntervalMs_ = ms < 0 ? 0 : ms;
    restartStatusTimer();
}

void SimDevice::setReadReplyMode(ReadReplyMode mode, int truncateAfter) {
    readMode_ = mode;
    truncateAfter_ = truncateAfter;
}

void SimDevice::setSilent(bool silent) {
    silent_ = silent;
    if (silent_) out_.clear();
}

void SimDevice::setClock(const QDateTime& time) {
    clockBase_ = time;
    clockBaseMs_ = pump_.nowMs();
}

// The clock is a base time plus the pump milliseconds since it was set. For example, set to
// 12:00:00 at nowMs 5000, it reads 12:01:00 at nowMs 65000.
QDateTime SimDevice::clock() const {
    return clockBase_.addMSecs(pump_.nowMs() - clockBaseMs_);
}

void SimDevice::setLinked(bool linked) {
    // A repeated call with the same state does nothing, so the log shows only real changes.
    if (linked == linked_) return;
    linked_ = linked;
    log_.add(pump_.nowMs(), true, linked ? QStringLiteral("line up") : QStringLiteral("line down"));
    if (!linked_) {
        // A dropped line loses whatever was on its way in either direction.
        out_.clear();
        rx_.clear();
        body_.clear();
        state_ = State::Idle;
        // No partial request remains, so the silence timer is stopped.
        incompleteTimer_->setInterval(0);
    }
    restartStatusTimer();
}

void SimDevice::restartStatusTimer() {
    // Interval 0 stops the timer, so an unlinked device, or an interval of 0, sends no status
    // frames.
    statusTimer_->setInterval(linked_ ? statusIntervalMs_ : 0);
}

void SimDevice::sendStatusNow() {
    if (silent_ || !linked_) return;
    out_.post(msg::statusFrame(status_));
    ++statusSent_;
}

void SimDevice::sendClockReply() {
    if (silent_ || !linked_) return;
    const QByteArray reply = msg::clockReply(clock());
    log_.add(pump_.nowMs(), false, QStringLiteral("clock reply"), reply);
    out_.post(reply, answerDelayMs_);
}

void SimDevice::answer(const QByteArray& bytes) {
    if (silent_ || !linked_) return;
    out_.post(bytes, answerDelayMs_);
}

// While a write body is being collected, each piece is timed and sized for WriteRecord::arrivals.
// Bytes that arrive together with the write header are recorded by takeHeader instead, because the
// state is still Idle here.
void SimDevice::receive(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    rx_ += bytes;
    if (state_ == State::Write)
        pendingWrite_.arrivals.emplace_back(pump_.nowMs(), int(bytes.size()));
    parse();
}

// Runs the current state's step until one makes no progress. A step returns true when it consumed
// a whole header or message part, so one buffer can carry several messages.
void SimDevice::parse() {
    for (;;) {
        bool progressed = false;
        switch (state_) {
            case State::Idle:
                progressed = takeHeader();
                break;
            case State::Write:
                progressed = takeWriteBody();
                break;
            case State::Clock:
                progressed = takeClockText();
                break;
            case State::Output:
                progressed = takeOutputByte();
                break;
        }
        if (!progressed) break;
    }
    // Garbage left at the end of the buffer is logged now rather than waiting for the next header.
    flushGarbage();
    // A request left half-way is dropped after a silence; every new byte restarts the wait.
    incompleteTimer_->setInterval(state_ == State::Idle ? 0 : incompleteTimeoutMs_);
}

// Compares the front of rx_ with each known header over up to six bytes. A full match consumes the
// header. A match of a shorter prefix (rx_ holds fewer than six bytes) means a header may still be
// forming, so the step waits. When nothing can start at the front, that one byte becomes garbage
// and the scan repeats. For example, a stray byte followed by a read request is skipped, and then
// the request is answered.
bool SimDevice::takeHeader() {
    while (!rx_.isEmpty()) {
        bool couldStart = false;
        for (const auto& h : knownHeaders()) {
            const int n = int(std::min<qsizetype>(rx_.size(), kHeaderSize));
            if (rx_.left(n) != h.bytes.left(n)) continue;
            if (n < kHeaderSize) {
                couldStart = true;
                continue;
            }
            // Garbage before this header is logged first, so the log keeps the order of arrival.
            flushGarbage();
            rx_.remove(0, kHeaderSize);
            const qint64 now = pump_.nowMs();
            switch (h.kind) {
                case Header::Poll:
                    ++polls_;
                    log_.add(now, true, QStringLiteral("poll"), h.bytes);
                    break;
                case Header::Read: {
                    ++readRequests_;
                    log_.add(now, true, QStringLiteral("read request"), h.bytes);
                    // replyTail_ stays null until set, and then the tail derived from status_ is
                    // used.
                    QByteArray reply = msg::readReply(
                        image_, status_,
                        replyTail_.isNull() ? msg::defaultReplyTail(status_) : replyTail_);
                    switch (readMode_) {
                        case ReadReplyMode::Plain:
                            break;
                        case ReadReplyMode::Doubled:
                            reply = msg::doubledReadReply(reply);
                            break;
                        case ReadReplyMode::BadChecksum:
                            // Adds one to the byte at kReadReplySize - 8 and leaves every other
                            // byte as it is; 255 wraps to 0.
                            reply[msg::kReadReplySize - 8] =
                                char(quint8(reply[msg::kReadReplySize - 8]) + 1);
                            break;
                        case ReadReplyMode::Truncated:
                            // Qt's left returns the whole reply when truncateAfter_ exceeds its
                            // size.
                            reply = reply.left(truncateAfter_);
                            break;
                        case ReadReplyMode::None:
                            reply.clear();
                            break;
                    }
                    if (!reply.isEmpty() && !silent_) {
                        log_.add(now, false,
                                 QStringLiteral("read reply, %1 bytes").arg(reply.size()));
                    }
                    answer(reply);
                    break;
                }
                case Header::Write:
                    state_ = State::Write;
                    body_.clear();
                    pendingWrite_ = WriteRecord{};
                    pendingWrite_.startMs = now;
                    log_.add(now, true, QStringLiteral("write header"), h.bytes);
                    // The bytes that came with the header are the first piece of the body.
                    if (!rx_.isEmpty()) pendingWrite_.arrivals.emplace_back(now, int(rx_.size()));
                    break;
                case Header::Clock:
                    state_ = State::Clock;
                    body_.clear();
                    break;
                case Header::Output:
                    state_ = State::Output;
                    break;
            }
            return true;
        }
        if (couldStart) return false;  // wait for the rest of the header
        // Nothing can start with this byte, so it is set aside as garbage and the scan resumes at
        // the next one.
        pendingGarbage_.append(rx_[0]);
        rx_.remove(0, 1);
    }
    return false;
}

// Moves only the missing count of bytes from rx_ into body_; bytes beyond the body stay in rx_ for
// the next header. It returns false while the body is short, so parse waits for more.
bool SimDevice::takeWriteBody() {
    const int need = msg::kWriteBodySize - int(body_.size());
    const QByteArray piece = rx_.left(need);
    rx_.remove(0, piece.size());
    body_ += piece;
    if (body_.size() < msg::kWriteBodySize) return false;
    finishWrite();
    return true;
}

// The byte after the image is the received checksum, compared with sum8 of the image. An image is
// stored only when the sums match and the answer mode is ByChecksum, so Refuse and None never
// change image_. The record is kept either way.
void SimDevice::finishWrite() {
    WriteRecord& w = pendingWrite_;
    w.endMs = pump_.nowMs();
    w.image = body_.left(msg::kImageSize);
    w.checksumReceived = quint8(body_[msg::kImageSize]);
    w.checksumComputed = msg::sum8(w.image);
    const bool good = w.checksumReceived == w.checksumComputed;
    w.accepted = good && writeAnswer_ == WriteAnswer::ByChecksum;
    log_.add(w.endMs, true,
             QStringLiteral("write body, checksum %1 (image sums to %2), %3")
                 .arg(w.checksumReceived)
                 .arg(w.checksumComputed)
                 .arg(w.accepted ? QStringLiteral("accepted") : QStringLiteral("refused")),
             body_);
    if (w.accepted) {
        image_ = w.image;
        // The acknowledgement still goes out: the device does not know its memory failed.
        if (corruptByte_ >= 0 && corruptByte_ < image_.size())
            image_[corruptByte_] = char(quint8(image_[corruptByte_]) ^ 0x01);
    }
    writes_.push_back(w);
    state_ = State::Idle;
    body_.clear();
    // The memory holds the image before the acknowledgement leaves: a program that ends at
    // the acknowledgement finds it stored.
    if (w.accepted && onWritten_) onWritten_(image_);
    // Under Refuse, the refusal goes out even for a matching checksum, because accepted is false.
    if (writeAnswer_ != WriteAnswer::None) {
        answer(w.accepted ? msg::writeAck() : msg::writeRefusal());
    }
}

// Collects the text in body_ up to a carriage return, reading at most kClockTextLimit + 1 bytes.
// It then waits for one more byte and takes it only if it is 0x00. Once the return is in body_, a
// later call goes straight to that wait. For example, with rx_ holding the text, then CR, then
// 0x00, then a poll, the bytes after the CR return to rx_, the 0x00 is taken, and the poll is
// parsed in Idle.
bool SimDevice::takeClockText() {
    const int cr = int(body_.indexOf('\r'));
    if (cr < 0) {
        const QByteArray piece = rx_.left(kClockTextLimit + 1 - body_.size());
        rx_.remove(0, piece.size());
        body_ += piece;
        const int found = int(body_.indexOf('\r'));
        if (found < 0) {
            if (body_.size() <= kClockTextLimit) return false;
            // No carriage return where one must be: not a clock text after all.
            clocks_.push_back({pump_.nowMs(), body_, {}});
            log_.add(pump_.nowMs(), true, QStringLiteral("clock request, malformed"), body_);
            state_ = State::Idle;
            body_.clear();
            return true;
        }
        // Whatever followed the carriage return goes back to the input.
        rx_.prepend(body_.mid(found + 1));
        body_.truncate(found + 1);
    }
    if (rx_.isEmpty()) return false;
    // The text ends with a 0x00 after the carriage return; any other byte there belongs to
    // the next message and stays in the input.
    if (rx_[0] == '\0') {
        body_.append('\0');
        rx_.remove(0, 1);
    }
    // A text that does not parse is recorded with an invalid time and leaves the clock unchanged.
    const auto time = msg::parseClockText(body_);
    const qint64 now = pump_.nowMs();
    clocks_.push_back({now, body_, time ? *time : QDateTime()});
    log_.add(now, true,
             time ? QStringLiteral("clock request, sets %1").arg(time->toString(Qt::ISODate))
                  : QStringLiteral("clock request, malformed"),
             msg::clockHeader() + body_);
    state_ = State::Idle;
    body_.clear();
    // Only a text that parses sets the clock and may draw a clock reply.
    if (time) {
        setClock(*time);
        if (clockReplyOnRequest_) sendClockReply();
    }
    return true;
}

// Bits 0..2 of the byte replace bits 0..2 of status_.outputs, and bit 7 sets the guard. For
// example, 0x85 applied to outputs 0xF8 gives 0xFD with the guard on.
bool SimDevice::takeOutputByte() {
    if (rx_.isEmpty()) return false;
    const quint8 v = quint8(rx_[0]);
    rx_.remove(0, 1);
    const qint64 now = pump_.nowMs();
    outputs_.push_back({now, v});
    log_.add(now, true, QStringLiteral("output request"), msg::outputHeader() + char(v));
    status_.outputs = quint8((status_.outputs & ~0x07) | (v & 0x07));
    status_.guard = (v & 0x80) != 0;
    state_ = State::Idle;
    return true;
}

// Logs the whole pending run as one entry but keeps at most kGarbageKeep bytes in garbage_
// overall. Once that is full, later runs are logged but not kept.
void SimDevice::flushGarbage() {
    if (pendingGarbage_.isEmpty()) return;
    log_.add(pump_.nowMs(), true, QStringLiteral("garbage"), pendingGarbage_);
    garbage_ += pendingGarbage_.left(kGarbageKeep - garbage_.size());
    pendingGarbage_.clear();
}

// Fires after incompleteTimeoutMs_ with no new bytes and stops itself first, so it fires once per
// silence. names is indexed by State, so its order must match the enum: Idle, Write, Clock,
// Output.
void SimDevice::dropIncomplete() {
    incompleteTimer_->setInterval(0);
    if (state_ == State::Idle) return;
    static const char* const names[] = {"", "write", "clock request", "output request"};
    log_.add(pump_.nowMs(), true,
             QStringLiteral("incomplete %1 dropped after %2 ms of silence")
                 .arg(QLatin1String(names[int(state_)]))
                 .arg(incompleteTimeoutMs_),
             body_);
    ++incompleteDropped_;
    state_ = State::Idle;
    body_.clear();
}

}  // namespace zat::sim
