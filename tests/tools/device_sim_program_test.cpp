// The simulator program on a real pseudo-terminal, opened the way any program opens a
// serial device: plain open() and termios.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

using namespace std::chrono_literals;

namespace {

// The simulator executable in the build tree; ZAT_BINARY_DIR is joined to the rest of the path by
// string-literal concatenation at compile time.
const QString kProgram = QStringLiteral(ZAT_BINARY_DIR "/tools/zat_device_sim");

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

class SimProgram {
  public:
    // The simulator prints its terminal path as its first output line. path_ stays empty when the
    // program fails to start or says nothing within five seconds, and the tests check for that
    // before going on. --exit-after-ms 30000 is appended so that a simulator left behind ends on
    // its own.
    explicit SimProgram(const QStringList& args) {
        proc_.start(kProgram,
                    args + QStringList{QStringLiteral("--exit-after-ms"), QStringLiteral("30000")});
        if (proc_.waitForStarted(5000) && proc_.waitForReadyRead(5000)) {
            path_ = QString::fromLocal8Bit(proc_.readLine()).trimmed();
        }
    }
    // Closes the terminal before stopping the program, then asks it to end with SIGTERM and falls
    // back to SIGKILL after five seconds.
    ~SimProgram() {
        if (fd_ >= 0) ::close(fd_);
        proc_.terminate();
        if (!proc_.waitForFinished(5000)) proc_.kill();
    }
    const QString& path() const { return path_; }
    QProcess& process() { return proc_; }

    // Opens `path` as a serial device in raw mode.
    bool openTerminal(const QString& path) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal.
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY);
        if (fd_ < 0) return false;
        // Starts from the terminal's current settings and makes them raw (no echo, no line
        // buffering, no byte translation) at 9600 baud, so binary frames pass unchanged.
        termios tio{};
        if (::tcgetattr(fd_, &tio) != 0) return false;
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B9600);
        return ::tcsetattr(fd_, TCSANOW, &tio) == 0;
    }
    void send(const QByteArray& bytes) {
        // A short write counts as a failure: the whole buffer must go out in one write call.
        ASSERT_EQ(::write(fd_, bytes.constData(), size_t(bytes.size())), bytes.size());
    }
    // Reads until `done` holds for what was read, or the time is up.
    QByteArray readUntil(const std::function<bool(const QByteArray&)>& done, int timeoutMs) {
        QByteArray got;
        QElapsedTimer t;
        t.start();
        // Each poll waits at most 50 ms, so the deadline is checked often. A timeout or error from
        // poll, or an empty read, just goes round again. Whatever was read is returned, even when
        // done never held.
        while (!done(got) && t.elapsed() < timeoutMs) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char buf[4096];
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) got.append(buf, int(n));
        }
        return got;
    }

  private:
    QProcess proc_;
    QString path_;
    int fd_ = -1;
};

TEST(DeviceSimProgram, ServesStatusFramesOnAPseudoTerminalLink) {
    // The process id keeps this link name apart from other test runs happening at the same time.
    const QString link = QDir::tempPath() + QStringLiteral("/zat_sim_test_link_%1").arg(::getpid());
    SimProgram sim({"--status-ms", "100", "--version-text", "2h5ab", "--link", link});
    // Stops here, printing the simulator's error output, when no terminal path came back.
    ASSERT_FALSE(sim.path().isEmpty()) << sim.process().readAllStandardError().toStdString();
    EXPECT_TRUE(sim.path().startsWith("/dev/pts/"));
    // The link must point straight at the terminal, and the test then opens it through the link as
    // a program would.
    ASSERT_EQ(QFileInfo(link).symLinkTarget(), sim.path());
    ASSERT_TRUE(sim.openTerminal(link));

    const QByteArray start = hex("4C490755");
    // Waits until a whole 19-byte frame follows the first start marker: 4 marker bytes, 5 version
    // characters, 6 field bytes and 4 end bytes.
    const QByteArray got = sim.readUntil(
        [&](const QByteArray& b) {
            const int p = int(b.indexOf(start));
            return p >= 0 && b.size() >= p + 19;
        },
        5000);
    const int p = int(got.indexOf(start));
    ASSERT_GE(p, 0) << got.toHex(' ').toStdString();
    // Bytes 4 to 8 carry the version text given on the command line.
    const QByteArray frame = got.mid(p, 19);
    EXPECT_EQ(frame.mid(4, 5), QByteArray("2h5ab"));
    EXPECT_EQ(frame.right(4), hex("454E0509"));

    // The link goes away with the program.
    sim.process().terminate();
    // The program must end on SIGTERM within five seconds and take its link with it.
    ASSERT_TRUE(sim.process().waitForFinished(5000));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
}

