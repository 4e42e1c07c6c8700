#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "configurator_program.h"
#include "fake_serial_port.h"
#include "main_window.h"
#include "scripted_dialogs.h"
#include "sim_clock.h"
#include "sim_device.h"
#include "sim_peer.h"
#include "widgets_app.h"

namespace zat::ui::test {

// The configurator's window on the simulated clock, the in-memory port and scripted
// dialogs, in a working directory of its own.
class WindowFixture : public ::testing::Test {
  protected:
    WindowFixture() {
        zat::test::widgetsApp();
        // Reads keep backups in the standard data folder: the test one.
        QStandardPaths::setTestModeEnabled(true);
    }

    // Starts the program with the question answered Yes; the window is shown.
    MainWindow& open() {
        program = std::make_unique<ConfiguratorProgram>(port, clock, dialogs, dir.path(),
                                                        [this] { ++ended; });
        EXPECT_TRUE(program->start(app::ConfiguratorApp::StartQuestion::AnsweredYes));
        return *program->window();
    }

    model::Form& form() { return program->app().form(); }
    template <typename W = QWidget>
    W* widget(const QString& name) {
        auto* w = qobject_cast<W*>(program->window()->widget(name));
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // Shows the page that holds the widget, so that it is laid out and can be clicked.
    void showPageOf(QWidget* w);

    QTemporaryDir dir;
    zat::test::SimClock clock;
    zat::test::FakeSerialPort port{clock};
    zat::test::ScriptedDialogs dialogs;
    std::unique_ptr<ConfiguratorProgram> program;
    int ended = 0;
};

// The same window with the simulated device on its port.
class WindowWithSimulatedDevice : public WindowFixture {
  protected:
    void TearDown() override { port.setOnTransmit({}); }

    // Connects the device to the window already open (backups into the test folder) and
    // waits for the read its first status frame brings.
    void connectOpenWindow() {
        program->app().safeWrites().setBackupFolder(dir.filePath(QStringLiteral("backups")));
        device.setStatusIntervalMs(2000);
        sim::attach(
            device, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
            [this](const QByteArray& b) { port.feed(b); });
        QTest::mouseClick(widget<QPushButton>(QStringLiteral("Cmd(0)")), Qt::LeftButton);
        ASSERT_TRUE(clock.waitUntil(
            [&] { return form().Label_ok.caption() == QStringLiteral("L    OK"); }, 20000));
    }

    sim::SimDevice device{clock};
};

}  // namespace zat::ui::test
