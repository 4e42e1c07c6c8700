#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "cli_command.h"
#include "device_session.h"
#include "port_choice.h"
#include "serial_port_info.h"

namespace zat {
class EventPump;
class SerialPort;
}  // namespace zat
namespace zat::model {
class Form;
}

namespace zat::cli {

using SerialPortFactory = com_ports::SerialPortFactory;

// What the system knows of its serial devices now (knownSerialPorts in the program).
using PortFacts = std::vector<SerialPortFacts>;
using PortFactsSource = std::function<PortFacts()>;

// read, write, status, clock and sms: the commands that talk to a device or a modem. The
// facts give the backups the serial numbers of USB adapters; without them only the port
// names them. Every wait of a command goes through `pump` when one is given (the tests'
// simulated clock; it must outlive the commands), else through a Qt event loop of the
// command's own.
std::vector<Command> deviceCommands(SerialPortFactory makePort, PortFactsSource facts = {},
                                    EventPump* pump = nullptr);

// One port named by --port.
struct PortTarget {
    int number = 1;
    QString name;
    com_ports::ComPortMap map;
};

// The options every device command takes.
struct DeviceOptions {
    LinkSettings link;  // the first port; the mode's settings apply to every port
    com_ports::ComPortMap map;
    std::vector<PortTarget> ports;  // every --port, the first included
    QString dialNumber;             // --csd NUMBER
    int timeoutMs = 30000;
    QString tracePath;  // --trace FILE
};

// Takes --port (repeated, or a comma list), --csd, --settings, --flow, --timeout and
// --trace out of args (both "--name VALUE"
// and "--name=VALUE"); what follows "--" is left as it is. Throws com_ports::OptionError for
// the options as written, UsageError for a COM number out of range and CommandError for a
// device that does not exist.
DeviceOptions takeDeviceOptions(QStringList& args);

// What status prints: the texts of the window's status column (as the last status frame
// left them) under names a script can look for, one NAME=VALUE line each: version,
// input1..8, output1..3, guard, temperature, supply, analog.
QString statusText(const model::Form& form, const QString& version);
// The same as one JSON object on one line, with "time" (ISO 8601, local) and "port".
QString statusJson(const QString& statusText, const QDateTime& time, const QString& port);

}  // namespace zat::cli
