#pragma once

#include <QString>
#include <vector>

namespace zat {

// What the system tells of one serial device (empty where it knows nothing).
struct SerialPortFacts {
    QString systemLocation;  // "/dev/ttyUSB0"
    QString description;
    QString manufacturer;
    QString serialNumber;
    int vendorId = -1;  // USB vendor and product identifiers; -1 when not a USB device
    int productId = -1;
};

// The folder in which the system keeps a name for each USB serial adapter that stays the same
// whichever ttyUSBn it gets (maker, product and serial number in the name).
inline constexpr char kSerialByIdFolder[] = "/dev/serial/by-id";

// The serial devices the system knows now.
std::vector<SerialPortFacts> knownSerialPorts();

// The facts of `device` (a path, possibly a link to the device); nullptr when the system
// knows nothing of it.
const SerialPortFacts* factsOf(const std::vector<SerialPortFacts>& known, const QString& device);

// Lines for a tool tip about `device` (a path, possibly a link to the device):
// "Описание: ...", "Изготовитель: ...", "Серийный номер: ...", "USB: 0403:6001", each only
// when known; empty when the system knows nothing of it (a pseudo-terminal).
QString describeSerialPort(const std::vector<SerialPortFacts>& known, const QString& device);

// The links in `folder` (/dev/serial/by-id) with the devices they lead to.
class StableNames {
  public:
    explicit StableNames(const QString& folder = QString::fromLatin1(kSerialByIdFolder));
    // The link that leads to `device` (a path or another link to it); empty when none does.
    // Of several, the first by name.
    QString of(const QString& device) const;
    // "link>device" a line, for telling whether anything changed.
    QString summary() const;

  private:
    std::vector<std::pair<QString, QString>> links_;  // (link, canonical device), by link name
};

}  // namespace zat
