#pragma once

#include <QCoreApplication>

namespace zat::test {

// The one application object the Qt event pump and the real serial port need; created on
// first use and kept for the rest of the test program.
inline QCoreApplication& qtApp() {
    static int argc = 1;
    static char name[] = "zat_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

}  // namespace zat::test
