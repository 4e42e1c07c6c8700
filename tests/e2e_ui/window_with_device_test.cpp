// The configurator's window on the real event loop and serial port, against the device
// simulator program on a pseudo-terminal that COM1 leads to: opening the port brings the
// device's first status frame, whose automatic read fills the window from the device.
// Writes take the device's pauses between blocks (8 s a write), so the window's writes, the
// check that reads them back and a line lost in the middle of one run on the simulated clock
// (tests/ui/safe_write_window_test.cpp); here only what needs the real kernel terminal. The
// window's clock runs four times faster (its 2 s tick); the simulator keeps real time.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "configurator_program.h"
#include "fast_clock_pump.h"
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
        startSimulator({});
        qputenv("ZAT_COM1", linkPath.toLocal8Bit());
    }

    // The simulator on a new terminal that COM1 leads to; extra arguments are added.
    void startSimulator(const QStringList& extra) {
        QFile::remove(linkPath);
        sim.setProgram(QStringLiteral(ZAT_BINARY_DIR "/tools/zat_device_sim"));
        sim.setArguments(QStringList{QStringLiteral("--link"), linkPath, QStringLiteral("--image"),
                                     dir.filePath(QStringLiteral("device.bin")),
                                     QStringLiteral("--status-ms"), QStringLiteral("500")} +
                         extra);
        sim.start();
        ASSERT_TRUE(sim.waitForStarted(5000)) << sim.errorString().toStdString();
        ASSERT_TRUE(realPump.waitUntil([this] { return QFileInfo::exists(linkPath); }, 5000));
    }

    // The window as an installer starts it (the firmware question answered Yes), with the
    // first start's note about the caption file cleared; ending the program counts `ended`.
    void startWindow() {
        program = std::make_unique<ConfiguratorProgram>(port, pump, dialogs, dir.path(),
                                                        [this] { ++ended; });
        ASSERT_TRUE(program->start(app::ConfiguratorApp::StartQuestion::AnsweredYes));
        window = program->window();
        dialogs.clear();
    }

    void TearDown() override {
        program.reset();
        qunsetenv("ZAT_COM1");
        sim.terminate();
        if (!sim.waitForFinished(3000)) sim.kill();
    }

    QTemporaryDir dir;
    QString linkPath;
    QProcess sim;
    QtEventPump realPump;
    zat::test::FastClockPump pump{realPump, 4};
    QtSerialPort port;
    zat::test::ScriptedDialogs dialogs;
    int ended = 0;
    std::unique_ptr<ConfiguratorProgram> program;
    MainWindow* window = nullptr;
};

TEST_F(WindowWithDevice, TheFirstStatusFrameFillsTheWindowFromTheDevice) {
    ASSERT_NO_FATAL_FAILURE(startWindow());

    auto* connect = qobject_cast<QPushButton*>(window->widget(QStringLiteral("Cmd(0)")));
    QTest::mouseClick(connect, Qt::LeftButton);
    ASSERT_TRUE(port.isOpen()) << (dialogs.shown().empty() ? std::string()
                                                           : dialogs.shown()[0].text.toStdString());
    EXPECT_EQ(port.devicePath(), linkPath);  // COM1 as ZAT_COM1 names it

    model::Form& f = program->app().form();
    ASSERT_TRUE(
        pump.waitUntil([&] { return f.Label_ok.caption() == QStringLiteral("L    OK"); }, 20000))
        << "Label_ok: " << f.Label_ok.caption().toStdString();
    EXPECT_TRUE(dialogs.shown().empty());

    auto text = [&](const char* name) {
        return qobject_cast<QLineEdit*>(window->widget(QString::fromLatin1(name)))->text();
    };
    EXPECT_EQ(text("phone(1)"), QStringLiteral("+380501234567"));
    EXPECT_EQ(text("Text_short3"), QStringLiteral("DOOR"));
    EXPECT_EQ(text("Text_f_2"), QStringLiteral("77"));
    EXPECT_EQ(f.Combo_out2.listIndex(), 14);
    EXPECT_TRUE(window->widget(QStringLiteral("Text_ip"))->isEnabled());
    EXPECT_TRUE(window->widget(QStringLiteral("Text_Tds"))->isEnabled());
    // The version comes with the status frames, which may be handled a tick after the reply.
    EXPECT_TRUE(
        pump.waitUntil([&] { return f.Label_version.caption() == QStringLiteral("2i0.1"); }, 5000))
        << "Label_version: " << f.Label_version.caption().toStdString();
    EXPECT_FALSE(window->widget(QStringLiteral("Label_link"))->isHidden());

    // The device goes on being polled, and the exchange buttons come back.
    ASSERT_TRUE(pump.waitUntil(
        [&] { return window->widget(QStringLiteral("Command_send"))->isEnabled(); }, 10000));
}

