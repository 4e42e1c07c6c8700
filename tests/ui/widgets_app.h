#pragma once

#include <QApplication>
#include <QStyleFactory>

namespace zat::test {

// The one QApplication of a test program that builds widgets, in the program's style. It
// lives until the process ends (destroying it among the other static objects at exit
// would outlive Qt's own input device list).
inline QApplication& widgetsApp() {
    static int argc = 1;
    static char name[] = "zat_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) a->setStyle(fusion);
        return a;
    }();
    return *app;
}

}  // namespace zat::test
