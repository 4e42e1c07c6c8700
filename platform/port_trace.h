#pragma once

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>

#include "serial_port.h"
#include "whole_file.h"

namespace zat {

// A file that records what crossed the serial line, for support: one line for each
// chunk of bytes, with the seconds since the trace began, the port, the direction
// ("->" to the device, "<-" from it), the bytes in hex and the same bytes as text
// (printable ASCII as it is, anything else as "."). Port openings are recorded too.
// Every line goes to the file at once, so a trace survives a program that is killed. A
// line that cannot be written (a full disk) ends the trace: nothing more is written, and
// failure() names why, for the program to report once its work is done.
class LineTrace {
  public:
    // Throws FileWriteError when the file cannot be created or its first line written (a
    // pipe without a reader is refused at once rather than waited for).
    explicit LineTrace(const QString& path);
    ~LineTrace();
    LineTrace(const LineTrace&) = delete;
    LineTrace& operator=(const LineTrace&) = delete;

    // Why the trace stopped being written; nothing while every line went.
    const std::optional<FileWriteError>& failure() const { return failure_; }

    enum class Direction { ToDevice, FromDevice };
    void record(const QString& port, Direction direction, const QByteArray& bytes);
    void note(const QString& port, const QString& text);

    // "4C 49 |LI|": the hex and text columns of one chunk.
    static QString formatBytes(const QByteArray& bytes);

  private:
    void writeLine(const QString& port, const QString& rest);
    void write(const QByteArray& bytes);

    QString path_;
    int fd_ = -1;
    std::optional<FileWriteError> failure_;
    QElapsedTimer clock_;
};

// What the command-line tools say of a trace that stopped being written: the file, why, and
// how the work on the device itself ended (workDone: it succeeded).
QString traceLostText(const FileWriteError& failure, bool workDone);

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
