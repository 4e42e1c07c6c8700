// zat_configurator: reads, edits and writes the settings of a zat-u alarm device over a
// serial cable or a GSM modem data call.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "backup_store.h"
#include "caption_file.h"
#include "configurator_program.h"
#include "data_folder.h"
#include "main_window.h"
#include "port_choices.h"
#include "qt_dialogs.h"
#include "qt_event_pump.h"
#include "remembered_choices.h"
#include "serial_port_info.h"
#include "view_pictures.h"
#include "window_program.h"

namespace {

struct Options {
    bool yes = false;
    QString screenshotDir;
    bool quitWhenShown = false;
    QString tracePath;
};

const QString kProgram = QStringLiteral("zat_configurator");

Options parseOptions(const QCoreApplication& app) {
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Reads, edits and writes the settings of a zat-u alarm device over a serial cable or a "
        "GSM modem data call (CSD).\n"
        "COM1..COM16 lead to the serial devices named by the environment variables "
        "ZAT_COM1..ZAT_COM16; otherwise USB adapters (/dev/ttyUSB*, /dev/ttyACM*) come first, "
        "then /dev/ttyS*.\n"
        "The caption file e_c_2i0.txt and logo.jpg are taken from the working directory when "
        "they are there, otherwise from ~/.config/zat-tools, where the first start writes the "
        "caption file. The port, its settings and the window's place are remembered in "
        "~/.config/zat-tools/zat-tools.conf."));
    p.addHelpOption();
    p.addVersionOption();
    const QCommandLineOption yes(
        QStringLiteral("yes"),
        QStringLiteral("Answer Yes to the start-up question about the device's firmware "
                       "(for scripts)."));
    QCommandLineOption shots(QStringLiteral("screenshot-dir"),
                             QStringLiteral("Save a picture of each page into DIR and exit."),
                             QStringLiteral("DIR"));
    shots.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption quit = zat::quitWhenShownOption();
    const QCommandLineOption trace = zat::traceOption();
    p.addOption(yes);
    p.addOption(trace);
    p.addOption(shots);
    p.addOption(quit);
    p.process(app);
    return {p.isSet(yes), p.value(shots), p.isSet(quit), p.value(trace)};
}

// Saves the box asking the start-up question as question.png in dir and answers Yes;
// looks again shortly while the box is not up yet.
void pictureOfQuestion(const QString& dir) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
        QTimer::singleShot(200, [dir] { pictureOfQuestion(dir); });
        return;
    }
    QDir().mkpath(dir);
    box->grab().save(QDir(dir).filePath(QStringLiteral("question.png")));
    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
}

// Opens the port list, shows the tool tip of its first item, saves the whole screen as
// port_tooltip.png in dir and ends the program.
void pictureOfPortToolTip(zat::ui::MainWindow& window, const QString& dir) {
    auto* ports = qobject_cast<QComboBox*>(window.widget(QStringLiteral("cmbPort")));
    if (!ports) {
        QCoreApplication::exit(1);
        return;
    }
    ports->showPopup();
    QTimer::singleShot(300, &window, [ports, dir] {
        QAbstractItemView* view = ports->view();
        const QModelIndex first = view->model()->index(0, 0);
        const QPoint at = view->viewport()->mapToGlobal(view->visualRect(first).center());
        QToolTip::showText(at, first.data(Qt::ToolTipRole).toString(), view->viewport());
        QTimer::singleShot(500, ports, [ports, dir] {
            const QPixmap screen = ports->screen()->grabWindow(0);
            const bool saved = screen.save(QDir(dir).filePath(QStringLiteral("port_tooltip.png")));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (zat::answeredHelpOrVersion(argc, argv, kProgram,
                                   [](QCoreApplication& core) { parseOptions(core); }))
        return 0;
    QApplication qapp(argc, argv);
    zat::setUpWindowProgram(qapp, kProgram, QStringLiteral("zat-configurator"));
    // One look everywhere: the window's colours (link indicator, highlighted buttons) come
    // from the palette, which this style always honours.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) qapp.setStyle(fusion);
    const Options options = parseOptions(qapp);
    // Pictures for the documentation and the start-up timing show the window as it starts
    // for a new user: nothing remembered is applied, nothing is saved.
    const bool remember = options.screenshotDir.isEmpty() && !options.quitWhenShown;

    const QString workingDir = QDir::currentPath();
    zat::RememberedChoices choices;
    if (remember) choices = zat::RememberedChoices::load(kProgram);

    zat::QtEventPump pump;
    const std::unique_ptr<zat::SerialPort> port = zat::windowPort(kProgram, options.tracePath);
    if (!port) return 2;
    zat::QtDialogs dialogs;
    dialogs.setLastFolder(choices.lastFolder);
    std::function<void()> saveChoices;
    zat::ui::ConfiguratorProgram program(
        *port, pump, dialogs, zat::data_folder::folderFor(zat::files::kCaptionFileName, workingDir),
        [&saveChoices] {
            if (saveChoices) saveChoices();
            QCoreApplication::exit(0);
            // When the end comes from inside a wait (a send, a pause), the main loop is not
            // reached again; the wait's own event processing then ends the program.
            QTimer::singleShot(100, [] { std::exit(0); });
        });
    program.app().setLogoPath(zat::data_folder::pathFor(QStringLiteral("logo.jpg"), workingDir));
    // Backups name the port chosen and its USB adapter's serial number.
    program.app().safeWrites().setBackupOrigin([&program] {
        const int number = program.app().form().cmbPort.listIndex() + 1;
        return zat::files::backupOrigin(zat::com_ports::ComPortMap().mapping(number).device,
                                        zat::knownSerialPorts());
    });

    // The documentation's picture of the start-up question, with Qt's Russian buttons.
    if (!options.screenshotDir.isEmpty() && !options.yes)
        QTimer::singleShot(500, [&options] { pictureOfQuestion(options.screenshotDir); });

    using StartQuestion = zat::app::ConfiguratorApp::StartQuestion;
    if (!program.start(options.yes ? StartQuestion::AnsweredYes : StartQuestion::Ask)) return 0;
    zat::ui::MainWindow* window = program.window();
    dialogs.setParent(window);

    if (remember) {
        zat::app::applyPortChoices(program.app().form(), choices, zat::com_ports::ComPortMap());
        if (!choices.geometry.isEmpty()) window->restoreGeometry(choices.geometry);
        saveChoices = [&, saved = false]() mutable {
            if (saved) return;  // once, whichever way the program ends
            saved = true;
            zat::app::takePortChoices(program.app().form(), choices, zat::com_ports::ComPortMap());
            choices.lastFolder = dialogs.lastFolder();
            choices.geometry = window->saveGeometry();
            if (!choices.save(kProgram))
                std::fprintf(stderr, "zat_configurator: cannot save the remembered choices\n");
        };
    }

    if (!options.screenshotDir.isEmpty()) {
        QTimer::singleShot(300, window, [&] {
            const bool saved = window->savePagePictures(options.screenshotDir) &&
                               zat::ui::saveViewPictures(*window, options.screenshotDir);
            if (!saved) std::fprintf(stderr, "zat_configurator: cannot save the pictures\n");
            if (!saved)
                QCoreApplication::exit(1);
            else
                pictureOfPortToolTip(*window, options.screenshotDir);
        });
    }
    if (options.quitWhenShown) zat::quitOnceShown(qapp);
    const int status = qapp.exec();
    if (saveChoices) saveChoices();
    return status;
}