TEST(DeviceSimProgram, WriteOverTheTerminalIsSavedToTheImageFile) {
    const QString dir = QStringLiteral(ZAT_BINARY_DIR "/tools_test_program");
    QDir().mkpath(dir);
    const QString imagePath = dir + QStringLiteral("/image.hex");
    const QString logPath = dir + QStringLiteral("/sim.log");
    // Removed first so that the log checks below see only this run.
    QFile::remove(logPath);
    QByteArray before(1024, '\0');
    {
        QFile f(imagePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before.toHex().toUpper());
    }
    // --status-ms 0 keeps status frames off the line, so the only bytes read back are the answers.
    SimProgram sim({"--status-ms", "0", "--image", imagePath, "--log", logPath});
    ASSERT_FALSE(sim.path().isEmpty());
    ASSERT_TRUE(sim.openTerminal(sim.path()));

    QByteArray img(1024, '\0');
    int sum = 0;
    // i % 251 stays below 256, so each byte equals the value added to the sum; the checksum is the
    // byte sum modulo 256.
    for (int i = 0; i < 1024; ++i) {
        img[i] = char(i % 251);
        sum = (sum + i % 251) % 256;
    }
    // The header, then the 1024 image bytes in 16 blocks of 64, then the checksum byte; the four
    // bytes that follow are the acknowledgement.
    sim.send(hex("0101020A0C0E"));
    for (int b = 0; b < 16; ++b) sim.send(img.mid(64 * b, 64));
    sim.send(QByteArray(1, char(sum)));
    EXPECT_EQ(sim.readUntil([](const QByteArray& b) { return b.size() >= 4; }, 5000),
              hex("41430301"));

    // Read back over the line, and from the file in the form it was given.
    sim.send(hex("010101090B0D"));
    const QByteArray reply =
        sim.readUntil([](const QByteArray& b) { return b.size() >= 1069; }, 5000);
    // 1069 bytes: 4 header, 1024 image, 2 voltages, 31 tail, 1 checksum and 7 end bytes, so the
    // image sits at offset 4.
    ASSERT_EQ(reply.size(), 1069);
    EXPECT_EQ(reply.mid(4, 1024), img);
    QFile f(imagePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file started as upper-case hex text, so it must still hold hex after the write.
    EXPECT_EQ(QByteArray::fromHex(f.readAll()), img);

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("write body, checksum")) << text.toStdString();
    EXPECT_TRUE(text.contains("accepted"));
    EXPECT_TRUE(text.contains("read request: 01 01 01 09 0B 0D"));
}

TEST(DeviceSimProgram, RefusesBadCommandLines) {
    // 1000 bytes of 'x' are neither a 1024-byte binary image nor hex text, so --image must refuse
    // the file.
    const QString junk = QStringLiteral(ZAT_BINARY_DIR "/tools_test_program/junk.bin");
    QDir().mkpath(QFileInfo(junk).path());
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'x'));
    }
    for (const QStringList& args : {QStringList{"--loader", "UX"}, QStringList{"--status-ms", "x"},
                                    QStringList{"--doubled", "--bad-checksum"},
                                    QStringList{"--image", junk}, QStringList{"extra"}}) {
        QProcess p;
        p.start(kProgram, args);
        // Each command line must make the program exit within five seconds with a nonzero code and
        // a message on standard error, instead of running as a simulator.
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_NE(p.exitCode(), 0) << args.join(' ').toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
    }
}

}  // namespace
