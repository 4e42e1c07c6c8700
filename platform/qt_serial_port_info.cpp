/*
 * Lists the serial ports Qt finds on the system as plain SerialPortFacts records, copying each
 * port's location and descriptive strings.
 */
#include <QSerialPortInfo>

#include "serial_port_info.h"

namespace zat {

std::vector<SerialPortFacts> knownSerialPorts() {
    std::vector<SerialPortFacts> out;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortFacts f;
        f.systemLocation = info.systemLocation();
        f.description = info.description();
        f.manufacturer = info.manufacturer();
        f.serialNumber = info.serialNumber();
        // The ids are set only when Qt knows them; otherwise they keep the SerialPortFacts
        // default.
        if (info.hasVendorIdentifier()) f.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier()) f.productId = info.productIdentifier();
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace zat
