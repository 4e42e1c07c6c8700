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

// The serial devices the system knows now.
std::vector<SerialPortFacts> knownSerialPorts();

// Lines for a tool tip about `device` (a path, possibly a link to the device):
// "Описание: ...", "Изготовитель: ...", "Серийный номер: ...", "USB: 0403:6001", each only
// when known; empty when the system knows nothing of it (a pseudo-terminal).
QString describeSerialPort(const std::vector<SerialPortFacts>& known, const QString& device);

}  // namespace zat
