/*
 * Drives QtSerialPort against pseudo-terminals from test::PtyPair. The port finds its device
 * through a ComPortMap whose environment lookup names COM1, then opens it. It is checked by
 * writing and reading through the terminal's master end and by reading the master's termios. Error
 * tests compare the ZatError number and text for bad settings, missing devices, ports in use,
 * missing access and a lost line, the last one through LineWatchingPump. Plain tests cover
 * kernelOutputCount on sockets and pipes, and PortSettings::parse.
 */
#include "qt_serial_port.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "device_link.h"
#include "line_watching_pump.h"
#include "port_settings.h"
#include "pty_pair.h"
#include "qt_app.h"
#include "qt_event_pump.h"
#include "zat_error.h"

namespace zat {
namespace {

using com_ports::ComPortMap;

ComPortMap::Lookup env(std::map<QString, QString> vars) {
    // The returned lookup owns its copy of vars, and any name missing from it gives a default
    // QString.
    return [vars = std::move(vars)](const QString& name) {
        const auto it = vars.find(name);
        return it == vars.end() ? QString() : it->second;
    };
}

// A port whose COM1 is the given device and nothing else is found.
ComPortMap mapTo(const QString& device) {
    return ComPortMap("/nonexistent-dev", env({{"ZAT_COM1", device}}));
}

// The error open() throws, or nothing when it opened.
std::optional<ZatError> openError(SerialPort& port) {
    // Only ZatError becomes a value; any other exception still escapes and fails the test.
    try {
        port.open();
    } catch (const ZatError& e) {
        return e;
    }
    return std::nullopt;
}

QByteArray allKindsOfBytes() {
    // AT with CR LF, then ten more bytes, fourteen in all, including zero and high-bit values, so
    // any byte the terminal path altered or dropped would show in the comparisons.
    QByteArray b("AT\r\n");
    for (int v : {0x00, 0x11, 0x13, 0x0A, 0x0D, 0x1A, 0x7F, 0x80, 0xC0, 0xFF}) b.append(char(v));
    return b;
}

class QtSerialPortTest : public ::testing::Test {
  protected:
    QtSerialPortTest() { test::qtApp(); }
    QtEventPump pump;
};

TEST_F(QtSerialPortTest, BytesPassUnchangedBothWaysOverAPseudoTerminal) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QtSerialPort port(mapTo(pty.slavePath()));
    // A threshold of 1 lets arriving bytes raise receive events, and the handler drains each one
    // with readAll.
    port.setReceiveThreshold(1);
    QByteArray received;
    int events = 0;
    port.setOnEvent([&](PortEvent e) {
        ASSERT_EQ(e, PortEvent::Receive);
        ++events;
        received += port.readAll();
    });
    ASSERT_FALSE(openError(port).has_value());
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(port.devicePath(), pty.slavePath());

    const QByteArray out = allKindsOfBytes();
    port.write(out);
    // Waits until the port reports nothing left to send before reading from the master, which
    // expects exactly out.size() bytes.
    EXPECT_TRUE(pump.waitUntil([&] { return port.outputCount() == 0; }, 2000));
    EXPECT_EQ(pty.receive(out.size()), out);

    // Fifteen bytes: the same fourteen plus a trailing zero byte.
    const QByteArray in = allKindsOfBytes() + QByteArray(1, '\0');
    pty.send(in);
    EXPECT_TRUE(pump.waitUntil([&] { return received.size() >= in.size(); }, 2000));
    EXPECT_EQ(received, in);
    // At least one event, since the bytes may arrive split over several events.
    EXPECT_GE(events, 1);
}

TEST_F(QtSerialPortTest, TwoBytesThatCameBeforeTheReadComeInOneRead) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QtSerialPort port(mapTo(pty.slavePath()));
    port.setReceiveThreshold(0);  // no receive events: the bytes wait for the read
    int events = 0;
    port.setOnEvent([&](PortEvent) { ++events; });
    ASSERT_FALSE(openError(port).has_value());
    pty.send(QByteArray("\x00\x41", 2));
    QByteArray got;
    // The always-false predicate turns this into a 200 ms run of the event loop that lets both
    // bytes reach the port; its false result is ignored.
    pump.waitUntil([&] { return false; }, 200);
    got = port.readAll();
    EXPECT_EQ(got, QByteArray("\x00\x41", 2));
    // With threshold 0 the handler never ran, yet readAll still returns both bytes, the leading
    // zero byte included.
    EXPECT_EQ(events, 0);
}

