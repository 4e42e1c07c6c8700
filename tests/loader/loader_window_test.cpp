/*
 * Tests the Qt window that shows the loader's form. They check that each form control has exactly
 * one widget of the same name and that edits and clicks on those widgets reach the loader's
 * handlers. They also cover the port list following a removed adapter, loading the logo, spoken
 * names and tab order, and shortcuts that outlive new captions. LoaderWindowTest builds a
 * LoaderWindow over the fixture's loader and looks widgets up by the control's full name through
 * widgetFor. One test instead runs the built program offscreen, with a temporary working folder
 * and home folder.
 */
#include "loader_window.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "loader_fixture.h"
#include "port_list.h"
#include "qt_app.h"

using namespace zat;
using namespace zat::test;

namespace {

class LoaderWindowTest : public LoaderFixture {
  protected:
    // Every widget needs a QApplication first. loaderTestApp makes one for the whole process and
    // never destroys it.
    static void SetUpTestSuite() { loaderTestApp(); }
    template <typename W>
    W* widget(const char* name) {
        // qobject_cast gives null when the named widget is of another class, and the EXPECT then
        // names the control that failed.
        auto* w = qobject_cast<W*>(window.widgetFor(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The window is built over the fixture's loader, so form() and the widgets show the same
    // controls.
    loader::LoaderWindow window{loader};
};

// An unreadable or missing file gives an empty array, which compares unequal to any expected
// content that is not empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST_F(LoaderWindowTest, EveryControlHasOneWidgetAndEveryNamedWidgetAControl) {
    QSet<QString> controls;
    for (model::Element* c : form().controls()) {
        controls.insert(c->fullName());
        QWidget* w = window.widgetFor(c->fullName());
        ASSERT_NE(w, nullptr) << c->fullName().toStdString();
        // The form's Window control maps to the LoaderWindow itself and not to a child widget.
        if (c->kind() == model::Kind::Window) {
            EXPECT_EQ(w, &window);
        }
        EXPECT_EQ(w->objectName(), c->fullName());
    }
    // This is the reverse check: every named child widget must belong to some control. Unnamed
    // widgets and Qt's own "qt_" children are skipped.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        EXPECT_TRUE(controls.contains(name)) << name.toStdString();
    }
}

TEST_F(LoaderWindowTest, WidgetsShowTheControlsAndClicksReachTheHandlers) {
    loader.start();
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Загрузчик ПО в устройство  ver 1.2_U_new  от  05/07/12"));
    EXPECT_EQ(widget<QComboBox>("cmbPort")->count(), 16);
    EXPECT_EQ(widget<QComboBox>("Combo_com")->currentText(), QStringLiteral("None"));
    EXPECT_EQ(widget<QLineEdit>("Text_sms")->text(), QStringLiteral("640215"));
    EXPECT_FALSE(widget<QPushButton>("Command_open_file_")->isEnabled());
    EXPECT_TRUE(widget<QLabel>("Label5")->isHidden());

    // Edits go into the controls; clicks run the handlers.
    widget<QComboBox>("cmbPort")->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
    // emits it by hand to reach the handler.
    emit widget<QComboBox>("cmbPort")->activated(2);
    widget<QCheckBox>("Check_csd_mode")->click();
    EXPECT_EQ(widget<QLineEdit>("txtComSet")->text(), QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(widget<QLineEdit>("txtComSet")->isReadOnly());
    // Cmd(0) opens the chosen port. Item 2 becomes port number 3, and the port takes the settings
    // that the modem box wrote.
    widget<QPushButton>("Cmd(0)")->click();
    EXPECT_EQ(port.portNumber(), 3);
    EXPECT_EQ(port.settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_TRUE(widget<QPushButton>("Command_open_file_")->isEnabled());
    EXPECT_TRUE(widget<QPushButton>("Cmd_atd")->isEnabled());

    // The CRs of the fed reply are gone from the terminal text, which appears only after the
    // simulated clock moves on.
    port.feed("\r\nOK\r\n");
    clock.advance(1);
    auto* terminal = widget<QPlainTextEdit>("txt_buffer");
    EXPECT_EQ(terminal->toPlainText(), QStringLiteral("\nOK\n"));
    // The cursor follows the end of the text, so the newest output stays in view.
    EXPECT_EQ(terminal->textCursor().position(), terminal->toPlainText().size());

    auto* phone = widget<QLineEdit>("Text_zat_phone");
    phone->setText(QStringLiteral("+380671234567"));
    // setText does not emit textEdited, which comes only from user edits, so the signal is emitted
    // by hand to carry the number into the control.
    emit phone->textEdited(phone->text());
    widget<QPushButton>("Cmd_atd")->click();
    // Dialling writes ATD, the number and a single CR. The button then stays disabled.
    EXPECT_EQ(port.writtenBytes(), QByteArray("ATD+380671234567\r"));
    EXPECT_FALSE(widget<QPushButton>("Cmd_atd")->isEnabled());
}

// An adapter pulled out while the window is open: the loader's chosen port follows its
// device to the item it moved to.
TEST_F(LoaderWindowTest, PortChoiceFollowsTheAdapterWhenOneBeforeItIsPulledOut) {
    loader.start();
    QTemporaryDir dev;
    ASSERT_TRUE(dev.isValid());
    for (const char* name : {"ttyUSB0", "ttyUSB1"})
        QFile(dev.filePath(name)).open(QIODevice::WriteOnly);
    auto* list = widget<PortList>("cmbPort");
    ASSERT_NE(list, nullptr);
    PortList::Sources sources;
    sources.deviceFolder = dev.path();
    sources.stableNameFolder = dev.filePath("by-id");
    sources.environment = [](const QString&) { return QString(); };
    sources.knownPorts = [] { return std::vector<SerialPortFacts>(); };
    // A settle time of 20 ms keeps the wait for the watcher's rescan short.
    sources.settleMs = 20;
    list->setSources(sources);
    list->startWatching();
    // Item 1 is ttyUSB1, the second of the two devices.
    form().cmbPort.setListIndex(1);

    // With ttyUSB0 gone, ttyUSB1 moves up to item 0. The wait polls for up to 3 s for the watcher
    // to notice.
    QFile::remove(dev.filePath("ttyUSB0"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form().cmbPort.listIndex() == 0; }, 3000));
    EXPECT_EQ(list->itemData(0, PortList::DetailRole).toString(), dev.filePath("ttyUSB1"));
    EXPECT_EQ(list->currentText(), QStringLiteral("COM1:"));
}

TEST_F(LoaderWindowTest, LogoFromTheWorkingDirectoryOrNoPictureAtAll) {
    QImage logo(300, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    // path() puts the logo in the fixture's working folder, where start looks for it.
    ASSERT_TRUE(logo.save(path(QStringLiteral("logo.jpg")), "JPG"));
    loader.start();
    auto* image = widget<QLabel>("Image1");
    ASSERT_FALSE(image->pixmap().isNull());
    // 2290 x 1390 twips.
    EXPECT_EQ(image->width(), 2290 * image->logicalDpiX() / 1440);
    EXPECT_EQ(image->height(), 1390 * image->logicalDpiX() / 1440);

    // A file that is no picture: the window starts without one and says nothing.
    writeFile(QStringLiteral("logo.jpg"), "not a picture");
    // The first loader has already started with the good logo, so a second loader with its own
    // clock, port and dialogs starts on the same folder after the file is spoiled.
    SimClock clock2;
    FakeSerialPort port2(clock2);
    ScriptedDialogs dialogs2;
    loader::Loader other(port2, clock2, dialogs2, dir.path());
    loader::LoaderWindow otherWindow(other);
    other.start();
    auto* none = qobject_cast<QLabel*>(otherWindow.widgetFor(QStringLiteral("Image1")));
    EXPECT_TRUE(none->pixmap().isNull());
    // No dialog was shown about the bad picture.
    EXPECT_TRUE(dialogs2.shown().empty());
}

// A working folder without the caption file: the first start writes it into the per-user
// folder; one that holds it keeps using it there.
TEST(LoaderProgram, StartsAndWritesItsCaptionFileIntoThePerUserFolderWhenMissing) {
    QTemporaryDir dir;
    QTemporaryDir home;
    // Each run starts the built program offscreen. HOME points at the temporary home and
    // XDG_CONFIG_HOME is removed, so the per-user folder is the home's .config. The program must
    // end by itself with code 0 and leave a readable shot.png in its working folder.
    const auto start = [&] {
        QProcess program;
        program.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ZAT_BINARY_DIR "/loader/ui/zat_loader"),
                      {QStringLiteral("--screenshot"), QStringLiteral("shot.png")});
        EXPECT_TRUE(program.waitForFinished(20000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_FALSE(QImage(QDir(dir.path()).filePath(QStringLiteral("shot.png"))).isNull());
    };
    // This is the content the first start is expected to write, read from the test data.
    const QByteArray fresh =
        readAll(QStringLiteral(ZAT_TEST_DATA_DIR "/loader/u_l_config_fresh.txt"));
    const QString perUser =
        QDir(home.path()).filePath(QStringLiteral(".config/zat-tools/u_l_config.txt"));
    start();
    EXPECT_EQ(readAll(perUser), fresh);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("u_l_config.txt"))));

