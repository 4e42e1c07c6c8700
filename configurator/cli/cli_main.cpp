#include <QCoreApplication>

#include "cli_command.h"
#include "device_commands.h"
#include "qt_serial_port.h"
#include "serial_port_info.h"

// zatcfg: the configurator's settings files from the command line. Each group of commands
// adds its list here.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zatcfg"));
    std::vector<zat::cli::Command> commands = zat::cli::offlineCommands();
    for (auto& c : zat::cli::deviceCommands(
             [](zat::com_ports::ComPortMap map) {
                 return std::make_unique<zat::QtSerialPort>(std::move(map));
             },
             zat::knownSerialPorts))
        commands.push_back(std::move(c));
    return zat::cli::runCommandLine(QCoreApplication::arguments().mid(1), commands);
}
