#pragma once

#include <QSerialPort>

#include "com_ports.h"
#include "serial_port.h"

namespace zat {

// The serial port on QSerialPort. The port number picks the device through the COM map
// (com_ports.h); handshaking, settings and the receive threshold apply at the next open.
//
// Handshaking: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 RTS/CTS. Mode 3 asks for both, but the
// device protocol is binary: with XON/XOFF active the tty would swallow every 0x11 and 0x13
// byte of a settings image and stop our output on a received 0x13, so mode 3 keeps only
// the hardware handshake, which is the part that protects the data.
//
// Events: every readyRead becomes a Receive event while the receive threshold is above 0.
// QSerialPort reports no parity, framing or break conditions, so no line-condition event is
// ever raised. A device that disappears (cable pulled, the other end of a terminal closed)
// shows as a resource, read or write error: the port closes itself and reports the line
// lost (LineLost event, lineLost()); later writes fail with that loss.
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

  private:
    void onError(QSerialPort::SerialPortError error);
    [[noreturn]] void throwOpenError(const QString& path, const QString& item);

    com_ports::ComPortMap map_;
    QSerialPort port_;
    int handshaking_ = 0;
    int portNumber_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    int threshold_ = 0;
    int inputLength_ = 0;
    QString devicePath_;
};

}  // namespace zat