TEST_F(QtSerialPortTest, SettingsAndHandshakingReachTheTerminal) {
    // A pseudo-terminal always runs 8 bits without parity, so only speed, stop bits and
    // handshaking can be seen from its far end.
    struct Case {
        QString settings;
        int handshaking;
        speed_t speed;
        bool twoStops, rtscts, xon;
    };
    // Handshaking modes 1, 2 and 3 all end with CRTSCTS set and none sets IXON, while mode 0 sets
    // neither. The last case shows that spaces around the fields are accepted.
    const Case cases[] = {
        {"9600,n,8,1", 0, B9600, false, false, false},
        {"115200,e,7,2", 1, B115200, true, true, false},  // XON/XOFF becomes RTS/CTS too
        {"57600,O,5,1", 2, B57600, false, true, false},
        {" 19200 , n , 6 , 2 ", 3, B19200, true, true, false},  // mode 3 keeps RTS/CTS only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.toStdString());
        // A fresh terminal for each case, so no setting carries over from the case before.
        test::PtyPair pty;
        ASSERT_TRUE(pty.ok());
        QtSerialPort port(mapTo(pty.slavePath()));
        port.setSettings(c.settings);
        port.setHandshaking(c.handshaking);
        ASSERT_FALSE(openError(port).has_value());
        termios t{};
        // The master's termios is read to see what the port set on the slave side.
        ASSERT_EQ(tcgetattr(pty.masterFd(), &t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.twoStops);
        EXPECT_EQ(bool(t.c_cflag & CRTSCTS), c.rtscts);
        EXPECT_EQ(bool(t.c_iflag & IXON), c.xon);
    }
}

TEST(KernelOutputCount, CountsWhatTheFarEndHasNotTakenYet) {
    // A socket pair answers the same request as a serial device: bytes written but not yet
    // taken by the far end.
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    const char bytes[64] = {};
    ASSERT_EQ(::write(sv[0], bytes, sizeof bytes), ssize_t(sizeof bytes));
    // At least the 64 written bytes, since nothing has read them yet.
    EXPECT_GE(QtSerialPort::kernelOutputCount(sv[0]), int(sizeof bytes));
    char in[64];
    ASSERT_EQ(::read(sv[1], in, sizeof in), ssize_t(sizeof in));
    // Once the far end has read all 64 bytes, the count is zero.
    EXPECT_EQ(QtSerialPort::kernelOutputCount(sv[0]), 0);
    ::close(sv[0]);
    ::close(sv[1]);

    // No descriptor, or one without an output queue, holds nothing.
    EXPECT_EQ(QtSerialPort::kernelOutputCount(-1), 0);
    int p[2];
    ASSERT_EQ(::pipe(p), 0);
    EXPECT_EQ(QtSerialPort::kernelOutputCount(p[0]), 0);
    ::close(p[0]);
    ::close(p[1]);
}

TEST_F(QtSerialPortTest, MalformedSettingsStringIsAnOpenErrorAndThePortStaysClosed) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Each string breaks one rule: too few or too many fields, unknown parity, data bits outside 5
    // to 8, stop bits 3, a zero, negative or non-digit speed, a wrong separator, or a parity word.
    for (const char* bad :
         {"", "9600", "9600,n,8", "9600,x,8,1", "9600,n,9,1", "9600,n,4,1", "9600,n,8,3", "0,n,8,1",
          "-9600,n,8,1", "96OO,n,8,1", "9600,n,8,1,1", "9600;n;8;1", "9600,no,8,1"}) {
        SCOPED_TRACE(bad);
        // A new port for each string; since none of them opens, one terminal serves them all.
        QtSerialPort port(mapTo(pty.slavePath()));
        port.setSettings(bad);
        const auto err = openError(port);
        ASSERT_TRUE(err.has_value());
        EXPECT_EQ(err->number(), errnum::kBadPortSettings);
        // The text shows the accepted form by example.
        EXPECT_TRUE(err->description().contains("9600,n,8,1"));
        EXPECT_FALSE(port.isOpen());
    }
}

