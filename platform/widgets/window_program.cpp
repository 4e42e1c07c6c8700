/*
 * Holds the start-up steps both window programs share. These answer --help or --version with only
 * a core application, name and decorate the full application, define the two command-line options,
 * end the program once its window shows, and build the serial port with an optional trace.
 * answeredHelpOrVersion creates its own QCoreApplication, so it runs before the program makes its
 * QApplication.
 */
#include "window_program.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "port_trace.h"
#include "program_start.h"
#include "qt_serial_port.h"
#include "whole_file.h"
#include "zat_error.h"

namespace zat {
namespace {

void setNames(const QString& program) {
    QCoreApplication::setApplicationName(program);
    QCoreApplication::setApplicationVersion(programVersion());
}

}  // namespace

// Without a help or version request it returns false before creating anything. Otherwise the core
// application lives only while parse runs.
bool answeredHelpOrVersion(int& argc, char** argv, const QString& program,
                           const std::function<void(QCoreApplication&)>& parse) {
    if (!asksHelpOrVersion(argc, argv)) return false;
    QCoreApplication core(argc, argv);
    setNames(program);
    parse(core);
    return true;
}

void setUpWindowProgram(QApplication& app, const QString& program, const QString& desktopEntry) {
    setNames(program);
    QGuiApplication::setDesktopFileName(desktopEntry);
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zat-tools")));
    installQtRussian(app);
}

QCommandLineOption traceOption() {
    return QCommandLineOption(
        QStringLiteral("trace"),
        QStringLiteral("Write every byte on the serial line, both ways, with its time, to FILE "
                       "(for support)."),
        QStringLiteral("FILE"));
}

QCommandLineOption quitWhenShownOption() {
    return QCommandLineOption(
        QStringLiteral("quit-when-shown"),
        QStringLiteral("Exit as soon as the window is on the screen; nothing remembered is "
                       "read or saved (for timing the start)."));
}

void quitOnceShown(QApplication& app) {
    // exit(), not quit(): quit() closes the windows first, and closing a window may ask
    // questions.
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
}

// FileWriteError is caught first, so its shell wording is printed. Any other ZatError prints its
// description. Both cases return null, and anything else propagates.
std::unique_ptr<SerialPort> windowPort(const QString& program, const QString& tracePath) {
    try {
        return tracedPort(std::make_unique<QtSerialPort>(), tracePath);
    } catch (const FileWriteError& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(e.shellText()));
        return nullptr;
    } catch (const ZatError& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(program), qPrintable(e.description()));
        return nullptr;
    }
}

}  // namespace zat
