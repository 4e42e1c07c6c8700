// The configurator's window as the installer meets it: the start-up, grid clicks, the
// cable help window and the link indicator, on the simulated clock and port.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>

#include "grid_widget.h"
#include "help_window.h"
#include "sim_device.h"
#include "sim_peer.h"
#include "window_fixture.h"

namespace zat::ui::test {
namespace {

using WindowTest = WindowFixture;

// Ask makes the program put its start-up question, and the queued No answers it. start must then
// return false and create no window.
TEST_F(WindowTest, DecliningTheStartUpQuestionEndsWithoutAWindow) {
    dialogs.queueAnswer(Dialogs::Answer::No);
    ConfiguratorProgram p(port, clock, dialogs, dir.path());
    EXPECT_FALSE(p.start(app::ConfiguratorApp::StartQuestion::Ask));
    EXPECT_EQ(p.window(), nullptr);
    // Every top-level widget of the process is checked, not only the program's own, so nothing at
    // all may be left visible after the refusal.
    for (const QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible());
    // A single recorded dialog means the question was the only thing shown, and nothing followed
    // the No.
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Вход в конфигуратор"));
}

// open() starts in a fresh temporary directory, so this is a first start. The caption file is
// expected there afterwards.
TEST_F(WindowTest, FirstStartShowsOneErrorBoxCreatesTheCaptionFileAndTheFactoryConfiguration) {
    MainWindow& window = open();
    // Message boxes are recorded apart from the questions in shown(). Exactly one box, with an
    // Error# title, is expected.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].title.startsWith(QStringLiteral("Error#")));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("e_c_2i0.txt"))));

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Конфигуратор  ver.2 i 0. от 22.08.2013"));
    QTabWidget* tabs = window.tabs();
    ASSERT_EQ(tabs->count(), 7);
    const QStringList captions = {"РЕЖИМ, ТЕЛЕФОНЫ", "ВХОДЫ И ВЫХОДЫ", "ЗВОНОК ХОЗЯИНА",
                                  "ВКЛ/ВЫКЛ ОХРАНЫ", "БЛОК-СХЕМА",     "GPRS-НАСТРОЙКИ",
                                  "CSD-соединение"};
    // The captions are compared index by index, so a page moved to another place fails at that
    // index.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tabs->tabText(i), captions[i]);

    EXPECT_EQ(widget<QComboBox>("Check_zero6")->currentIndex(), 0);
    EXPECT_EQ(widget<QComboBox>("Check_zero8")->currentIndex(), 0);
    EXPECT_EQ(widget<QComboBox>("Check_zero6")->currentText(), QStringLiteral("убрать минус"));
    // These fields start disabled, while Check_gprs itself stays enabled.
    for (const char* name : {"Text_apn_sim1", "Text_ip", "Text_port", "Text_gprs_period",
                             "Check_on_line", "Check_alarm_gprs", "Label53"})
        EXPECT_FALSE(widget(name)->isEnabled()) << name;
    EXPECT_TRUE(widget("Check_gprs")->isEnabled());
    EXPECT_FALSE(widget("Text_Tds")->isEnabled());
    // isHidden is used rather than isVisible. isVisible is false for anything on a page not in
    // front, so it could not tell an explicitly hidden widget apart.
    EXPECT_TRUE(widget("MSFlexGrid_active_unch")->isHidden());
    EXPECT_TRUE(widget("Combo_mic")->isHidden());
    EXPECT_TRUE(widget("Command_set_time")->isHidden());
    EXPECT_FALSE(widget("Command_receiv")->isEnabled());
    EXPECT_EQ(widget<QLineEdit>("Text_short1")->text(), QStringLiteral("ZONA1"));
}

TEST_F(WindowTest, ClicksOnTheInputPropertiesApplyTheirRuleOnScreen) {
    open();
    auto* grid = widget<GridWidget>("MSFlexGrid_inputs_properties");
    // The page must be in front before clicking, so that cellCentre works on the grid's laid-out
    // geometry.
    showPageOf(grid);
    auto click = [&](int row, int col) {
        // The click goes to the viewport, where the grid receives its mouse events.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellCentre(row, col));
    };
    auto shown = [&](int row, int col) { return grid->item(row, col)->text(); };
    const QString v = QStringLiteral("v");

    // A short call replaces the long one of input 1.
    ASSERT_EQ(shown(1, 2), v);
    // Clicking the short-call cell of row 1 marks it and clears the long-call mark in the same
    // row.
    click(1, 1);
    EXPECT_EQ(shown(1, 1), v);
    EXPECT_EQ(shown(1, 2), QString());

    // A delay on an alarm input enables the alarm delay.
    ASSERT_FALSE(widget("Text_Len_alarm_delay")->isEnabled());
    // This cell toggles: the second click on it clears the mark and disables the alarm delay
    // again.
    click(1, 6);
    EXPECT_EQ(shown(1, 6), v);
    EXPECT_TRUE(widget("Text_Len_alarm_delay")->isEnabled());
    EXPECT_TRUE(widget("Combo_del_alarm")->isEnabled());
    click(1, 6);
    EXPECT_FALSE(widget("Text_Len_alarm_delay")->isEnabled());

    // Input 2 becomes the one arming input: input 3 stops being it, and input 2 gets the
    // arming input's properties.
    ASSERT_EQ(shown(3, 10), v);
    // The assertion above fixes the starting state, with row 3 holding the mark. The click
    // therefore tests moving the mark rather than setting it fresh.
    click(2, 10);
    EXPECT_EQ(shown(2, 10), v);
    EXPECT_EQ(shown(3, 10), QString());
    // The columns that get a mark and the columns that get cleared are checked separately, so any
    // stray or missing mark names its column.
    for (int col : {0, 4, 5, 7}) EXPECT_EQ(shown(2, col), v) << col;
    for (int col : {1, 2, 3, 8, 9, 11}) EXPECT_EQ(shown(2, col), QString()) << col;
    EXPECT_TRUE(widget("MSFlexGrid_input_oxr")->isEnabled());

    // A fixed cell does not react: the captions of the owner grid stay as they are.
    auto* owners = widget<GridWidget>("MSFlexGrid_z_o");
    showPageOf(owners);
    // Row 0 holds the grid's fixed captions. A click there must leave the caption text unchanged.
    QTest::mouseClick(owners->viewport(), Qt::LeftButton, {}, owners->cellCentre(0, 3));
    EXPECT_EQ(owners->item(0, 3)->text(), QStringLiteral("4"));
    QTest::mouseClick(owners->viewport(), Qt::LeftButton, {}, owners->cellCentre(2, 3));
    EXPECT_EQ(owners->item(2, 3)->text(), QString());
    // The model cell is checked as well, so the form cannot change behind an unchanged display.
    EXPECT_EQ(form().MSFlexGrid_z_o.cell(2, 3), QString());
}

TEST_F(WindowTest, CableHelpAppearsThirtySecondsAfterOpeningWithoutADeviceAndNotInCsdMode) {
    open();
    HelpWindow& help = program->window()->helpWindow();
    auto* connect = widget<QPushButton>("Cmd(0)");
    QTest::mouseClick(connect, Qt::LeftButton);
    ASSERT_TRUE(port.isOpen());
    // The two advances bracket the 30 s mark after the port opens: the help is still hidden at
    // 29990 ms and shown by 30010 ms.
    clock.advance(29990);
    EXPECT_FALSE(help.isVisible());
    clock.advance(20);
    EXPECT_TRUE(help.isVisible());
    EXPECT_EQ(help.windowTitle(), QStringLiteral("НЕТ СВЯЗИ ЧЕРЕЗ КАБЕЛЬ"));
    auto* close = help.findChild<QPushButton*>(QStringLiteral("Command1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), QStringLiteral("Закрыть"));
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(help.isVisible());
    // Closing the help window also clears the form's visibility flag, so the model agrees with the
    // screen.
    EXPECT_FALSE(form().Form_help.visible);
    // A further minute brings no second appearance.
    clock.advance(60000);
    EXPECT_FALSE(help.isVisible());  // shown once

    // In CSD mode the port holds a modem: no cable help.
    zat::test::FakeSerialPort modemPort{clock};
    // The second program shares the clock, dialogs and directory but has a port of its own. Its
    // advance also runs the first program's timers, whose help has already appeared once.
    ConfiguratorProgram csd(modemPort, clock, dialogs, dir.path());
    ASSERT_TRUE(csd.start(app::ConfiguratorApp::StartQuestion::AnsweredYes));
    auto* mode = qobject_cast<QCheckBox*>(csd.window()->widget(QStringLiteral("Check_csd_mode")));
    QTest::mouseClick(mode, Qt::LeftButton);
    // Reading the value back through the form confirms that the click reached the model before
    // connecting.
    ASSERT_EQ(csd.app().form().Check_csd_mode.value(), 1);
    // Here the connect is clicked through the form rather than through the widget.
    csd.app().form().Cmd[0].click();
    clock.advance(60000);
    EXPECT_FALSE(csd.window()->helpWindow().isVisible());
}

TEST_F(WindowTest, LinkIndicatorBlinksAndTheWriteButtonIsHighlightedWhileAWriteIsPending) {
    open();
    sim::SimDevice device(clock);
    // attach wires the device both ways: the port's transmit sink goes to the device, and the
    // device's bytes are fed back into the port.
    sim::attach(
        device, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
        [this](const QByteArray& b) { port.feed(b); });
    form().Cmd[0].click();
    ASSERT_TRUE(port.isOpen());

    // The first frame starts the read; the polls that follow blink the indicator.
    auto* link = widget<QLabel>("Label_link");
    auto* send = widget<QPushButton>("Command_send");
    // An enabled Send button marks the end of the first read. The limit is 60000 ms of simulated
    // time.
    ASSERT_TRUE(clock.waitUntil([&] { return send->isEnabled(); }, 60000));
    EXPECT_FALSE(link->isHidden());
    QSet<QRgb> colours;
    for (int i = 0; i < 4; ++i) {
        // A label without auto-fill counts as 0. Four samples 2 s apart must therefore show
        // exactly two looks, which means the indicator alternates.
        colours.insert(link->autoFillBackground() ? link->palette().color(QPalette::Window).rgb()
                                                  : 0);
        clock.advance(2000);
    }
    EXPECT_EQ(colours.size(), 2) << "the indicator takes two distinct looks";
    EXPECT_EQ(form().Label_ok.caption(), QStringLiteral("L    OK"));

    // The highlight colour is taken before the click so that the button's colour can be compared
    // with it afterwards.
    const QColor highlight = send->palette().color(QPalette::Highlight);
    // The queued Yes answers the summary dialog that the write shows.
    dialogs.queueAnswer(Dialogs::Answer::Yes);  // the summary of what the write changes
    QTest::mouseClick(send, Qt::LeftButton);
    // Right after the click, before any clock advance, the button carries the highlight and is
    // disabled.
    EXPECT_EQ(send->palette().color(QPalette::Button), highlight);
    EXPECT_FALSE(send->isEnabled());
    ASSERT_TRUE(clock.waitUntil(
        [&] { return form().Label_ok.caption() == QStringLiteral("S    OK"); }, 60000));
    // Exactly one write reached the device, so no extra write was sent.
    ASSERT_EQ(device.writes().size(), 1u);
    // The next poll gives the button its face back.
    ASSERT_TRUE(clock.waitUntil(
        [&] { return send->palette().color(QPalette::Button) != highlight; }, 10000));
    // The device is a local that dies before the fixture's port does. The sink that attach gave
    // the port is therefore cleared here.
    port.setOnTransmit({});
}

}  // namespace
}  // namespace zat::ui::test

namespace zat::ui::test {
namespace {

TEST_F(WindowTest, FitsASmallScreenAndShowsEveryCaptionWhole) {
    MainWindow& window = open();
    // 1366 x 768 less the desktop's panel and the window frame.
    const QSize room(1366, 700);
    // Before resizing, the smallest size the window can take must already fit the room.
    const QSize least = window.minimumSizeHint();

    EXPECT_LE(least.width(), room.width());
    EXPECT_LE(least.height(), room.height());
    window.resize(room);
    QTabWidget* tabs = window.tabs();
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        QApplication::processEvents();
        for (QWidget* w : tabs->widget(page)->findChildren<QWidget*>()) {
            // Only widgets with an object name are checked.
            if (w->objectName().isEmpty()) continue;
            // Buttons, check boxes and lists need their whole caption or longest item.
            if (qobject_cast<QPushButton*>(w) || qobject_cast<QCheckBox*>(w) ||
                qobject_cast<QComboBox*>(w)) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            }
        }
    }
    // The strip beside the pages, with the clock button that CSD mode shows.
    form().Command_set_time.setVisible(true);
    // Events are processed after showing the clock button, so the strip is laid out again before
    // its widths are read.
    QApplication::processEvents();
    for (const char* name :
         {"Cmd(0)", "Cmd(1)", "Command_receiv", "Command_send", "Command_set_time", "Command_flat",
          "Command_load_php", "Command_save_gprs", "cmbPort", "Combo_com", "Check_csd_mode"}) {
        QWidget* w = widget(name);
        // Each control of the strip must be at least as wide as its size hint, so its whole
        // caption or longest item shows.
        EXPECT_GE(w->width(), w->sizeHint().width()) << name;
    }
}

}  // namespace
}  // namespace zat::ui::test
