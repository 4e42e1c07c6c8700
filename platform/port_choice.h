#pragma once

#include <QString>

#include "com_ports.h"

namespace zat::com_ports {

// A port named on a command line: an item of the window's list or a device of its own.
struct PortChoice {
    int number = 1;  // the port number to open
    QString name;    // "COM3" as given, or the device's path, for messages
    ComPortMap map;  // the map that leads that number to the device
};

// "COM1".."COM16" (any case, a trailing colon allowed) pick that item of the usual map
// (ZAT_COMn, then the automatic list). Any other text is a device file, a bare name
// meaning /dev/NAME ("ttyUSB0"); it stands in for COM1 of a map that knows nothing else.
// Throws ZatError: kBadPortSettings for a COM number outside 1..16, kPortNotFound for a
// device file that does not exist.
PortChoice choosePort(const QString& text);

// The window's flow control items "None", "Xon/Xoff", "RTS", "RTSXon/Xoff" (any case, the
// slash optional) or their handshaking numbers "0".."3"; -1 for anything else.
int flowIndex(const QString& text);

}  // namespace zat::com_ports