TEST_F(QtSerialPortTest, MissingDeviceNamesTheDeviceAndTheOverride) {
    // The override points inside the nonexistent scan folder, at a device that is not there.
    QtSerialPort missing(mapTo("/nonexistent-dev/ttyUSB9"));
    auto err = openError(missing);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->number(), errnum::kPortNotFound);
    EXPECT_TRUE(err->description().contains("/nonexistent-dev/ttyUSB9"));
    EXPECT_TRUE(err->description().contains("COM1:"));
    EXPECT_TRUE(err->description().contains("ZAT_COM1"));
    EXPECT_FALSE(missing.isOpen());

    QTemporaryDir empty;
    // An empty scan folder and an empty environment leave COM16 with no device at all.
    QtSerialPort unmapped(ComPortMap(empty.path(), env({})));
    unmapped.setPortNumber(16);
    err = openError(unmapped);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->number(), errnum::kPortNotFound);
    EXPECT_TRUE(err->description().contains("COM16:"));
    EXPECT_TRUE(err->description().contains("ZAT_COM16"));
}

// One terminal under two names: a link of the test's own and another one beside it.
TEST_F(QtSerialPortTest, OneDeviceUnderTwoNamesIsOpenedOnceAndTheRefusedPortNamesTheOther) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // The slave path is a link, and other is a second link to its target, so both names reach one
    // terminal.
    test::DeviceLink other(QFileInfo(pty.slavePath()).symLinkTarget());
    ASSERT_FALSE(other.path().isEmpty());
    auto first = std::make_unique<QtSerialPort>(mapTo(pty.slavePath()));
    const auto firstErr = openError(*first);
    ASSERT_FALSE(firstErr.has_value()) << firstErr->description().toStdString();

    // While first holds the device, both the second name and the very same name are refused.
    for (const QString& name : {other.path(), pty.slavePath()}) {
        SCOPED_TRACE(name.toStdString());
        QtSerialPort second(mapTo(name));
        const auto err = openError(second);
        ASSERT_TRUE(err.has_value());
        EXPECT_EQ(err->number(), errnum::kPortInUse);
        EXPECT_FALSE(second.isOpen());
        // Who holds it: this very program, under the first name.
        const QString says = err->description();
        // The holder is reported with this process's pid, since first lives here.
        EXPECT_TRUE(says.contains(QStringLiteral("(процесс %1)").arg(::getpid())))
            << says.toStdString();
        if (name == other.path()) {
            EXPECT_TRUE(says.contains(
                QStringLiteral("уже открыт под другим именем, %1, ").arg(pty.slavePath())))
                << says.toStdString();
        }
    }
    // Opening the same port object twice is refused too.
    const auto again = openError(*first);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->number(), errnum::kPortInUse);

    // Let go, the device opens under the other name.
    first.reset();
    QtSerialPort second(mapTo(other.path()));
    const auto err = openError(second);
    EXPECT_FALSE(err.has_value()) << err->description().toStdString();
}

