#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

#include "cli_command.h"
#include "device_commands.h"
#include "qt_serial_port.h"
#include "report_command.h"
#include "serial_port_info.h"

// zatcfg: the configurator's settings files from the command line. Each group of commands
// adds its list here.
int main(int argc, char* argv[]) {
    // Only the handover sheet draws; it needs no display, so it draws offscreen unless told
    // otherwise. Every other command stays a QtCore program.
    std::unique_ptr<QCoreApplication> app;
    const QStringList given = [&] {
        QStringList a;
        for (int i = 1; i < argc; ++i) a << QString::fromLocal8Bit(argv[i]);
        return a;
    }();
    if (zat::cli::needsGui(given)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("zatcfg"));
    std::vector<zat::cli::Command> commands = zat::cli::offlineCommands();
    commands.push_back(zat::cli::reportCommand());
    for (auto& c : zat::cli::deviceCommands(
             [](zat::com_ports::ComPortMap map) {
                 return std::make_unique<zat::QtSerialPort>(std::move(map));
             },
             zat::knownSerialPorts))
        commands.push_back(std::move(c));
    return zat::cli::runCommandLine(QCoreApplication::arguments().mid(1), commands);
}
