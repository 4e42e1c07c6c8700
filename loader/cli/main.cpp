#include <QCoreApplication>

#include "load_command.h"
#include "qt_serial_port.h"

// zatload: the firmware loader from the command line, for scripts and batch jobs.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zatload"));
    return zat::loader::cli::runCommandLine(
        QCoreApplication::arguments().mid(1), [](zat::com_ports::ComPortMap map) {
            return std::make_unique<zat::QtSerialPort>(std::move(map));
        });
}
