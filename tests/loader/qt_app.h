#pragma once

#include <QApplication>

namespace zat::test {

// The one QApplication of a test program that needs the event loop or widgets.
inline QApplication& loaderTestApp() {
    static int argc = 1;
    static char name[] = "loader_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

}  // namespace zat::test
