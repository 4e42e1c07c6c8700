// The yardstick of the start-up timing: the least a Qt program does to show a window of
// seven tab pages, then it ends as soon as the window is on the screen.
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTabWidget tabs;
    for (int i = 0; i < 7; ++i)
        tabs.addTab(new QLabel(QStringLiteral("page %1").arg(i)), QStringLiteral("page %1").arg(i));
    tabs.resize(1000, 600);
    tabs.show();
    // exit(), as the measured windows do: quit() would close the window before the event
    // loop draws it, and a window never drawn costs neither the drawing nor its image.
    QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
