#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "cli_command.h"
#include "device_session.h"
#include "port_choice.h"

namespace zat {
class SerialPort;
}
namespace zat::model {
class Form;
}

namespace zat::cli {

using SerialPortFactory = com_ports::SerialPortFactory;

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
// and "--name=VALUE"); what follows "--" is left as it is. Throws com_ports::OptionError for
// the options as written, UsageError for a COM number out of range and CommandError for a
// device that does not exist.
DeviceOptions takeDeviceOptions(QStringList& args);

// What status prints: the texts of the window's status column (as the last status frame
// left them) under names a script can look for, one NAME=VALUE line each: version,
// input1..8, output1..3, guard, temperature, supply, analog.
QString statusText(const model::Form& form, const QString& version);

}  // namespace zat::cli
