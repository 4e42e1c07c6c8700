#pragma once

#include <QString>

class QCoreApplication;

namespace zat {

// The suite's version, as --version prints it ("2.0").
QString programVersion();

// Whether the command line only asks for the help text or the version. The window programs
// answer those without a display and without touching any file.
bool asksHelpOrVersion(int argc, char** argv);

// Installs Qt's own Russian translation (the standard buttons "Yes"/"No", the file dialog),
// so that Qt's dialogs speak the windows' language. False when it is not installed
// (qtbase_ru.qm in Qt's translations folder).
bool installQtRussian(QCoreApplication& app);

}  // namespace zat
