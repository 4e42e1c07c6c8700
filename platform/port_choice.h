#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "com_ports.h"

namespace zat {
class SerialPort;
}

namespace zat::com_ports {

// Makes a program's serial port on a port map. The programs pass the real port, so that the
// libraries of their command lines need nothing beyond QtCore.
using SerialPortFactory = std::function<std::unique_ptr<SerialPort>(ComPortMap)>;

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

// A command line that cannot be used as written; the message says why.
class OptionError : public std::runtime_error {
  public:
    explicit OptionError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// The options with which the programs run from a shell name the port and how to use it.
struct PortOptions {
    QString port;                     // the first --port as given (choosePort makes it a port)
    QStringList ports;                // every --port, in order (a comma list counts as several)
    QString tracePath;                // --trace FILE: every byte on the line goes there
    QString dialNumber;               // --csd NUMBER: a GSM modem on the port dials it
    std::optional<QString> settings;  // --settings, already known to be well formed
    std::optional<int> flow;          // --flow as the index of the flow control list
    int timeoutMs = 30000;            // --timeout SEC
};

// The value of an option given as "--name VALUE" or "--name=VALUE" at args[i], which is
// taken out of args; nothing when args[i] is not that option. Throws OptionError for an
// option without its value.
std::optional<QString> takeOptionValue(QStringList& args, qsizetype i, const QString& name);

// Takes --port, --csd, --settings, --flow, --timeout and --trace out of args (both "--name VALUE"
// and
// "--name=VALUE"); what follows "--" is left as it is, and so is every argument that is not
// an option. Throws OptionError for a bad value, for any other option and for a missing
// --port; `seeAlso` ends the last two messages (such as "; see zatload --help").
PortOptions takePortOptions(QStringList& args, const QString& seeAlso = QString());

}  // namespace zat::com_ports
