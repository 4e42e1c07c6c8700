#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "loader.h"
#include "loader_window.h"
#include "port_trace.h"
#include "qt_dialogs.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"
#include "zat_error.h"

// zat_loader: sends new firmware into a zat-u device in its loading mode.
//   --trace FILE        writes every byte on the serial line, both ways, with its time.
//   --screenshot FILE   (for the documentation) saves a picture of the window and ends.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("zat_loader"));

    QString screenshot;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--screenshot"));
    if (at >= 0 && at + 1 < args.size()) screenshot = args.at(at + 1);

    QString tracePath;
    const qsizetype traceAt = args.indexOf(QStringLiteral("--trace"));
    if (traceAt >= 0 && traceAt + 1 < args.size()) tracePath = args.at(traceAt + 1);

    zat::QtEventPump pump;
    std::unique_ptr<zat::SerialPort> port = std::make_unique<zat::QtSerialPort>();
    if (!tracePath.isEmpty()) {
        try {
            port = std::make_unique<zat::TracingSerialPort>(
                std::move(port), std::make_shared<zat::LineTrace>(tracePath), QString());
        } catch (const zat::ZatError& e) {
            std::fprintf(stderr, "zat_loader: %s\n", qPrintable(e.description()));
            return 2;
        }
    }
    // The loader's boxes without a title carry its name; its file dialog opens where it runs.
    zat::QtDialogs dialogs({.untitledShowsProgramName = true, .startInWorkingDir = true});
    zat::loader::Loader loader(*port, pump, dialogs, QDir::currentPath());
    zat::loader::LoaderWindow window(loader);
    dialogs.setParent(&window);
    loader.setOnExit([&window] { window.close(); });

    loader.start();
    window.show();

    if (!screenshot.isEmpty()) {
        QTimer::singleShot(300, &window, [&] {
            const bool saved = window.grab().save(screenshot);
            QApplication::exit(saved ? 0 : 1);
        });
    }
    return app.exec();
}
