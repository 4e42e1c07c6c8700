// The configurator's window on the real event loop and serial port, against the device
// simulator program on a pseudo-terminal that COM1 leads to: opening the port brings the
// device's first status frame, whose automatic read fills the window from the device.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "configurator_program.h"
#include "image_encoder.h"
#include "main_window.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"
#include "scripted_dialogs.h"
#include "widgets_app.h"

namespace zat::ui {
namespace {

// The simulator's image: the factory configuration with a few settings that a read must
// bring into the window.
QByteArray deviceImage() {
    model::Form f;
    f.fl_m();
    f.phone[1].setText(QStringLiteral("+380501234567"));
    f.Text_short3.setText(QStringLiteral("DOOR"));
    f.Text_f_2.setText(QStringLiteral("77"));
    f.Check_gprs.setValue(1);
    f.Combo_out2.setListIndex(14);
    return image::encodeImage(f);
}

class WindowWithDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        zat::test::widgetsApp();
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(dir.isValid());
        const QString imagePath = dir.filePath(QStringLiteral("device.bin"));
        QFile image(imagePath);
        ASSERT_TRUE(image.open(QIODevice::WriteOnly));
        image.write(deviceImage());
        image.close();

        linkPath = dir.filePath(QStringLiteral("com1"));
        sim.setProgram(QStringLiteral(ZAT_BINARY_DIR "/tools/zat_device_sim"));
        sim.setArguments(QStringList{QStringLiteral("--link"), linkPath, QStringLiteral("--image"),
                                     imagePath, QStringLiteral("--status-ms"),
                                     QStringLiteral("500")} +
                         simulatorFaults);
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000)) << sim.errorString().toStdString();
        ASSERT_TRUE(pump.waitUntil([this] { return QFileInfo::exists(linkPath); }, 5000));
        qputenv("ZAT_COM1", linkPath.toLocal8Bit());
    }

    void TearDown() override {
        qunsetenv("ZAT_COM1");
        sim.terminate();
        if (!sim.waitForFinished(3000)) sim.kill();
    }

    QTemporaryDir dir;
    QString linkPath;
    QStringList simulatorFaults;  // more options of the simulator
    QProcess sim;
    QtEventPump pump;
};

TEST_F(WindowWithDevice, TheFirstStatusFrameFillsTheWindowFromTheDevice) {
    QtSerialPort port;
    zat::test::ScriptedDialogs dialogs;
    ConfiguratorProgram program(port, pump, dialogs, dir.path());
    ASSERT_TRUE(program.start(app::ConfiguratorApp::StartQuestion::AnsweredYes));
    MainWindow& window = *program.window();
    dialogs.clear();  // the first start's note about the caption file

    auto* connect = qobject_cast<QPushButton*>(window.widget(QStringLiteral("Cmd(0)")));
    QTest::mouseClick(connect, Qt::LeftButton);
    ASSERT_TRUE(port.isOpen()) << (dialogs.shown().empty() ? std::string()
                                                           : dialogs.shown()[0].text.toStdString());
    EXPECT_EQ(port.devicePath(), linkPath);  // COM1 as ZAT_COM1 names it

    model::Form& f = program.app().form();
    ASSERT_TRUE(
        pump.waitUntil([&] { return f.Label_ok.caption() == QStringLiteral("L    OK"); }, 20000))
        << "Label_ok: " << f.Label_ok.caption().toStdString();
    EXPECT_TRUE(dialogs.shown().empty());

    auto text = [&](const char* name) {
        return qobject_cast<QLineEdit*>(window.widget(QString::fromLatin1(name)))->text();
    };
    EXPECT_EQ(text("phone(1)"), QStringLiteral("+380501234567"));
    EXPECT_EQ(text("Text_short3"), QStringLiteral("DOOR"));
    EXPECT_EQ(text("Text_f_2"), QStringLiteral("77"));
    EXPECT_EQ(f.Combo_out2.listIndex(), 14);
    EXPECT_TRUE(window.widget(QStringLiteral("Text_ip"))->isEnabled());
    EXPECT_TRUE(window.widget(QStringLiteral("Text_Tds"))->isEnabled());
    EXPECT_EQ(f.Label_version.caption(), QStringLiteral("2i0.1"));
    EXPECT_FALSE(window.widget(QStringLiteral("Label_link"))->isHidden());

    // The device goes on being polled, and the exchange buttons come back.
    ASSERT_TRUE(pump.waitUntil(
        [&] { return window.widget(QStringLiteral("Command_send"))->isEnabled(); }, 10000));
}

// A device whose memory keeps one byte wrongly: the write is acknowledged, and the check
// that reads it back fails and names the setting.
class WindowWithFaultyDevice : public WindowWithDevice {
  protected:
    WindowWithFaultyDevice() {
        simulatorFaults = {QStringLiteral("--corrupt-byte"), QStringLiteral("768")};
    }
};

TEST_F(WindowWithFaultyDevice, TheWriteIsAcknowledgedButTheCheckFailsAndNamesTheSetting) {
    QtSerialPort port;
    zat::test::ScriptedDialogs dialogs;
    ConfiguratorProgram program(port, pump, dialogs, dir.path());
    ASSERT_TRUE(program.start(app::ConfiguratorApp::StartQuestion::AnsweredYes));
    MainWindow& window = *program.window();
    dialogs.clear();
    program.app().safeWrites().setBackupFolder(dir.filePath(QStringLiteral("backups")));
    model::Form& f = program.app().form();

    QTest::mouseClick(qobject_cast<QPushButton*>(window.widget(QStringLiteral("Cmd(0)"))),
                      Qt::LeftButton);
    ASSERT_TRUE(pump.waitUntil(
        [&] {
            return f.Command_send.enabled() && f.Label_ok.caption() == QStringLiteral("L    OK");
        },
        20000));
    f.Text_short1.setText(QStringLiteral("Kitchen"));
    dialogs.queueAnswer(Dialogs::Answer::Yes);
    QTest::mouseClick(qobject_cast<QPushButton*>(window.widget(QStringLiteral("Command_send"))),
                      Qt::LeftButton);
    const auto& n = program.app().exchange().counters();
    ASSERT_TRUE(pump.waitUntil([&] { return n.verifiesOk + n.verifiesFailed > 0; }, 40000));

    EXPECT_EQ(n.acknowledgements, 1);
    EXPECT_EQ(n.verifiesFailed, 1);
    EXPECT_EQ(f.Label_ok.caption(), QStringLiteral("S    :- ("));
    const auto shown = dialogs.messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("вход 1"))) << shown[0].text.toStdString();
    EXPECT_EQ(f.Text_short1.text(), QStringLiteral("Kitchen"));
}

}  // namespace
}  // namespace zat::ui
