#pragma once

#include <QApplication>

namespace zat::test {

// The one QApplication of a test program that needs the event loop or widgets. It lives
// until the process ends: destroyed among the other static objects at exit, it would
// outlive Qt's own input device list (a shown window has made it).
inline QApplication& loaderTestApp() {
    static int argc = 1;
    static char name[] = "loader_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace zat::test
