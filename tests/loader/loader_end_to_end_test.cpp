/*
 * Runs the loader end to end with the real serial port and the Qt event loop against the device
 * simulator program. The simulator prints the path of its pseudo-terminal as its first output
 * line. The test hands that path to the loader through ZAT_COM1 before opening the port. It then
 * writes a 31-block firmware file, sends it, and checks that the simulator saved exactly those
 * bytes.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "device_link.h"
#include "loader.h"
#include "qt_app.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"
#include "scripted_dialogs.h"
#include "sim_process.h"

using namespace zat;
using namespace zat::test;

namespace {}  // namespace

// The real port and event loop against the simulator program on a pseudo-terminal.
TEST(LoaderEndToEnd, ThirtyOneBlocksOverAPseudoTerminalReachTheSimulator) {
    loaderTestApp();
    QTemporaryDir dir;
    const QString received = dir.filePath(QStringLiteral("received.u"));
    QProcess sim;
    sim.start(QStringLiteral(ZAT_BINARY_DIR "/tools/zat_device_sim"),
              {QStringLiteral("--loader"), QStringLiteral("UH"), QStringLiteral("--loader-out"),
               received});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(sim.waitForReadyRead(5000));
    // The first line the simulator prints is the terminal path; a blank line leaves the path empty
    // and fails the next check.
    const zat::test::DeviceLink tty(QString::fromLocal8Bit(sim.readLine().trimmed()));
    ASSERT_FALSE(tty.path().isEmpty());
    qputenv("ZAT_COM1", QFile::encodeName(tty.path()));

    // 248 units: 31 blocks.
    QByteArray file("\xF0\x00\x01\x00", 4);
    // 31 × 1040 = 32240 data bytes follow the header. The i / 997 term shifts the pattern every
    // 997 bytes, so it does not repeat in step with the 1040-byte block and a misplaced block
    // would change the output.
    for (int i = 0; i < 31 * 1040; ++i) file += char((i * 11 + i / 997) & 0xFF);
    const QString path = dir.filePath(QStringLiteral("fw.u"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }

    QtEventPump pump;
    QtSerialPort port;
    ScriptedDialogs dialogs;
    loader::Loader loader(port, pump, dialogs, dir.path());
    loader.start();
    loader.clickCmd(0);
    ASSERT_TRUE(port.isOpen()) << (dialogs.messages().empty()
                                       ? std::string()
                                       : dialogs.messages()[0].text.toStdString());
    // A broken line fails the test instead of hanging it.
    loader.transfer().setOptions({10000});
    dialogs.queueFile(path);
    loader.clickOpenFile();

    const auto& r = loader.transfer().report();
    EXPECT_EQ(r.end, loader::FirmwareTransfer::End::Done) << r.error.toStdString();
    // 248 units at 8 per block gives the 31 blocks.
    EXPECT_EQ(r.unitsSent, 248);
    // The last block is not waited for; give the simulator a moment to take it in.
    QTimer tick;
    tick.start(20);
    // Waits through the event pump for up to 5000 ms until the saved file matches, while the 20 ms
    // timer keeps events arriving. The EXPECT after it reports a mismatch if the time runs out.
    pump.waitUntil([&] { return readBytes(received) == file; }, 5000);
    EXPECT_EQ(readBytes(received), file);

    sim.terminate();
    sim.waitForFinished(5000);
    // Clearing the variable keeps later tests in the same process from opening the
    // pseudo-terminal.
    qunsetenv("ZAT_COM1");
}