    // The second run has the file in the working folder and none in the per-user folder, and it
    // must not write a per-user copy again.
    QFile::copy(perUser, QDir(dir.path()).filePath(QStringLiteral("u_l_config.txt")));
    QFile::remove(perUser);
    start();
    EXPECT_FALSE(QFile::exists(perUser)) << "the working folder's file is the one in use";
}

TEST_F(LoaderWindowTest, EveryInputHasASpokenNameAndTabReadsTheWindowInOrder) {
    loader.start();
    QSet<QString> names;
    for (model::Element* c : form().controls()) {
        // Windows, labels and pictures take no input and are skipped. Every other control needs a
        // name that is not empty, is unique among the inputs, and has a description ending in its
        // bracketed full name.
        if (c->kind() == model::Kind::Window || c->kind() == model::Kind::Label ||
            c->kind() == model::Kind::Picture)
            continue;
        QAccessibleInterface* iface =
            QAccessible::queryAccessibleInterface(window.widgetFor(c->fullName()));
        ASSERT_NE(iface, nullptr);
        const QString name = iface->text(QAccessible::Name);
        const std::string element = c->fullName().toStdString();
        EXPECT_FALSE(name.isEmpty()) << element;
        EXPECT_FALSE(names.contains(name)) << element << ": " << name.toStdString();
        names.insert(name);
        EXPECT_TRUE(iface->text(QAccessible::Description)
                        .endsWith(QLatin1Char('[') + c->fullName() + QLatin1Char(']')))
            << element;
    }
    // The label names the phone field as its buddy.
    EXPECT_EQ(widget<QLabel>("Label_zat_ph")->buddy(), widget<QLineEdit>("Text_zat_phone"));
    // The send button's tooltip ends with the platform's text for the Open shortcut and a closing
    // parenthesis.
    EXPECT_TRUE(widget<QPushButton>("Command_open_file_")
                    ->toolTip()
                    .endsWith(QKeySequence(QKeySequence::Open).toString(QKeySequence::NativeText) +
                              QLatin1Char(')')));

    // The window is shown and events are processed so that isVisible is true for the widgets on
    // it.
    window.show();
    QApplication::processEvents();
    QList<QWidget*> visited;
    QWidget* w = &window;
    // The walk goes once round the focus ring from the window back to it. It keeps the visible
    // widgets of this window that take Tab focus.
    do {
        w = w->nextInFocusChain();
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->window() == &window)
            visited << w;
    } while (w != &window);
    // More than five stops are required, so the order check below has something to judge.
    ASSERT_GT(visited.size(), 5);
    // The chain is a ring: read in order, it steps back only once, from the last widget
    // to the first.
    int backSteps = 0;
    for (qsizetype k = 0; k < visited.size(); ++k) {
        QWidget* from = visited[k];
        QWidget* to = visited[(k + 1) % visited.size()];
        const QRect a(from->mapTo(&window, QPoint()), from->size());
        const QRect b(to->mapTo(&window, QPoint()), to->size());
        // Back up to a line above, or leftwards along one line.
        const bool back =
            b.bottom() <= a.top() || (std::abs(b.top() - a.top()) <= 2 && b.x() <= a.x());
        if (back) ++backSteps;
    }
    EXPECT_EQ(backSteps, 1);
}

