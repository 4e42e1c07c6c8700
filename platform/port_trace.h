#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <memory>

#include "serial_port.h"

namespace zat {

// A file that records what crossed the serial line, for support: one line for each
// chunk of bytes, with the seconds since the trace began, the port, the direction
// ("->" to the device, "<-" from it), the bytes in hex and the same bytes as text
// (printable ASCII as it is, anything else as "."). Port openings are recorded too.
// Every line is flushed at once, so a trace survives a program that is killed.
class LineTrace {
  public:
    // Throws ZatError when the file cannot be created.
    explicit LineTrace(const QString& path);

    enum class Direction { ToDevice, FromDevice };
    void record(const QString& port, Direction direction, const QByteArray& bytes);
    void note(const QString& port, const QString& text);

    // "4C 49 |LI|": the hex and text columns of one chunk.
    static QString formatBytes(const QByteArray& bytes);

  private:
    void writeLine(const QString& port, const QString& rest);

    QFile file_;
    QElapsedTimer clock_;
};

// A serial port that records every byte written to and read from the port it wraps.
// Everything else passes through unchanged, events included. Without a name, the port is
// named after its number ("COM3") as the window's list names it.
class TracingSerialPort : public SerialPort {
  public:
    TracingSerialPort(std::unique_ptr<SerialPort> inner, std::shared_ptr<LineTrace> trace,
                      QString name);
    ~TracingSerialPort() override;

    void setHandshaking(int mode) override;
    void setPortNumber(int number) override {
        number_ = number;
        inner_->setPortNumber(number);
    }
    void setSettings(const QString& settings) override;
    void setReceiveThreshold(int n) override { inner_->setReceiveThreshold(n); }
    void setInputLength(int n) override { inner_->setInputLength(n); }
    void open() override;
    bool isOpen() const override { return inner_->isOpen(); }

    QByteArray readAll() override;
    void write(const QByteArray& bytes) override;
    int outputCount() const override { return inner_->outputCount(); }

    SerialPort& inner() { return *inner_; }

  private:
    std::unique_ptr<SerialPort> inner_;
    std::shared_ptr<LineTrace> trace_;
    QString name_;
    QString settings_;
    int handshaking_ = 0;
    int number_ = 1;

    QString name() const;
};

// The port itself without a trace file, otherwise the port wrapped in a trace into that
// file (a window's --trace option). Throws ZatError when the file cannot be written.
std::unique_ptr<SerialPort> tracedPort(std::unique_ptr<SerialPort> port, const QString& tracePath);

}  // namespace zat
