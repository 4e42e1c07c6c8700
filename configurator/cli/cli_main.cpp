#include <QCoreApplication>

#include "cli_command.h"

// zatcfg: the configurator's settings files from the command line. Each group of commands
// adds its list here.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zatcfg"));
    std::vector<zat::cli::Command> commands = zat::cli::offlineCommands();
    return zat::cli::runCommandLine(QCoreApplication::arguments().mid(1), commands);
}
