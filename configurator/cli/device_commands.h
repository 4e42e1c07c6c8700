#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "cli_command.h"
#include "com_ports.h"
#include "device_session.h"

namespace zat {
class SerialPort;
}
namespace zat::model {
class Form;
}

namespace zat::cli {

// Makes the program's serial port on a port map (the program passes the real port, so that
// this library needs nothing beyond QtCore).
using SerialPortFactory = std::function<std::unique_ptr<SerialPort>(com_ports::ComPortMap)>;

// read, write, status, clock and sms: the commands that talk to a device or a modem.
std::vector<Command> deviceCommands(SerialPortFactory makePort);

// The options every device command takes.
struct DeviceOptions {
    LinkSettings link;
    com_ports::ComPortMap map;
    QString dialNumber;  // --csd NUMBER
    int timeoutMs = 30000;
};

// Takes --port, --csd, --settings, --flow and --timeout out of args (both "--name VALUE"
// and "--name=VALUE"); what follows "--" is left as it is. Throws UsageError, and
// CommandError for a device that does not exist.
DeviceOptions takeDeviceOptions(QStringList& args);

// What status prints: the texts of the window's status column (as the last status frame
// left them) under names a script can look for, one NAME=VALUE line each: version,
// input1..8, output1..3, guard, temperature, supply, analog.
QString statusText(const model::Form& form, const QString& version);

}  // namespace zat::cli
