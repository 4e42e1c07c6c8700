// The configurator's port controls remembered between runs, and the caption file the
// window names for the installer.
#include "port_choices.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "configurator_app.h"
#include "fake_serial_port.h"
#include "form.h"
#include "scripted_dialogs.h"
#include "sim_clock.h"

namespace zat::app {
namespace {

// Makes a folder with three empty files as its port devices, and a ComPortMap over that folder
// whose lambda returns an empty string for every name.
class PortChoices : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(work.isValid() && dev.isValid());
        for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyS0"}) {
            QFile f(dev.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        app.startUp(ConfiguratorApp::StartQuestion::AnsweredYes);
        dialogs.clear();
    }

    QTemporaryDir work;
    QTemporaryDir dev;
    // dev must come before map, which takes dev.path(), and work before app; member order
    // guarantees both.
    com_ports::ComPortMap map{dev.path(), [](const QString&) { return QString(); }};
    test::SimClock clock;
    test::FakeSerialPort port{clock};
    test::ScriptedDialogs dialogs;
    // The app is built together with the fixture, and started in SetUp.
    ConfiguratorApp app{port, clock, dialogs, work.path()};
};

TEST_F(PortChoices, ModemChoicesComeBackAsTheyWereLeft) {
    model::Form& f = app.form();
    f.Check_csd_mode.setValue(1);
    f.Combo_com.setListIndex(3);
    f.txtComSet.setText(QStringLiteral("19200,n,8,1"));
    f.cmbPort.setListIndex(1);
    f.Text_zat_phone.setText(QStringLiteral("+380501112233"));
    RememberedChoices c;
    // Taking the choices records the device path that the list index stands for: index 1 is
    // ttyUSB1.
    takePortChoices(f, c, map);
    EXPECT_EQ(c.portDevice, dev.filePath("ttyUSB1"));

    // A fresh window: the start-up's own choices, then the remembered ones.
    ConfiguratorApp next(port, clock, dialogs, work.path());
    next.startUp(ConfiguratorApp::StartQuestion::AnsweredYes);
    model::Form& g = next.form();
    // A new window starts in cable mode with the fixed 115200 row disabled, so each value applied
    // below visibly comes from the remembered choices.
    ASSERT_EQ(g.Check_csd_mode.value(), 0);
    EXPECT_EQ(g.txtComSet.text(), QStringLiteral("115200,n,8,1")) << "the cable row at start";
    EXPECT_FALSE(g.txtComSet.enabled());
    applyPortChoices(g, c, map);
    EXPECT_EQ(g.Check_csd_mode.value(), 1);
    EXPECT_EQ(g.Combo_com.listIndex(), 3) << "the modem box's rule must not undo the flow";
    EXPECT_EQ(g.txtComSet.text(), QStringLiteral("19200,n,8,1"));
    EXPECT_TRUE(g.txtComSet.enabled());
    EXPECT_EQ(g.cmbPort.listIndex(), 1);
    EXPECT_EQ(g.Text_zat_phone.text(), QStringLiteral("+380501112233"));
    EXPECT_TRUE(g.Command_set_time.visible());
}

TEST_F(PortChoices, CableModeKeepsItsFixedSettingsAndAGonePortFallsBackToComOne) {
    model::Form& f = app.form();
    RememberedChoices c;
    c.modem = false;
    c.flow = 2;
    c.settings = QStringLiteral("300,n,8,1");  // not for the cable: ignored
    c.portNumber = 3;
    c.portDevice = dev.filePath("ttyUSB7");  // unplugged since
    // Index 2 is set first, so the fall-back to index 0 for the unplugged device is visible.
    f.cmbPort.setListIndex(2);
    const QString cable = f.txtComSet.text();
    applyPortChoices(f, c, map);
    EXPECT_EQ(f.Check_csd_mode.value(), 0);
    EXPECT_EQ(f.Combo_com.listIndex(), 2);
    EXPECT_EQ(f.txtComSet.text(), cable);
    EXPECT_EQ(f.cmbPort.listIndex(), 0);

    takePortChoices(f, c, map);
    // Taking the choices in cable mode records empty settings, and the device path of index 0.
    EXPECT_TRUE(c.settings.isEmpty()) << "the cable's settings are not the installer's choice";
    EXPECT_EQ(c.portDevice, dev.filePath("ttyUSB0"));
}

TEST_F(PortChoices, WindowNamesItsCaptionFile) {
    // The tooltip must contain the caption file's full path inside the work folder, not just its
    // name.
    const QString tip = app.form().Image1.toolTip();
    EXPECT_TRUE(tip.contains(QDir(work.path()).filePath(QStringLiteral("e_c_2i0.txt"))))
        << tip.toStdString();
}

}  // namespace
}  // namespace zat::app