// Paths that differ only where a lock file name by path would flatten them (a_1, a/1)
// name two devices: both open.
TEST_F(QtSerialPortTest, TwoDevicesWhosePathsReadAlikeBothOpen) {
    test::PtyPair one, two;
    ASSERT_TRUE(one.ok() && two.ok());
    QTemporaryDir dir;
    // a_1 and a/1 lead to two different terminals, and both opening shows their locks do not
    // collide.
    const QString flat = dir.filePath(QStringLiteral("a_1"));
    const QString nested = dir.filePath(QStringLiteral("a/1"));
    // The a folder has to exist before the nested link can be made inside it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a")));
    ASSERT_TRUE(QFile::link(QFileInfo(one.slavePath()).symLinkTarget(), flat));
    ASSERT_TRUE(QFile::link(QFileInfo(two.slavePath()).symLinkTarget(), nested));
    QtSerialPort first(mapTo(flat)), second(mapTo(nested));
    const auto firstErr = openError(first);
    ASSERT_FALSE(firstErr.has_value()) << firstErr->description().toStdString();
    const auto err = openError(second);
    EXPECT_FALSE(err.has_value()) << err->description().toStdString();
}

// Another serial program that locks the device's name (not through our lock): busy, with
// the hint about the modem service.
TEST_F(QtSerialPortTest, DeviceHeldByAnotherSerialProgramIsBusyAndMentionsModemManager) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // The target path is opened, so the other program holds the terminal under its real name while
    // our port is mapped to the link.
    QSerialPort foreign(QFileInfo(pty.slavePath()).symLinkTarget());
    ASSERT_TRUE(foreign.open(QIODevice::ReadWrite)) << foreign.errorString().toStdString();
    QtSerialPort port(mapTo(pty.slavePath()));
    const auto err = openError(port);
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->number(), errnum::kPortInUse) << err->description().toStdString();
    EXPECT_TRUE(err->description().contains("ModemManager"));
    EXPECT_FALSE(port.isOpen());
    // Our own lock went with the failed open: the device opens once the other lets go.
    foreign.close();
    EXPECT_FALSE(openError(port).has_value());
}

// Opens `path` and reports through the exit code: 0 permission error with the group hint.
int openAsCurrentUser(const QString& path, const QString& group) {
    // 1 means the open succeeded, 2 a different error, and 3 a text missing the group or the
    // usermod hint. In the root case these travel back as the child's exit status.
    QtSerialPort port(mapTo(path));
    const auto err = openError(port);
    if (!err) return 1;
    if (err->number() != errnum::kPortPermission) return 2;
    if (!err->description().contains(group) || !err->description().contains("usermod")) return 3;
    return 0;
}

TEST_F(QtSerialPortTest, NoAccessGivesTheGroupHint) {
    const struct group* dialout = getgrnam("dialout");
    const QString group = QStringLiteral("dialout");
    // Not root: the owner of a file with mode 0 cannot open it, which gives the permission error
    // without a real device.
    if (geteuid() != 0) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath("ttyUSB0");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
        EXPECT_EQ(openAsCurrentUser(path, group), 0);
        return;
    }
    // As root every file is open to us: try from a child that has become "nobody".
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const QByteArray slave = QFile::encodeName(pty.slavePath());
    // Owner root, and group dialout when that group exists, otherwise group root; with mode 0660
    // only those can open it.
    ASSERT_EQ(::chown(slave.constData(), 0, dialout ? dialout->gr_gid : 0), 0);
    ASSERT_EQ(::chmod(slave.constData(), 0660), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Groups are dropped before the user, since after setuid to 65534 the process can no
        // longer change them; exit 9 marks a failed drop.
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(9);
        _exit(openAsCurrentUser(pty.slavePath(), group));
    }
    int status = 0;
    // The parent waits for the child and requires a normal exit with status 0.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(QtSerialPortTest, WriteOnAPortThatIsNotOpenFails) {
    QtSerialPort port(mapTo("/nonexistent-dev/ttyUSB9"));
    try {
        port.write("AT\r");
        FAIL() << "write on a closed port must fail";
    } catch (const ZatError& e) {
        EXPECT_EQ(e.number(), errnum::kPortNotOpen);
    }
    // The failed write queued nothing, and there is nothing to read.
    EXPECT_EQ(port.outputCount(), 0);
    EXPECT_TRUE(port.readAll().isEmpty());
}

