#pragma once

#include <QCommandLineOption>
#include <QString>
#include <functional>
#include <memory>

#include "serial_port.h"

class QApplication;
class QCoreApplication;

namespace zat {

// The start both window programs share.
//
// answeredHelpOrVersion: when the command line only asks for --help or --version, answers it
// without a display and without touching any file (`parse` reads the command line, which
// prints the answer) and returns true; the program then ends with status 0.
bool answeredHelpOrVersion(int& argc, char** argv, const QString& program,
                           const std::function<void(QCoreApplication&)>& parse);

// Names the program (for its settings and --version), ties its windows to its desktop entry
// and the suite's icon, and lets Qt's own boxes and file dialogs speak the window's language.
void setUpWindowProgram(QApplication& app, const QString& program, const QString& desktopEntry);

// --trace FILE of both windows: every byte on the line into FILE, for support.
QCommandLineOption traceOption();

// --quit-when-shown of both windows: the program ends as soon as its window is on the screen,
// without reading or saving the remembered choices (for start-up timing).
QCommandLineOption quitWhenShownOption();
// Ends the program once the event loop has drawn the window shown just before.
void quitOnceShown(QApplication& app);

// The window's serial port, with the line trace into `tracePath` when one was asked for;
// null after saying on stderr why the trace file cannot be written (the program then ends
// with status 2).
std::unique_ptr<SerialPort> windowPort(const QString& program, const QString& tracePath);

}  // namespace zat
