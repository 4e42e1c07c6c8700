#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace zat {

// Kinds of port event; numbers as the programs know them.
enum class PortEvent {
    Receive = 2,
    Break = 1001,
    Framing = 1004,
    Overrun = 1006,
    RxOverflow = 1008,
    Parity = 1009,
    TxOverflow = 1010,
    // The line is gone: the port reported an error it cannot recover from or was closed
    // under us (adapter unplugged, terminal closed). The port is closed when this arrives.
    LineLost = 1100,
};

// The serial communications component each program owns. Parameters apply at the next
// open; the programs never close the port. Open failures throw ZatError with a number
// and a description the installer can act on.
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    virtual void setHandshaking(int mode) = 0;              // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both
    virtual void setPortNumber(int number) = 0;             // 1..16 -> "COM1:".."COM16:"
    virtual void setSettings(const QString& settings) = 0;  // "9600,n,8,1"
    virtual void setReceiveThreshold(int n) = 0;  // 1: an event as soon as one byte is queued
    virtual void setInputLength(int n) = 0;       // 0: a read returns every queued byte
    virtual void open() = 0;                      // throws ZatError
    virtual bool isOpen() const = 0;

    virtual QByteArray readAll() = 0;                 // every byte received and not yet read
    virtual void write(const QByteArray& bytes) = 0;  // returns before the bytes are on the line
    virtual int outputCount() const = 0;              // bytes not yet on the line

    // Called on the program's thread for every port event.
    void setOnEvent(std::function<void(PortEvent)> f) { onEvent_ = std::move(f); }

    // Whether the line was lost since the last successful open, and what the port said.
    bool lineLost() const { return lineLost_; }
    const QString& lossDescription() const { return lossDescription_; }

  protected:
    void emitEvent(PortEvent e) {
        if (onEvent_) onEvent_(e);
    }
    // For implementations: the port has just closed because the line went away. Reported
    // once per open; the LineLost event follows.
    void reportLineLost(const QString& description) {
        if (lineLost_) return;
        lineLost_ = true;
        lossDescription_ = description;
        emitEvent(PortEvent::LineLost);
    }
    // For implementations: a successful open starts with a live line.
    void clearLineLost() {
        lineLost_ = false;
        lossDescription_.clear();
    }

  private:
    std::function<void(PortEvent)> onEvent_;
    bool lineLost_ = false;
    QString lossDescription_;
};

}  // namespace zat
