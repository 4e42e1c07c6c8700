// zat_configurator: reads, edits and writes the settings of a zat-u alarm device over a
// serial cable or a GSM modem data call.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "configurator_program.h"
#include "main_window.h"
#include "port_trace.h"
#include "qt_dialogs.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"
#include "zat_error.h"

namespace {

struct Options {
    bool yes = false;
    QString screenshotDir;
    bool quitWhenShown = false;
    QString tracePath;
};

Options parseOptions(const QApplication& app) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Reads, edits and writes the settings of a zat-u alarm device over a serial cable or a "
        "GSM modem data call (CSD).\n"
        "COM1..COM16 lead to the serial devices named by the environment variables "
        "ZAT_COM1..ZAT_COM16; otherwise USB adapters (/dev/ttyUSB*, /dev/ttyACM*) come first, "
        "then /dev/ttyS*."));
    p.addHelpOption();
    const QCommandLineOption yes(
        QStringLiteral("yes"),
        QStringLiteral("Answer Yes to the start-up question about the device's firmware "
                       "(for scripts)."));
    QCommandLineOption shots(QStringLiteral("screenshot-dir"),
                             QStringLiteral("Save a picture of each page into DIR and exit."),
                             QStringLiteral("DIR"));
    shots.setFlags(QCommandLineOption::HiddenFromHelp);
    // For the start-up timing harness: ends as soon as the window has been shown.
    QCommandLineOption quit(QStringLiteral("quit-when-shown"),
                            QStringLiteral("Exit once the window is on the screen."));
    quit.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral("Write every byte on the serial line, both ways, with its time, to FILE "
                       "(for support)."),
        QStringLiteral("FILE"));
    p.addOption(yes);
    p.addOption(trace);
    p.addOption(shots);
    p.addOption(quit);
    p.process(app);
    return {p.isSet(yes), p.value(shots), p.isSet(quit), p.value(trace)};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zat_configurator"));
    // One look everywhere: the window's colours (link indicator, highlighted buttons) come
    // from the palette, which this style always honours.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) qapp.setStyle(fusion);
    const Options options = parseOptions(qapp);

    zat::QtEventPump pump;
    std::unique_ptr<zat::SerialPort> port = std::make_unique<zat::QtSerialPort>();
    if (!options.tracePath.isEmpty()) {
        try {
            port = std::make_unique<zat::TracingSerialPort>(
                std::move(port), std::make_shared<zat::LineTrace>(options.tracePath), QString());
        } catch (const zat::ZatError& e) {
            std::fprintf(stderr, "zat_configurator: %s\n", qPrintable(e.description()));
            return 2;
        }
    }
    zat::QtDialogs dialogs;
    zat::ui::ConfiguratorProgram program(*port, pump, dialogs, QDir::currentPath(), [] {
        QCoreApplication::exit(0);
        // When the end comes from inside a wait (a send, a pause), the main loop is not
        // reached again; the wait's own event processing then ends the program.
        QTimer::singleShot(100, [] { std::exit(0); });
    });

    using StartQuestion = zat::app::ConfiguratorApp::StartQuestion;
    if (!program.start(options.yes ? StartQuestion::AnsweredYes : StartQuestion::Ask)) return 0;
    zat::ui::MainWindow* window = program.window();
    dialogs.setParent(window);

    if (!options.screenshotDir.isEmpty()) {
        QTimer::singleShot(300, window, [&] {
            const bool saved = window->savePagePictures(options.screenshotDir);
            if (!saved) std::fprintf(stderr, "zat_configurator: cannot save the pictures\n");
            QCoreApplication::exit(saved ? 0 : 1);
        });
    }
    if (options.quitWhenShown) QTimer::singleShot(0, &qapp, &QCoreApplication::quit);
    return qapp.exec();
}
