// The link on the real serial port and the Qt event loop, with a pseudo-terminal as the
// line: what the device sends lands in Buffer, what the link sends reaches the device.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "form.h"
#include "pty_pair.h"
#include "qt_app.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"
#include "scripted_dialogs.h"
#include "serial_link.h"

namespace zat::link {
namespace {

// Fixture whose link opens a QtSerialPort that looks up the ZAT_COM1 variable; the lookup gives
// the slave side of a pseudo-terminal pair, so each test plays the device from the pty's master
// side.
class LinkOverPty : public ::testing::Test {
  protected:
    // The Qt application is created before any port or pump does work, and the pump is handed to
    // the form. Index 0 in both combos picks the port entry that Cmd[0] opens.
    LinkOverPty() {
        zat::test::qtApp();
        form.setEventPump(&pump);
        form.cmbPort.setListIndex(0);
        form.Combo_com.setListIndex(0);
    }

    zat::test::PtyPair pty;
    QtEventPump pump;
    // Only ZAT_COM1 gets an answer, the pty's slave path; every other name gets an empty string.
    // Members are built in declaration order, so pty exists before this lookup can run, and link
    // comes last because it holds references to the members above it.
    QtSerialPort port{
        com_ports::ComPortMap(QStringLiteral("/nonexistent-dev"), [this](const QString& var) {
            return var == QLatin1String("ZAT_COM1") ? pty.slavePath() : QString();
        })};
    zat::test::ScriptedDialogs dialogs;
    model::Form form;
    SerialLink link{form, port, pump, dialogs};
};

TEST_F(LinkOverPty, DeviceBytesReachBufferAndPacedBytesReachTheDevice) {
    ASSERT_TRUE(pty.ok());
    form.Cmd[0].click();
    // If opening failed, the first dialog's text is printed, which names what went wrong.
    ASSERT_TRUE(port.isOpen()) << (dialogs.shown().empty() ? ""
                                                           : dialogs.shown()[0].text.toStdString());

    const QByteArray frame("LI\x07\x55\x00\x0A\xFF", 7);
    pty.send(frame);
    // Each byte becomes two upper-case hex digits and a space, so 7 bytes give 21 characters.
    // Waiting on the length lets the bytes arrive over several reads before the content is
    // compared.
    const QString expected = QStringLiteral("4C 49 07 55 00 0A FF ");
    EXPECT_TRUE(pump.waitUntil([&] { return form.Buffer.size() >= expected.size(); }, 3000));
    EXPECT_EQ(form.Buffer, expected);
    // Text_at holds one character for each of the 7 bytes received.
    EXPECT_EQ(form.Text_at.text().size(), 7);

    const QByteArray request("\x01\x01\x01\x09\x0B\x0D", 6);
    link.pacedSend(request);
    // The last byte leaves the port's queue when the event loop runs next.
    EXPECT_TRUE(pump.waitUntil([&] { return port.outputCount() == 0; }, 3000));
    EXPECT_EQ(pty.receive(request.size()), request);

    QElapsedTimer t;
    t.start();
    // pause must wait at least the 300 ms it is given; 2000 ms is only a loose upper bound so that
    // a hang is caught.
    link.pause(300);
    EXPECT_GE(t.elapsed(), 300);
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(LinkOverPty, MissingDeviceShowsTheErrorBoxAndKeepsThePortButtonUsable) {
    // Every lookup gives a path under a directory that does not exist, so the open from Cmd[0]
    // fails.
    QtSerialPort missing(com_ports::ComPortMap(
        QStringLiteral("/nonexistent-dev"),
        [](const QString&) { return QStringLiteral("/nonexistent-dev/ttyUSB0"); }));
    model::Form f;
    SerialLink l(f, missing, pump, dialogs);
    f.cmbPort.setListIndex(0);
    f.Combo_com.setListIndex(0);
    f.Cmd[0].click();
    // Exactly one message box, Error#8002, naming the device path the lookup produced. Cmd[0]
    // stays enabled so the user can try again.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, "Error#8002");
    EXPECT_TRUE(dialogs.messages()[0].text.contains("/nonexistent-dev/ttyUSB0"));
    EXPECT_TRUE(f.Cmd[0].enabled());
}

}  // namespace
}  // namespace zat::link
