/*
 * Writes a timed text log of a serial line and puts it in front of a port. LineTrace appends to a
 * file descriptor one line per burst of bytes in either direction and one per note; it keeps the
 * first write error and skips every later write. TracingSerialPort wraps another SerialPort: it
 * records what write sends before passing it on and what readAll returns after reading. It also
 * notes opens and line loss and forwards the other events. tracedPort adds the wrapper only when a
 * trace path is given.
 */
#include "port_trace.h"

#include <unistd.h>

#include <QDateTime>

#include "zat_error.h"

namespace zat {

LineTrace::LineTrace(const QString& path) : path_(path), fd_(openForStreaming(path)) {
    clock_.start();
    // Writing the header here makes a file that cannot be written fail at construction, not later
    // on.
    write(QStringLiteral("# line trace, started %1; seconds, port, -> to the device or "
                         "<- from it, bytes in hex |as text|\n")
              .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs))
              .toUtf8());
    // The error is copied before closing, and the descriptor is closed here because the destructor
    // does not run when the constructor throws.
    if (failure_) {
        const FileWriteError e = *failure_;
        ::close(fd_);
        throw e;
    }
}

LineTrace::~LineTrace() {
    ::close(fd_);
}

void LineTrace::write(const QByteArray& bytes) {
    // Once a write fails, nothing more is written, so the file keeps a whole prefix and failure_
    // keeps the first error.
    if (failure_) return;
    if (const int e = writeAll(fd_, bytes.constData(), bytes.size()))
        failure_.emplace(path_, e, false);
}

QString LineTrace::formatBytes(const QByteArray& bytes) {
    QString hex;
    QString text;
    hex.reserve(bytes.size() * 3);
    text.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        // Printable ASCII is shown as itself and every other byte as '.', so "AT\r" gives "41 54
        // 0D |AT.|".
        text += (b >= 0x20 && b < 0x7F) ? QChar(b) : QChar(u'.');
    }
    return hex + u'|' + text + u'|';
}

void LineTrace::writeLine(const QString& port, const QString& rest) {
    // Seconds since construction, padded to 11 characters with 6 decimals, so 1.5 s prints as "
    // 1.500000".
    const double seconds = double(clock_.nsecsElapsed()) / 1e9;
    write(QStringLiteral("%1 %2 %3\n").arg(seconds, 11, 'f', 6).arg(port, rest).toUtf8());
}

void LineTrace::record(const QString& port, Direction direction, const QByteArray& bytes) {
    // A readAll that found nothing leaves no line.
    if (bytes.isEmpty()) return;
    writeLine(port,
              (direction == Direction::ToDevice ? QStringLiteral("-> ") : QStringLiteral("<- ")) +
                  formatBytes(bytes));
}

void LineTrace::note(const QString& port, const QString& text) {
    writeLine(port, QStringLiteral("== ") + text);
}

QString traceLostText(const FileWriteError& failure, bool workDone) {
    return QStringLiteral("the trace %1 is incomplete: %2 (%3)")
        .arg(failure.target(), FileWriteError::reasonText(failure.reason(), false),
             workDone ? QStringLiteral("the work on the device itself succeeded")
                      : QStringLiteral("the work on the device failed as well"));
}

TracingSerialPort::TracingSerialPort(std::unique_ptr<SerialPort> inner,
                                     std::shared_ptr<LineTrace> trace, QString name)
    : inner_(std::move(inner)), trace_(std::move(trace)), name_(std::move(name)) {
    // The callback captures this; the destructor clears it so the inner port cannot call into a
    // destroyed wrapper.
    inner_->setOnEvent([this](PortEvent e) {
        // The lost line is this port's state as well: whoever asks it must hear of it.
        if (e == PortEvent::LineLost) {
            trace_->note(this->name(),
                         QStringLiteral("line lost: %1").arg(inner_->lossDescription()));
            reportLineLost(inner_->lossDescription());
            return;
        }
        emitEvent(e);
    });
}

TracingSerialPort::~TracingSerialPort() {
    inner_->setOnEvent({});
}

QString TracingSerialPort::name() const {
    // Without a given name, the name follows the port number, such as "COM3".
    return name_.isEmpty() ? QStringLiteral("COM%1").arg(number_) : name_;
}

void TracingSerialPort::setHandshaking(int mode) {
    // Kept only for the note written on open.
    handshaking_ = mode;
    inner_->setHandshaking(mode);
}

void TracingSerialPort::setSettings(const QString& settings) {
    settings_ = settings;
    inner_->setSettings(settings);
}

void TracingSerialPort::open() {
    try {
        inner_->open();
    } catch (const ZatError& e) {
        trace_->note(name(), QStringLiteral("open failed: %1").arg(e.description()));
        throw;
    }
    // A successful open clears any earlier loss, so waits watching this port work again.
    clearLineLost();
    trace_->note(name(),
                 QStringLiteral("opened %1, flow control %2").arg(settings_).arg(handshaking_));
}

QByteArray TracingSerialPort::readAll() {
    QByteArray bytes = inner_->readAll();
    trace_->record(name(), LineTrace::Direction::FromDevice, bytes);
    return bytes;
}

void TracingSerialPort::write(const QByteArray& bytes) {
    // Recorded before the write, so the bytes appear in the trace even if the write throws.
    trace_->record(name(), LineTrace::Direction::ToDevice, bytes);
    inner_->write(bytes);
}

std::unique_ptr<SerialPort> tracedPort(std::unique_ptr<SerialPort> port, const QString& tracePath) {
    // Without a path, the port is returned as it is, without a wrapper.
    if (tracePath.isEmpty()) return port;
    return std::make_unique<TracingSerialPort>(std::move(port),
                                               std::make_shared<LineTrace>(tracePath), QString());
}

}  // namespace zat
