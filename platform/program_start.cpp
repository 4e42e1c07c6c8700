/*
 * Start-up helpers shared by the programs: the version string fixed at build time, a command-line
 * scan for help or version requests, and installation of Qt's Russian base translation.
 */
#include "program_start.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace zat {

QString programVersion() {
    return QStringLiteral(ZAT_VERSION);
}

bool asksHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // Everything after "--" is an argument rather than an option, so the scan stops there with
        // no request found.
        if (std::strcmp(a, "--") == 0) return false;
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(a, option) == 0) return true;
    }
    return false;
}

bool installQtRussian(QCoreApplication& app) {
    auto* qt = new QTranslator(&app);
    if (!qt->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                  QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator is parented to the application; one that failed to load is deleted at
        // once instead of being kept.
        delete qt;
        return false;
    }
    return QCoreApplication::installTranslator(qt);
}

}  // namespace zat
