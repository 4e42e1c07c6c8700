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

// What status prints of a status frame, one NAME=VALUE line each: version, input1..8
// ("alarm" or "normal"), output1..3 and guard ("on" or "off"), temperature (whole degrees
// Celsius, empty without a sensor value), supply and analog (volts, one decimal place).
QString statusText(const exchange::DeviceStatus& status);
// The same as one JSON object on one line, with typed values: "version" (text), "input1".."8"
// (true: in alarm), "output1".."3" and "guard" (true: on), "temperature" (a number, null
// without a sensor value), "supply" and "analog" (numbers, volts); and "time" (ISO 8601,
// local time with its offset from UTC) and "port".
QString statusJson(const exchange::DeviceStatus& status, const QDateTime& time,
                   const QString& port);

}  // namespace zat::cli