// Processor time this process has used, user and system, in milliseconds.
qint64 cpuMs() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    // User plus system time. For example, user 1 s 400000 us and system 0 s 700000 us give 1000 +
    // 1100000 / 1000 = 2100 ms, with the microsecond sum carrying past a second.
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

TEST_F(QtSerialPortTest, AFarEndThatGoesAwayLosesTheLineAndEndsTheWaitAtOnceWithoutSpinning) {
    test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    QtSerialPort port(mapTo(pty.slavePath()));
    port.setReceiveThreshold(1);
    std::vector<PortEvent> events;
    port.setOnEvent([&](PortEvent e) {
        events.push_back(e);
        port.readAll();
    });
    ASSERT_FALSE(openError(port).has_value());
    // The wait goes through LineWatchingPump, whose waitUntil is expected to throw kLineLost once
    // the line goes, unlike the plain pump.
    LineWatchingPump watch(pump, port);

    // A device that was talking, then vanishes half way through what it said.
    pty.send("LI");
    // Closing the master after 200 ms takes the far end away while the port is open and listening.
    QTimer::singleShot(200, [&] { pty.closeMaster(); });
    QElapsedTimer t;
    t.start();
    try {
        watch.waitUntil([] { return false; }, 10000);
        FAIL() << "the wait outlived the line";
    } catch (const ZatError& e) {
        EXPECT_EQ(e.number(), errnum::kLineLost);
        EXPECT_TRUE(e.description().contains(pty.slavePath())) << e.description().toStdString();
    }
    // Far below the 10000 ms limit, so the loss ended the wait soon after the master closed.
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(port.lineLost());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), PortEvent::LineLost);
    // The loss is reported once, not again on later passes of the loop.
    EXPECT_EQ(std::count(events.begin(), events.end(), PortEvent::LineLost), 1);

    // Waiting on after the loss costs no processor time: nothing is left to wake us.
    const qint64 before = cpuMs();
    // The plain pump now waits its full second and returns false. Under 50 ms of CPU shows the
    // closed port is not waking it over and over.
    EXPECT_FALSE(pump.waitUntil([] { return false; }, 1000));
    EXPECT_LT(cpuMs() - before, 50);
    try {
        port.write("AT\r");
        FAIL() << "a write after the loss must fail";
    } catch (const ZatError& e) {
        // A write now gives kLineLost rather than kPortNotOpen, so the cause stays visible.
        EXPECT_EQ(e.number(), errnum::kLineLost);
    }
}

TEST(PortSettings, ParsesEveryAllowedForm) {
    using P = PortSettings::Parity;
    using S = PortSettings::StopBits;
    struct Case {
        QString text;
        int baud;
        P parity;
        int bits;
        S stop;
    };
    // Parity letters are accepted in either case, 1.5 stop bits parse, and an unusual speed such
    // as 12345 is kept as given.
    const Case cases[] = {
        {"9600,n,8,1", 9600, P::None, 8, S::One},
        {"115200,E,7,2", 115200, P::Even, 7, S::Two},
        {"300,o,5,1.5", 300, P::Odd, 5, S::OneAndHalf},
        {"12345,m,6,1", 12345, P::Mark, 6, S::One},
        {"57600,S,8,2", 57600, P::Space, 8, S::Two},
    };
    for (const auto& c : cases) {
        const auto s = PortSettings::parse(c.text);
        ASSERT_TRUE(s.has_value()) << c.text.toStdString();
        EXPECT_EQ(s->baud, c.baud);
        EXPECT_EQ(s->parity, c.parity);
        EXPECT_EQ(s->dataBits, c.bits);
        EXPECT_EQ(s->stopBits, c.stop);
    }
    // A speed beyond int range, and 1.0 written as stop bits, both give no value.
    EXPECT_FALSE(PortSettings::parse("99999999999,n,8,1").has_value());
    EXPECT_FALSE(PortSettings::parse("9600,n,8,1.0").has_value());
}

}  // namespace
}  // namespace zat
