/*
 * Starts the loader: reads the command line, loads the remembered choices, opens the window's
 * serial port, builds the core and its window, applies the remembered controls and geometry, and
 * runs the event loop. The choices are saved once, either when the core asks to exit or when the
 * loop ends. A screenshot or the quit-when-shown option runs with nothing applied or saved.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "data_folder.h"
#include "loader.h"
#include "loader_caption_file.h"
#include "loader_port_choices.h"
#include "loader_texts.h"
#include "loader_window.h"
#include "qt_dialogs.h"
#include "qt_event_pump.h"
#include "remembered_choices.h"
#include "window_program.h"

// zat_loader: sends new firmware into a zat-u device in its loading mode.
namespace {

// One name keys the remembered choices, the window port and the help text.
const QString kProgram = QStringLiteral("zat_loader");

struct Options {
    QString screenshot;  // (for the documentation) a picture of the window, then the end
    QString tracePath;
    bool quitWhenShown = false;
};

Options parseOptions(const QCoreApplication& app) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Sends new firmware (*.u) into a zat-u alarm device in its loading mode, over a serial "
        "cable (57600,n,8,1) or a GSM modem data call (CSD).\n"
        "COM1..COM16 lead to the serial devices named by the environment variables "
        "ZAT_COM1..ZAT_COM16; otherwise USB adapters (/dev/ttyUSB*, /dev/ttyACM*) come first, "
        "then /dev/ttyS*.\n"
        "The caption file u_l_config.txt and logo.jpg are taken from the working directory "
        "when they are there, otherwise from ~/.config/zat-tools, where the first start writes "
        "the caption file. The port and the window's place are remembered in "
        "~/.config/zat-tools/zat-tools.conf."));
    p.addHelpOption();
    p.addVersionOption();
    QCommandLineOption shot(QStringLiteral("screenshot"),
                            QStringLiteral("Save a picture of the window into FILE and exit."),
                            QStringLiteral("FILE"));
    shot.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption trace = zat::traceOption();
    const QCommandLineOption quit = zat::quitWhenShownOption();
    p.addOption(trace);
    p.addOption(shot);
    p.addOption(quit);
    p.process(app);
    // The screenshot path is empty when the option is absent.
    return {p.value(shot), p.value(trace), p.isSet(quit)};
}

}  // namespace

int main(int argc, char** argv) {
    // The lambda gives the helper the same option set, so --help and --version describe the same
    // options.
    if (zat::answeredHelpOrVersion(argc, argv, kProgram,
                                   [](QCoreApplication& core) { parseOptions(core); }))
        return 0;
    QApplication app(argc, argv);
    zat::setUpWindowProgram(app, kProgram, QStringLiteral("zat-loader"));
    const Options options = parseOptions(app);
    const QString& screenshot = options.screenshot;
    // A picture for the documentation and the start-up timing show the window as it starts
    // for a new user: nothing remembered is applied, nothing is saved.
    const bool remember = screenshot.isEmpty() && !options.quitWhenShown;

    const QString workingDir = QDir::currentPath();
    zat::RememberedChoices choices;
    // Without remembering, the choices stay default-constructed, so the last folder is empty too.
    if (remember) choices = zat::RememberedChoices::load(kProgram);

    zat::QtEventPump pump;
    const std::unique_ptr<zat::SerialPort> port = zat::windowPort(kProgram, options.tracePath);
    // No port object: exit status 2 before any window exists.
    if (!port) return 2;
    // The loader's boxes without a title carry its name; its file dialog opens where it runs
    // (or where the last firmware file was chosen).
    zat::QtDialogs dialogs({.untitledShowsProgramName = true, .startInWorkingDir = true});
    dialogs.setLastFolder(choices.lastFolder);
    zat::loader::Loader loader(
        *port, pump, dialogs,
        zat::data_folder::folderFor(zat::loader::kCaptionFileName, workingDir));
    loader.setPicturePath(zat::data_folder::pathFor(zat::loader::text::kPictureFile, workingDir));
    zat::loader::LoaderWindow window(loader);
    // The dialogs were built before the window, so their parent is set only now.
    dialogs.setParent(&window);

    // Set by the first save; the exit handler and the end of the event loop both call saveChoices.
    bool saved = false;
    const auto saveChoices = [&] {
        if (!remember || saved) return;
        saved = true;
        // Read before the window closes, while its controls and geometry still hold what the
        // installer left.
        zat::loader::takePortChoices(loader, choices, zat::com_ports::ComPortMap());
        choices.lastFolder = dialogs.lastFolder();
        choices.geometry = window.saveGeometry();
        // A failed save is only reported on stderr; the exit status is unchanged.
        if (!choices.save(kProgram))
            std::fprintf(stderr, "zat_loader: cannot save the remembered choices\n");
    };
    // On exit the choices are saved before the window is closed.
    loader.setOnExit([&] {
        saveChoices();
        window.close();
    });

    loader.start();
    if (remember) {
        // Applied after loader.start() and before the window is shown.
        zat::loader::applyPortChoices(loader, choices, zat::com_ports::ComPortMap());
        if (!choices.geometry.isEmpty()) window.restoreGeometry(choices.geometry);
    }
    window.show();

    if (!screenshot.isEmpty()) {
        // After 300 ms the window is grabbed; exit status 1 when the picture cannot be saved.
        QTimer::singleShot(300, &window, [&] {
            const bool ok = window.grab().save(screenshot);
            QApplication::exit(ok ? 0 : 1);
        });
    }
    if (options.quitWhenShown) zat::quitOnceShown(app);
    const int status = app.exec();
    // Covers the loop ending by any route that skipped the exit handler.
    saveChoices();
    return status;
}