// The caption file and the start give the buttons new texts after the window has set its
// shortcuts; every shortcut still works afterwards, and after a transfer's captions too.
TEST_F(LoaderWindowTest, ShortcutsSurviveEveryNewCaption) {
    // The caption file gives the Cmd buttons and the send button new texts before start reads it.
    writeFile(loader::kCaptionFileName,
              "Form1.Cmd(0).Caption\tOpen\r\nForm1.Cmd(1).Caption\tQuit\r\n"
              "Form1.Command_open_file.Caption1\tSend\r\n");
    // Read means that start took its captions from this file.
    ASSERT_EQ(loader.start(), loader::CaptionFileResult::Read);
    auto* open = widget<QPushButton>("Cmd(0)");
    auto* send = widget<QPushButton>("Command_open_file_");
    auto* quit = widget<QPushButton>("Cmd(1)");
    ASSERT_EQ(open->text(), QStringLiteral("Open"));
    ASSERT_EQ(quit->text(), QStringLiteral("Quit"));
    // Each button keeps its shortcut (F2, the platform's Open, Ctrl+Q) even though the new texts
    // differ from the old ones.
    EXPECT_EQ(open->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(send->shortcut(), QKeySequence(QKeySequence::Open));
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Nor does any later caption.
    form().Cmd(1).setCaption(QStringLiteral("ВЫХОД!"));
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F2);
    // A shortcut's click comes a moment later.
    for (int i = 0; i < 40 && !port.isOpen(); ++i) QTest::qWait(50);
    ASSERT_TRUE(port.isOpen());
    ASSERT_TRUE(send->isEnabled());

    // Ctrl+O opens the firmware dialog (cancelled here).
    dialogs.queueFile(QString());
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    // Counts only the file dialogs among everything the scripted dialogs have shown.
    const auto fileDialogs = [this] {
        int n = 0;
        for (const auto& s : dialogs.shown()) n += s.kind == ScriptedDialogs::Shown::Kind::File;
        return n;
    };
    for (int i = 0; i < 40 && fileDialogs() == 0; ++i) QTest::qWait(50);
    // Ctrl+O brought up exactly one file dialog.
    EXPECT_EQ(fileDialogs(), 1);
    window.hide();
}
