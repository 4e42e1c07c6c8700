/*
 * Keeps an in-memory port whose traffic runs on the SimClock. Writes are recorded with their
 * simulated time and handed to the transmit callback, or held while stalled and released when
 * unstalled. Received bytes, line events and line loss reach the port's listener only through
 * callbacks scheduled on the clock, so nothing is delivered until the test pumps or advances it. A
 * loss closes the port and drops pending input and held output.
 */
#include "fake_serial_port.h"

#include "zat_error.h"

namespace zat::test {

void FakeSerialPort::open() {
    if (openError_) {
        const auto e = *openError_;
        // The error is cleared before the throw, so exactly one open() fails and the next goes
        // ahead.
        openError_.reset();
        throw ZatError(e.first, e.second);
    }
    if (open_) throw ZatError(errnum::kPortInUse, QStringLiteral("Port already open"));
    open_ = true;
    ++openCount_;
    // Reopening clears a lost line, so writes succeed again afterwards.
    clearLineLost();
}

QByteArray FakeSerialPort::readAll() {
    QByteArray out;
    out.swap(input_);
    return out;
}

void FakeSerialPort::write(const QByteArray& bytes) {
    if (lineLost()) throw ZatError(errnum::kLineLost, lossDescription());
    // Recorded even while stalled, with the time of the write, not of the later transmit.
    written_.push_back({clock_.nowMs(), bytes});
    if (stalled_) {
        stalledBytes_ += bytes;
        return;
    }
    transmit(bytes);
}

void FakeSerialPort::transmit(const QByteArray& bytes) {
    if (onTransmit_) onTransmit_(bytes);
}

void FakeSerialPort::setStalled(bool stalled) {
    stalled_ = stalled;
    if (!stalled_ && !stalledBytes_.isEmpty()) {
        QByteArray out;
        out.swap(stalledBytes_);
        transmit(out);
    }
}

void FakeSerialPort::feed(const QByteArray& bytes) {
    // Nothing arrives over a line that is gone.
    if (lineLost()) return;
    input_ += bytes;
    clock_.schedule(0, [this] {
        // Checked at delivery: if a read or a loss has already emptied input_, no empty Receive
        // event goes out.
        if (!input_.isEmpty()) emitEvent(PortEvent::Receive);
    });
}

void FakeSerialPort::feedLater(qint64 delayMs, const QByteArray& bytes) {
    clock_.schedule(delayMs, [this, bytes] { feed(bytes); });
}

void FakeSerialPort::raise(PortEvent e) {
    clock_.schedule(0, [this, e] { emitEvent(e); });
}

void FakeSerialPort::loseLine(const QString& description) {
    clock_.schedule(0, [this, description] {
        // A loss on a port already closed does nothing, so two losses report only once.
        if (!open_) return;
        open_ = false;
        input_.clear();
        stalledBytes_.clear();
        reportLineLost(description);
    });
}

void FakeSerialPort::loseLineLater(qint64 delayMs, const QString& description) {
    clock_.schedule(delayMs, [this, description] { loseLine(description); });
}

QByteArray FakeSerialPort::writtenBytes() const {
    QByteArray all;
    for (const auto& w : written_) all += w.bytes;
    return all;
}

}  // namespace zat::test
