#pragma once

#include <QSerialPort>
#include <QTimer>

#include "com_ports.h"
#include "device_lock.h"
#include "serial_port.h"

namespace zat {

// The serial port on QSerialPort. The port number picks the device through the COM map
// (com_ports.h); handshaking, settings and the receive threshold apply at the next open.
//
// Handshaking: 0 none, 1, 2 and 3 RTS/CTS. Modes 1 (XON/XOFF) and 3 (both) ask for the
// software handshake, but the device protocol is binary: with XON/XOFF active the tty would
// swallow every 0x11 and 0x13 byte of a settings image or a firmware block and stop our
// output on a received 0x13. So both take the hardware handshake instead, which paces the
// line without touching the data.
//
// Output count: the bytes in QSerialPort's buffer plus those the kernel still holds for the
// line (TIOCOUTQ), so a paced send that waits for an empty output queue waits for the line
// itself. Nothing signals the kernel's queue emptying, so while it holds bytes a short timer
// wakes the event loop to look again.
//
// Events: every readyRead becomes a Receive event while the receive threshold is above 0.
// QSerialPort reports no parity, framing or break conditions, so no line-condition event is
// ever raised. A device that disappears (cable pulled, the other end of a terminal closed)
// shows as a resource, read or write error: the port closes itself and reports the line
// lost (LineLost event, lineLost()); later writes fail with that loss.
//
// Locking: a device is locked by what it is (DeviceLock), so one adapter under two names
// is opened once; the refused port names the other name and its program. Under that,
// QSerialPort's own lock file goes by the device's real name (links followed), which other
// serial programs use too.
class QtSerialPort : public SerialPort {
  public:
    explicit QtSerialPort(com_ports::ComPortMap map = com_ports::ComPortMap());
    ~QtSerialPort() override;

    void setHandshaking(int mode) override { handshaking_ = mode; }
    void setPortNumber(int number) override { portNumber_ = number; }
    void setSettings(const QString& settings) override { settings_ = settings; }
    void setReceiveThreshold(int n) override { threshold_ = n; }
    void setInputLength(int n) override { inputLength_ = n; }
    void open() override;
    bool isOpen() const override { return port_.isOpen(); }

    QByteArray readAll() override;
    void write(const QByteArray& bytes) override;
    int outputCount() const override;

    // The device file the last open used (empty before the first open).
    const QString& devicePath() const { return devicePath_; }

    // Bytes the kernel holds in the output queue of descriptor fd (TIOCOUTQ); 0 when fd is
    // not open or has no such queue.
    static int kernelOutputCount(int fd);

  private:
    void onError(QSerialPort::SerialPortError error);
    [[noreturn]] void throwOpenError(const QString& path, const QString& item);
    [[noreturn]] void throwHeld(const DeviceLock::Holder& holder, const QString& item) const;

    com_ports::ComPortMap map_;
    QSerialPort port_;
    int handshaking_ = 0;
    int portNumber_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    int threshold_ = 0;
    int inputLength_ = 0;
    QString devicePath_;
    DeviceLock lock_;
    // Wakes the event loop while the kernel still holds output (see the class comment).
    mutable QTimer drainPoll_;
};

}  // namespace zat