TEST_F(WindowWithDevice, ADeviceThatVanishesMidReadLeavesTheSettingsAndTheWindowReconnects) {
    sim.kill();
    sim.waitForFinished(3000);
    startSimulator({QStringLiteral("--chunk"), QStringLiteral("32:40")});  // a 1.3 s reply

    ASSERT_NO_FATAL_FAILURE(startWindow());
    model::Form& f = program->app().form();
    f.Text_short1.setText(QStringLiteral("KITCHEN"));
    f.phone[2].setText(QStringLiteral("+380671112233"));

    QTest::mouseClick(qobject_cast<QPushButton*>(window->widget(QStringLiteral("Cmd(0)"))),
                      Qt::LeftButton);
    ASSERT_TRUE(port.isOpen());
    ASSERT_TRUE(pump.waitUntil(
        [&] {
            const QString c = f.Label_ok.caption();
            return c.endsWith(u'%') && c != QStringLiteral("5%") && c != QStringLiteral("100%");
        },
        20000));
    sim.kill();
    QElapsedTimer sinceLoss;
    sinceLoss.start();
    ASSERT_TRUE(realPump.waitUntil([&] { return !dialogs.messages().empty(); }, 5000));
    EXPECT_LT(sinceLoss.elapsed(), 2000);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Error#8021"));
    EXPECT_TRUE(dialogs.messages()[0].text.contains(linkPath))
        << dialogs.messages()[0].text.toStdString();
    EXPECT_FALSE(port.isOpen());

    auto text = [&](const char* name) {
        return qobject_cast<QLineEdit*>(window->widget(QString::fromLatin1(name)))->text();
    };
    EXPECT_EQ(text("Text_short1"), QStringLiteral("KITCHEN"));
    EXPECT_EQ(text("phone(2)"), QStringLiteral("+380671112233"));
    for (const char* name : {"Cmd(0)", "cmbPort", "Combo_com", "Check_csd_mode"})
        EXPECT_TRUE(window->widget(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name : {"Command_send", "Command_receiv"})
        EXPECT_FALSE(window->widget(QString::fromLatin1(name))->isEnabled()) << name;

    // The device is back: the same window opens the port and the exchange runs again.
    startSimulator({});
    QTest::mouseClick(qobject_cast<QPushButton*>(window->widget(QStringLiteral("Cmd(0)"))),
                      Qt::LeftButton);
    ASSERT_TRUE(port.isOpen()) << dialogs.messages().back().text.toStdString();
    ASSERT_TRUE(pump.waitUntil(
        [&] { return window->widget(QStringLiteral("Command_send"))->isEnabled(); }, 10000));
    EXPECT_EQ(text("Text_short1"), QStringLiteral("KITCHEN"));
}

TEST_F(WindowWithDevice, TheTitleBarCloseAsksLikeTheExitButtonAndStaysWhenTheSaveDidNotHappen) {
    ASSERT_NO_FATAL_FAILURE(startWindow());

    dialogs.queueAnswer(Dialogs::Answer::Yes);
    dialogs.queueFile(QString());  // the save dialog cancelled
    window->close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(ended, 0);
    ASSERT_GE(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Сохранить конфигурацию в файл?"));

    dialogs.clear();
    dialogs.queueAnswer(Dialogs::Answer::No);
    dialogs.queueAnswer(Dialogs::Answer::No);
    window->close();
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(ended, 1);
}

}  // namespace
}  // namespace zat::ui
