/*
 * Tests TracingSerialPort, which wraps another port, passes settings, writes and reads through to
 * it unchanged, and writes what happens to a LineTrace file. After a first line starting with "#",
 * each trace line starts with seconds since the trace began and ends with the port name, a marker
 * ("==" for open, "->" for sent, "<-" for received), spaced hex and the bytes as text with a dot
 * for each one not shown. The port name is COM plus the port number when the given name is empty.
 * A failed open is traced and its error is still thrown.
 */
#include "port_trace.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "fake_serial_port.h"
#include "zat_error.h"

// The line trace: what crosses the port, both ways, and nothing changed on the way.

namespace zat {
namespace {

// Lines are read as UTF-8 with blank ones dropped; a file that cannot be opened gives an empty
// list, so the size check fails instead of the test crashing.
QStringList traceLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TEST(PortTrace, RecordsBothDirectionsAndPassesEverythingThrough) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.trace"));
    test::SimClock clock;
    auto fake = std::make_unique<test::FakeSerialPort>(clock);
    // A reference is kept before the fake moves into the wrapper, so the test can feed it and read
    // what reached it.
    test::FakeSerialPort& inner = *fake;
    TracingSerialPort port(std::move(fake), std::make_shared<LineTrace>(path), QString());

    int events = 0;
    // Only Receive events are counted.
    port.setOnEvent([&](PortEvent e) { events += e == PortEvent::Receive; });
    port.setPortNumber(3);
    port.setSettings(QStringLiteral("115200,n,8,1"));
    port.setHandshaking(2);
    port.setReceiveThreshold(1);
    port.open();
    EXPECT_TRUE(inner.isOpen());
    EXPECT_EQ(inner.portNumber(), 3);
    EXPECT_EQ(inner.handshaking(), 2);

    port.write(QByteArray("\x01\x01\x04\x08\x0A\x0C", 6));
    inner.feed(QByteArray("LI\x07U2i0", 7));
    // Runs the pending events, so the fed bytes raise one Receive.
    clock.pumpEvents();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(port.readAll(), QByteArray("LI\x07U2i0", 7));
    EXPECT_EQ(port.readAll(), QByteArray());  // nothing more: no empty line either
    EXPECT_EQ(inner.writtenBytes(), QByteArray("\x01\x01\x04\x08\x0A\x0C", 6));

    const QStringList lines = traceLines(path);
    // Header, open, one write and one read: the second, empty readAll must add no line.
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith(u'#'));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" COM3 == opened 115200,n,8,1, flow control 2")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" COM3 -> 01 01 04 08 0A 0C |......|")))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" COM3 <- 4C 49 07 55 32 69 30 |LI.U2i0|")))
        << lines[3].toStdString();
    // Seconds since the trace began, in order.
    EXPECT_LE(lines[2].section(u' ', 0, 0, QString::SectionSkipEmpty).toDouble(),
              lines[3].section(u' ', 0, 0, QString::SectionSkipEmpty).toDouble());
}

TEST(PortTrace, AFailedOpenIsRecordedAndStillThrown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("line.trace"));
    test::SimClock clock;
    auto fake = std::make_unique<test::FakeSerialPort>(clock);
    fake->failNextOpen(errnum::kPortInUse, QStringLiteral("port busy"));
    TracingSerialPort port(std::move(fake), std::make_shared<LineTrace>(path),
                           QStringLiteral("/dev/ttyUSB0"));
    EXPECT_THROW(port.open(), ZatError);
    // value(1) gives an empty string when the line is missing, so the check fails instead of
    // reading past the list.
    EXPECT_TRUE(traceLines(path).value(1).endsWith(
        QStringLiteral("/dev/ttyUSB0 == open failed: port busy")));
    // The trace's directory does not exist, so building the trace throws.
    EXPECT_THROW(LineTrace(dir.filePath(QStringLiteral("no/such/dir/x"))), ZatError);
}

}  // namespace
}  // namespace zat
