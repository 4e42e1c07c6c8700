#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "serial_port.h"
#include "sim_clock.h"

namespace zat::test {

// In-memory serial port on the simulated clock. The test (or a simulated device) feeds
// received bytes; everything written is recorded with the simulated time it was written.
class FakeSerialPort : public SerialPort {
  public:
    struct Written {
        qint64 timeMs;
        QByteArray bytes;
    };

    explicit FakeSerialPort(SimClock& clock) : clock_(clock) {}

    void setHandshaking(int mode) override { handshaking_ = mode; }
    void setPortNumber(int number) override { portNumber_ = number; }
    void setSettings(const QString& settings) override { settings_ = settings; }
    void setReceiveThreshold(int n) override { threshold_ = n; }
    void setInputLength(int n) override { inputLength_ = n; }
    void open() override;
    bool isOpen() const override { return open_; }
    QByteArray readAll() override;
    void write(const QByteArray& bytes) override;
    int outputCount() const override { return stalled_ ? int(stalledBytes_.size()) : 0; }

    // --- test side ---
    // Bytes arrive now: queued for reading, and a receive event is delivered at the next pump.
    void feed(const QByteArray& bytes);
    // Bytes arrive after delayMs of simulated time.
    void feedLater(qint64 delayMs, const QByteArray& bytes);
    // A line-condition event.
    void raise(PortEvent e);
    // The line goes away at the next pump (adapter unplugged): the port closes, the bytes
    // not yet read are gone, and the loss is reported.
    void loseLine(const QString& description = QStringLiteral("Связь с портом потеряна"));
    // The same after delayMs of simulated time.
    void loseLineLater(qint64 delayMs,
                       const QString& description = QStringLiteral("Связь с портом потеряна"));
    // The next open() throws this error.
    void failNextOpen(int number, const QString& description) {
        openError_ = {number, description};
    }
    // While stalled, written bytes stay in the output queue.
    void setStalled(bool stalled);
    // Called with every write as it leaves the queue (the simulated device listens here).
    void setOnTransmit(std::function<void(const QByteArray&)> f) { onTransmit_ = std::move(f); }

    const std::vector<Written>& written() const { return written_; }
    QByteArray writtenBytes() const;
    void clearWritten() { written_.clear(); }
    int handshaking() const { return handshaking_; }
    int portNumber() const { return portNumber_; }
    const QString& settings() const { return settings_; }
    int receiveThreshold() const { return threshold_; }
    int inputLength() const { return inputLength_; }
    int openCount() const { return openCount_; }
    int pendingInput() const { return int(input_.size()); }

  private:
    void transmit(const QByteArray& bytes);

    SimClock& clock_;
    int handshaking_ = 0;
    int portNumber_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    int threshold_ = 0;
    int inputLength_ = 0;
    bool open_ = false;
    int openCount_ = 0;
    std::optional<std::pair<int, QString>> openError_;
    QByteArray input_;
    bool stalled_ = false;
    QByteArray stalledBytes_;
    std::vector<Written> written_;
    std::function<void(const QByteArray&)> onTransmit_;
};

}  // namespace zat::test
