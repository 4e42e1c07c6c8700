// The exchange over the real serial port and the Qt event loop, against the device
// simulator program serving a pseudo-terminal: a read and a write, round trip. The window's
// clock runs eight times faster (its 2 s tick, the write's 16 pauses of half a second):
// the bytes still cross the kernel's terminal both ways.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "device_exchange.h"
#include "device_link.h"
#include "exchange_fixture.h"
#include "exchange_presenter.h"
#include "fast_clock_pump.h"
#include "form.h"
#include "hex_text.h"
#include "image_encoder.h"
#include "qt_app.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"
#include "scripted_dialogs.h"
#include "serial_link.h"

namespace zat::exchange::test {
namespace {

const QString kSimulator = QStringLiteral(ZAT_BINARY_DIR "/tools/zat_device_sim");

QByteArray readImageFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return hex_text::fromCompactHex(QString::fromLatin1(f.readAll()).simplified().remove(u' '))
        .value_or(QByteArray());
}

class ExchangeOverPty : public ::testing::Test {
  protected:
    ExchangeOverPty() {
        zat::test::qtApp();
        dir_ = QStringLiteral(ZAT_BINARY_DIR "/e2e_exchange_%1")
                   .arg(QCoreApplication::applicationPid());
        QDir().mkpath(dir_);
        imagePath_ = dir_ + QStringLiteral("/device.hex");
        form.setEventPump(&pump);
        form.fl_m();
        form.cmbPort.setListIndex(0);
        form.Combo_com.setListIndex(0);
    }
    ~ExchangeOverPty() override {
        sim_.terminate();
        if (!sim_.waitForFinished(5000)) sim_.kill();
        QDir(dir_).removeRecursively();
    }

    // Starts the simulator with `image` in its image file; returns a link to its terminal.
    QString startSimulator(const QByteArray& image) {
        QFile f(imagePath_);
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(hex_text::toCompactHex(image).toLatin1());
        f.close();
        // Frames more often than the window's tick (2 s, a quarter of a second here): every
        // tick finds one.
        sim_.start(kSimulator,
                   {QStringLiteral("--status-ms"), QStringLiteral("100"), QStringLiteral("--image"),
                    imagePath_, QStringLiteral("--exit-after-ms"), QStringLiteral("120000")});
        if (!sim_.waitForStarted(5000) || !sim_.waitForReadyRead(5000)) return {};
        terminalLink_.pointAt(QString::fromLocal8Bit(sim_.readLine()).trimmed());
        return terminalLink_.path();
    }

    QString dir_;
    QString imagePath_;
    QProcess sim_;
    zat::test::DeviceLink terminalLink_;
    QString terminal_;
    QtEventPump realPump;
    zat::test::FastClockPump pump{realPump, 8};
    QtSerialPort port{
        com_ports::ComPortMap(QStringLiteral("/nonexistent-dev"), [this](const QString& var) {
            return var == QLatin1String("ZAT_COM1") ? terminal_ : QString();
        })};
    zat::test::ScriptedDialogs dialogs;
    model::Form form;
    link::SerialLink link{form, port, pump, dialogs};
};

TEST_F(ExchangeOverPty, ReadThenWriteRoundTrip) {
    // The device holds a configuration of its own.
    model::Form configured;
    configured.fl_m();
    configured.Text_short1.setText(QStringLiteral("Vorota"));
    configured.phone[1].setText(QStringLiteral("+380501112233"));
    configured.Check_ring1.setValue(1);
    const QByteArray deviceImage = image::encodeImage(configured);

    terminal_ = startSimulator(deviceImage);
    ASSERT_FALSE(terminal_.isEmpty()) << sim_.readAllStandardError().toStdString();
    ExchangeOptions options;
    options.locale = QLocale::c();
    app::ExchangePresenter presenter(form);
    DeviceExchange exchange(form, presenter, link, pump, dialogs, options);
    form.Cmd[0].click();
    ASSERT_TRUE(port.isOpen()) << (dialogs.shown().empty() ? ""
                                                           : dialogs.shown()[0].text.toStdString());

    // The first status frame reads the device by itself.
    ASSERT_EQ(exchange.waitFor(DeviceExchange::Awaited::Read, 15000),
              DeviceExchange::WaitResult::Done)
        << exchange.lastError().toStdString();
    EXPECT_EQ(form.Label_ok.caption(), "L    OK");
    EXPECT_EQ(differences(decodedSettings(deviceImage), settingsOf(form)), "");
    EXPECT_EQ(form.Text_short1.text(), "Vorota");

    // An edit goes back into the device, which keeps it in its image file.
    form.Text_short3.setText(QStringLiteral("Dver"));
    ASSERT_TRUE(form.Command_send.enabled() ||
                exchange.waitFor(DeviceExchange::Awaited::Status, 5000) ==
                    DeviceExchange::WaitResult::Done);
    form.Command_send.click();
    ASSERT_TRUE(form.send_command);
    ASSERT_EQ(exchange.waitFor(DeviceExchange::Awaited::Write, 20000),
              DeviceExchange::WaitResult::Done)
        << exchange.lastError().toStdString();
    EXPECT_EQ(form.Label_ok.caption(), "S    OK");
    const QByteArray written = image::encodeImage(form);
    EXPECT_NE(written, deviceImage);
    EXPECT_TRUE(realPump.waitUntil([&] { return readImageFile(imagePath_) == written; }, 3000));
    EXPECT_TRUE(dialogs.messages().empty());
}

}  // namespace
}  // namespace zat::exchange::test
