/*
 * Runs zatcfg's offline and device commands inside the test process through runCommandLine, on a
 * SimClock shared by every simulated device, modem and port. Redirected catches standard output
 * and error, and each run yields an Outcome with the exit code and the simulated time it took.
 * addDevice registers a Line under the path of an empty file in a temporary folder. makePort, the
 * factory the device commands call, wires a RigPort between the command and that Line's modem or
 * device. The RigPort clears Line::port when the command destroys it, so later device bytes are
 * dropped. XDG_DATA_HOME points into the temporary folder, so backups land under
 * data/zat-tools/backups there; ZatcfgLine adds ports that appear and disappear for the line
 * command.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>

#include "cli_command.h"
#include "device_commands.h"
#include "device_image.h"
#include "device_record.h"
#include "fake_serial_port.h"
#include "gprs_file_format.h"
#include "sim_clock.h"
#include "sim_device.h"
#include "sim_modem.h"

// zatcfg's device commands run in the test's own process, as the program runs them, on the
// fake port, the simulated clock and the simulated device (behind a modem where a call is
// made): the writes with their 16 pauses of half a second, the calls with their guard times
// and the signals that cut them short, in simulated time. What needs the real program (its
// exit status after a real signal, a real terminal going away) stays in zatcfg_device_test.

namespace zat::cli {
namespace {

using test::FakeSerialPort;
using test::SimClock;

// Creates a QCoreApplication once per process, only if none exists yet, and returns whichever
// exists. argc and argv are static because Qt keeps using them for the application's lifetime.
QCoreApplication& qtApp() {
    static int argc = 1;
    static char name[] = "zat_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

// Splits on newlines and drops one trailing empty element, so "a\nb\n" gives two lines and an
// empty text gives none.
QStringList lines(const QString& text) {
    QStringList l = text.split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// A file that cannot be opened reads as empty bytes, so a missing report shows up as zero rows
// rather than an error.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Standard output and standard error of the process go to the given descriptors while the
// object lives (files by default, or a pipe the test holds).
class Redirected {
  public:
    // Both streams are flushed first, so output buffered before the redirection still goes to the
    // old descriptors. With outFd >= 0, standard output goes to the caller's descriptor and
    // outFile_ stays null, so out comes back empty.
    explicit Redirected(int outFd = -1) {
        std::fflush(stdout);
        std::fflush(stderr);
        out_ = outFd >= 0 ? -1 : fileno(outFile_ = std::tmpfile());
        err_ = fileno(errFile_ = std::tmpfile());
        // The original descriptors 1 and 2 are saved so restore can put them back.
        savedOut_ = ::dup(1);
        savedErr_ = ::dup(2);
        ::dup2(outFd >= 0 ? outFd : out_, 1);
        ::dup2(err_, 2);
    }
    // Calling restore explicitly and then letting the destructor run is harmless, because restore
    // returns early once savedOut_ is -1.
    ~Redirected() { restore(); }
    void restore() {
        if (savedOut_ < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        // A write to a closed pipe can leave stdout's error flag set; clearing it keeps the test's
        // later output working.
        std::clearerr(stdout);
        ::dup2(savedOut_, 1);
        ::dup2(savedErr_, 2);
        ::close(savedOut_);
        ::close(savedErr_);
        // Marked undone before reading the files, because contents closes them and a second call
        // would otherwise close them again.
        savedOut_ = savedErr_ = -1;
        out = contents(outFile_);
        err = QString::fromUtf8(contents(errFile_));
    }
    QByteArray out;
    QString err;

  private:
    // Rewinds the temporary file, reads it to the end in 4 KiB chunks and closes it; a null file,
    // as in the pipe case, gives empty bytes.
    static QByteArray contents(std::FILE* f) {
        if (!f) return {};
        QByteArray bytes;
        std::rewind(f);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, qsizetype(n));
        std::fclose(f);
        return bytes;
    }
    // Null when the output goes to the caller's descriptor instead of a temporary file.
    std::FILE* outFile_ = nullptr;
    std::FILE* errFile_ = nullptr;
    int out_ = -1;
    int err_ = -1;
    // -1 when not redirected, which is also restore's guard.
    int savedOut_ = -1;
    int savedErr_ = -1;
};

struct Outcome {
    // Stays -1 only if runCommandLine was never reached.
    int exitCode = -1;
    QByteArray out;
    QString err;
    qint64 elapsedMs = 0;  // simulated
};

// A fake port that tells the rig when the command is done with it, so that the device's
// later bytes go nowhere.
class RigPort : public FakeSerialPort {
  public:
    // gone runs from the destructor, whenever the command drops the port.
    RigPort(SimClock& clock, std::function<void()> gone)
        : FakeSerialPort(clock), gone_(std::move(gone)) {}
    ~RigPort() override { gone_(); }

  private:
    std::function<void()> gone_;
};

// Each test gets a fresh temporary folder, clock and set of lines, so devices and backups never
// carry over between tests.
class ZatcfgCommands : public ::testing::Test {
  protected:
    // One simulated device on a port named by a file of the test's folder.
    struct Line {
        // Both the key in lines_ and the port name the test passes to --port; makePort matches the
        // command's device path against it exactly.
        QString path;
        std::unique_ptr<sim::SimDevice> device;
        std::unique_ptr<sim::SimModem> modem;  // in front of the device on a call
        RigPort* port = nullptr;               // while a command has it open
        std::function<void(RigPort&)> onOpen;  // the test's hand on the port
    };

    // The application must exist before any command runs its event loop or delivers signals.
    void SetUp() override {
        qtApp();
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
    }
    // Devices are destroyed first, then the saved XDG_DATA_HOME value is put back for later tests.
    void TearDown() override {
        lines_.clear();
        qputenv("XDG_DATA_HOME", savedDataHome_);
    }

    // A device on a new port; statusMs is its status period.
    Line& addDevice(const char* name, int statusMs = 250, bool withModem = false) {
        // The empty file makes the path exist, as a real port's device file would. This matters
        // for the line command, which watches for files.
        auto line = std::make_unique<Line>();
        line->path = path(name);
        QFile f(line->path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        Line* l = line.get();
        // The raw pointer stays valid after the move into lines_, because the map owns the same
        // heap object. Bytes the device sends while no command holds the port are dropped.
        line->device = std::make_unique<sim::SimDevice>(clock, [l](const QByteArray& b) {
            if (l->port) l->port->feed(b);
        });
        line->device->setStatusIntervalMs(statusMs);
        if (withModem) {
            // The modem's output goes to the same port. The device passed in sits behind the
            // modem, and makePort routes the command's bytes to the modem whenever one exists.
            line->modem = std::make_unique<sim::SimModem>(
                clock,
                [l](const QByteArray& b) {
                    if (l->port) l->port->feed(b);
                },
                *line->device);
        }
        // Adding a second device under a path already used replaces and destroys the earlier Line.
        lines_[line->path] = std::move(line);
        return *l;
    }

    // An unknown path fails the test but still returns an unwired FakeSerialPort, so the command
    // can run to its end instead of crashing.
    std::unique_ptr<SerialPort> makePort(const com_ports::ComPortMap& map) {
        const QString device = map.mapping(1).device;
        const auto it = lines_.find(device);
        if (it == lines_.end()) {
            ADD_FAILURE() << "no simulated device on " << device.toStdString();
            return std::make_unique<FakeSerialPort>(clock);
        }
        Line* l = it->second.get();
        // Clearing l->port when the command destroys the port stops the device's feeding lambda
        // from touching a dead object.
        auto port = std::make_unique<RigPort>(clock, [l] { l->port = nullptr; });
        l->port = port.get();
        // Transmitted bytes go to the modem when the line has one, otherwise straight to the
        // device.
        sim::SimPeer& peer = l->modem ? static_cast<sim::SimPeer&>(*l->modem) : *l->device;
        port->setOnTransmit([&peer](const QByteArray& b) { peer.receive(b); });
        // Runs after the wiring, so a test can make the open fail or schedule a lost line on this
        // very port.
        if (l->onOpen) l->onOpen(*port);
        return port;
    }

    // Runs "zatcfg ARGS" with both outputs caught.
    Outcome zatcfg(const QStringList& args, int outFd = -1) {
        // The same command table the program builds, with ports made by this fixture and time
        // taken from the simulated clock.
        std::vector<Command> commands = offlineCommands();
        for (auto& c : deviceCommands([this](com_ports::ComPortMap map) { return makePort(map); },
                                      {}, &clock))
            commands.push_back(std::move(c));
        Outcome r;
        const qint64 start = clock.nowMs();
        {
            // Scoped so the redirection ends before the Outcome is filled. restore is called
            // explicitly so out and err are read before they are copied.
            Redirected io(outFd);
            r.exitCode = runCommandLine(args, commands);
            io.restore();
            r.out = io.out;
            r.err = io.err;
        }
        // Elapsed time is simulated, so bounds such as 8000 ms for a write are checked without
        // real waiting.
        r.elapsedMs = clock.nowMs() - start;
        return r;
    }

    // Turns a settings file into its dump lines, so two files can be compared setting by setting
    // regardless of byte layout.
    QStringList dump(const QString& file) {
        const Outcome r = zatcfg({QStringLiteral("dump"), file});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return lines(QString::fromUtf8(r.out));
    }
    QString factoryFile() {
        // Writes the factory settings to factory.php, the starting file most tests write to a
        // device.
        const QString file = path("factory.php");
        EXPECT_EQ(zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), file}).exitCode, 0);
        return file;
    }
    // The file's image digits, or empty when the scan finds none. Tests compare them with the
    // device image in uppercase hex.
    QString fileImage(const QString& file) {
        const auto scan = files::scanGprsFile(QString::fromLatin1(readBytes(file)));
        return scan.imageDigits ? *scan.imageDigits : QString();
    }
    QString backups() const { return path("data/zat-tools/backups"); }
    // The backup files whose names end in _REASON.php, oldest first.
    QStringList backupFiles(const char* reason) const {
        // Matches names ending in _REASON.php in the backups folder and lists them sorted by name.
        QStringList paths;
        const QDir folder(backups());
        for (const QString& name : folder.entryList(
                 {QStringLiteral("*_%1.php").arg(QLatin1String(reason))}, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }
    // Every file a test names lives in the temporary folder, which is removed with the fixture.
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Time of the first entry of the log whose text starts with `what`; -1 when none.
    static qint64 heardAt(const sim::SimLog& log, const QString& what) {
        for (const sim::LogEntry& e : log.entries())
            if (e.what.startsWith(what)) return e.timeMs;
        return -1;
    }

    // A signal comes to the process after delayMs of simulated time, and the event loop the
    // real program waits in delivers it.
    void signalLater(qint64 delayMs, int sig) {
        // raise runs inside a clock event, so the signal lands at that simulated moment, during
        // whatever wait the command is in.
        clock.schedule(delayMs, [sig] {
            ::raise(sig);
            QCoreApplication::processEvents();
        });
    }

    // A monitor that would watch for ever is cut off after a minute of simulated time: its
    // line is lost, which ends the command, and the test fails.
    void stopAfterAMinute(Line& l) {
        clock.schedule(60000, [&l] {
            // A null port means the command already ended and closed it, so nothing is wrong.
            if (!l.port) return;
            ADD_FAILURE() << "the command still ran after a minute";
            // Losing the line is what ends the monitor, so a hung monitor fails the test instead
            // of blocking it.
            l.port->loseLine();
        });
    }

    QTemporaryDir dir;
    // One clock for every device, modem and command; nothing advances time but its own scheduled
    // events and waits.
    SimClock clock;
    // Keyed by port path, so makePort can find a device by the name in the command's port map.
    std::map<QString, std::unique_ptr<Line>> lines_;
    QByteArray savedDataHome_;
};

// Checks that the image stored in the device matches the file's image digits. The test also
// requires those digits to be non-empty, so two empty values cannot match by accident.
TEST_F(ZatcfgCommands, WriteStoresTheFilesImageInTheDevice) {
    Line& l = addDevice("ttyA");
    const QString file = factoryFile();
    const Outcome r = zatcfg({QStringLiteral("write"), QStringLiteral("--port"), l.path, file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(QStringLiteral("verified"))) << r.out.data();
    ASSERT_EQ(l.device->writes().size(), 1u);
    EXPECT_EQ(l.device->image().toHex().toUpper(), fileImage(file).toLatin1());
    EXPECT_FALSE(fileImage(file).isEmpty());
}

TEST_F(ZatcfgCommands, ReadAndWriteAnswerTheFirstFrameAndEndAtTheReply) {
    // The device's first frame comes one period after the port opens; a read then takes
    // milliseconds, a write its 16 pauses of half a second. Waiting for a 2 s tick would add
    // 2 to 4 s.
    Line& l = addDevice("ttyA", 1000);
    // With a 1000 ms status period, the read must finish within half a second of the first frame.
    const Outcome read = zatcfg({QStringLiteral("read"), QStringLiteral("--port"), l.path,
                                 QStringLiteral("-o"), path("read.php")});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_LT(read.elapsedMs, 1000 + 500);

    // Without the backup read before and the check read after.
    const Outcome write =
        zatcfg({QStringLiteral("write"), QStringLiteral("--no-backup"),
                QStringLiteral("--no-verify"), QStringLiteral("--port"), l.path, path("read.php")});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    ASSERT_EQ(l.device->writes().size(), 1u);
    // Counts accumulate on the device across commands. The single request is the earlier read's,
    // so this write made no read of its own.
    EXPECT_EQ(l.device->readRequests(), 1);
    // At least 16 pauses of 500 ms; the upper bound leaves room for the first frame and a little
    // slack.
    EXPECT_GE(write.elapsedMs, 8000);
    EXPECT_LT(write.elapsedMs, 1000 + 8300 + 500);
}

TEST_F(ZatcfgCommands, WriteKeepsWhatItReplacesReadsBackAndVerifyCompares) {
    Line& l = addDevice("ttyA", 500);
    // --no-backup on the read leaves no "read" backup behind, as the next line checks.
    ASSERT_EQ(zatcfg({QStringLiteral("read"), QStringLiteral("--port"), l.path,
                      QStringLiteral("--no-backup"), QStringLiteral("-o"), path("before.php")})
                  .exitCode,
              0);
    EXPECT_TRUE(backupFiles("read").isEmpty());
    // Copies before.php with one setting changed, so verify can later report exactly one
    // difference.
    ASSERT_EQ(zatcfg({QStringLiteral("set"), path("before.php"), QStringLiteral("-o"),
                      path("site.php"), QStringLiteral("Text_short1=Kitchen")})
                  .exitCode,
              0);

    const Outcome w =
        zatcfg({QStringLiteral("write"), QStringLiteral("--port"), l.path, path("site.php")});
    ASSERT_EQ(w.exitCode, 0) << w.err.toStdString();
    EXPECT_TRUE(w.err.isEmpty()) << w.err.toStdString();
    // What the write replaced and what the device sent back, each a file dump opens.
    ASSERT_EQ(backupFiles("before-write").size(), 1);
    ASSERT_EQ(backupFiles("read-back").size(), 1);
    EXPECT_EQ(dump(backupFiles("before-write")[0]), dump(path("before.php")));
    EXPECT_EQ(dump(backupFiles("read-back")[0]), dump(path("site.php"))) << "the same settings";
    EXPECT_EQ(l.device->image().toHex().toUpper(), fileImage(path("site.php")).toLatin1());

    const Outcome same =
        zatcfg({QStringLiteral("verify"), QStringLiteral("--port"), l.path, path("site.php")});
    EXPECT_EQ(same.exitCode, 0) << same.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(same.out).startsWith(QStringLiteral("same"))) << same.out.data();

    // Exit code 1 means the device differs from the file. One line is listed, for Text_short1,
    // ending in " -> Kitchen": the device's value against the file's.
    const Outcome differs =
        zatcfg({QStringLiteral("verify"), QStringLiteral("--port"), l.path, path("before.php")});
    EXPECT_EQ(differs.exitCode, 1) << differs.err.toStdString();
    const QStringList listed = lines(QString::fromUtf8(differs.out));
    ASSERT_EQ(listed.size(), 1) << differs.out.data();
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("Text_short1"))) << listed[0].toStdString();
    EXPECT_TRUE(listed[0].endsWith(QStringLiteral(" -> Kitchen"))) << listed[0].toStdString();

    // A backup on demand, into the folder or into a file of the installer's choosing.
    const Outcome b = zatcfg({QStringLiteral("backup"), QStringLiteral("--port"), l.path});
    ASSERT_EQ(b.exitCode, 0) << b.err.toStdString();
    const QString kept = QString::fromUtf8(b.out).trimmed();
    EXPECT_EQ(QFileInfo(kept).absolutePath(), QDir(backups()).absolutePath());
    EXPECT_EQ(dump(kept), dump(path("site.php")));
    ASSERT_EQ(zatcfg({QStringLiteral("backup"), QStringLiteral("--port"), l.path,
                      QStringLiteral("-o"), path("mine.php")})
                  .exitCode,
              0);
    EXPECT_EQ(dump(path("mine.php")), dump(kept));
}

TEST_F(ZatcfgCommands, ADeviceThatStoresAByteWronglyFailsTheWriteAndNamesTheSetting) {
    Line& l = addDevice("ttyA", 500);
    // The device stores one byte of its image wrongly, so the check read after the write cannot
    // match.
    l.device->setCorruptByte(768);
    const QString file = factoryFile();

    const Outcome r = zatcfg({QStringLiteral("write"), QStringLiteral("--port"), l.path, file});
    // Exit 2, nothing on standard output, and exactly one line of error naming the setting that
    // holds another value.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("holds others"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Text_short1"))) << r.err.toStdString();

    // Without the check only the acknowledgement counts, and nothing is kept.
    const QStringList keptBefore = QDir(backups()).entryList(QDir::Files);
    const Outcome unchecked =
        zatcfg({QStringLiteral("write"), QStringLiteral("--port"), l.path,
                QStringLiteral("--no-verify"), QStringLiteral("--no-backup"), file});
    EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(unchecked.out).startsWith(QStringLiteral("acknowledged")));
    EXPECT_EQ(QDir(backups()).entryList(QDir::Files), keptBefore);
}

TEST_F(ZatcfgCommands, ABackupFolderThatCannotBeWrittenDoesNotStopTheWrite) {
    Line& l = addDevice("ttyA", 500);
    const QString file = factoryFile();
    // A plain file in place of the data folder, so the backup folder cannot be created.
    QFile blocker(path("blocker"));  // a file where the data folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", blocker.fileName().toLocal8Bit());

    const Outcome r = zatcfg({QStringLiteral("write"), QStringLiteral("--port"), l.path, file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(QStringLiteral("verified")));
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("warning: no backup of the device's settings was kept: "
                                      "cannot make the folder")))
        << r.err.toStdString();
    // In the shell's words, as every other line of the command.
    EXPECT_FALSE(r.err.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))))
        << r.err.toStdString();
    EXPECT_EQ(l.device->image().toHex().toUpper(), fileImage(file).toLatin1());
}

// Exit 2 because one port failed. Output is one line per port, prefixed with its path, then a
// summary; the refused port's image differs from the others.
TEST_F(ZatcfgCommands, WriteToFourPortsAtOnceReportsEachAndFailsForTheOneThatRefused) {
    std::vector<Line*> ports;
    for (const char* name : {"ttyA", "ttyB", "ttyC", "ttyD"}) ports.push_back(&addDevice(name));
    ports[2]->device->setWriteAnswer(sim::WriteAnswer::Refuse);
    const QString file = factoryFile();
    // Repeated and as a list.
    const Outcome r =
        zatcfg({QStringLiteral("write"), QStringLiteral("--port"), ports[0]->path,
                QStringLiteral("--port"),
                ports[1]->path + u',' + ports[2]->path + u',' + ports[3]->path, file});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    const QStringList l = lines(QString::fromUtf8(r.out));
    ASSERT_EQ(l.size(), 5) << r.out.toStdString();
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(l[qsizetype(i)].startsWith(ports[i]->path + QStringLiteral(": ")));
        EXPECT_EQ(l[qsizetype(i)].contains(QStringLiteral(": FAILED: the device refused")), i == 2)
            << l[qsizetype(i)].toStdString();
    }
    EXPECT_EQ(l[4], QStringLiteral("3 of 4 ports done, 1 failed"));
    for (std::size_t i : {0u, 1u, 3u})
        EXPECT_EQ(ports[i]->device->image().toHex().toUpper(), fileImage(file).toLatin1()) << i;
    EXPECT_NE(ports[2]->device->image(), ports[0]->device->image());
    // Together, not one after the other (four writes would take 32 s).
    EXPECT_LT(r.elapsedMs, 8000 + 4000);
}

TEST_F(ZatcfgCommands, CsdDialsThroughTheModemAndHangsUp) {
    // The third argument puts a modem in front of the device, so --csd dials through it.
    Line& l = addDevice("ttyA", 500, true);
    const Outcome r = zatcfg({QStringLiteral("status"), QStringLiteral("--port"), l.path,
                              QStringLiteral("--csd"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lines(QString::fromUtf8(r.out)).value(0), QStringLiteral("version=2i0.1"));
    const sim::SimLog& heard = l.modem->log();
    // heardAt gives -1 when a command never reached the modem, so EXPECT_GE(init, 0) catches a
    // missing ATZ.
    const qint64 init = heardAt(heard, QStringLiteral("command ATZ"));
    const qint64 dial = heardAt(heard, QStringLiteral("command ATD1"));
    const qint64 hangUp = heardAt(heard, QStringLiteral("command ATH"));
    EXPECT_GE(init, 0);
    EXPECT_GT(dial, init);
    EXPECT_GT(hangUp, dial);
    EXPECT_FALSE(l.modem->inCall());
}

TEST_F(ZatcfgCommands, SigtermMidWriteOverACallHangsUpAndSaysTheDeviceMayHoldPartOfIt) {
    Line& l = addDevice("ttyA", 300, true);
    const QString file = factoryFile();
    // A few blocks into the write: SIGTERM.
    l.device->log().setOnEntry([this, armed = true](const sim::LogEntry& e) mutable {
        if (armed && e.what.startsWith(QStringLiteral("write header"))) {
            armed = false;
            signalLater(1500, SIGTERM);
        }
    });
    const Outcome r =
        zatcfg({QStringLiteral("write"), QStringLiteral("--port"), l.path, QStringLiteral("--csd"),
                QStringLiteral("1"), QStringLiteral("--no-backup"), file});
    // A signal exit code is 128 plus the signal number.
    EXPECT_EQ(r.exitCode, 128 + SIGTERM);
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("interrupted (SIGTERM) during the write: the device may "
                                      "hold part of the new settings; write the file again; "
                                      "the call was hung up")))
        << r.err.toStdString();
    const qint64 header = heardAt(l.device->log(), QStringLiteral("write header"));
    ASSERT_GE(header, 0);
    // The hang-up must come after the write began, so it was caused by the signal and not by a
    // normal end.
    EXPECT_GT(heardAt(l.modem->log(), QStringLiteral("command ATH")), header);
    EXPECT_FALSE(l.modem->inCall());
    // Cut short: the device never took the whole image.
    EXPECT_TRUE(l.device->writes().empty());
}

TEST_F(ZatcfgCommands, CtrlCEndsAMonitorOverACallAfterHangingUp) {
    // A 100 ms status period keeps frames coming quickly once the call is up.
    Line& l = addDevice("ttyA", 100, true);
    // Watching once the call is up and the first frames are in.
    l.device->log().setOnEntry([this, armed = true](const sim::LogEntry& e) mutable {
        if (armed && e.what == QStringLiteral("line up")) {
            armed = false;
            signalLater(1000, SIGINT);
        }
    });
    // Guards against a monitor that ignores SIGINT and would run on forever.
    stopAfterAMinute(l);
    const Outcome r = zatcfg({QStringLiteral("monitor"), QStringLiteral("--port"), l.path,
                              QStringLiteral("--csd"), QStringLiteral("1")});
    // Ctrl+C ends a monitor with exit 0, unlike SIGTERM during a write.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.isEmpty());
    const qint64 dial = heardAt(l.modem->log(), QStringLiteral("command ATD1"));
    ASSERT_GE(dial, 0);
    EXPECT_GT(heardAt(l.modem->log(), QStringLiteral("command ATH")), dial);
    EXPECT_FALSE(l.modem->inCall());
}

TEST_F(ZatcfgCommands, AClosedOutputEndsAMonitorOverACallAfterHangingUp) {
    Line& l = addDevice("ttyA", 100, true);
    int pipeFds[2];
    // Non-blocking, so the reader's read returns at once when nothing is waiting instead of
    // blocking the simulated clock.
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK), 0);
    // The reader takes the first line and goes away.
    QByteArray taken;
    // Polls the pipe every 50 ms of simulated time. After the first newline it closes the read
    // end, so the monitor is left writing to a pipe with no reader.
    std::function<void()> reader = [&] {
        char buffer[4096];
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) taken.append(buffer, n);
        if (taken.contains('\n')) {
            ::close(pipeFds[0]);
            return;
        }
        clock.schedule(50, reader);
    };
    clock.schedule(50, reader);
    stopAfterAMinute(l);
    const Outcome r =
        zatcfg({QStringLiteral("monitor"), QStringLiteral("--json"), QStringLiteral("--port"),
                l.path, QStringLiteral("--csd"), QStringLiteral("1")},
               pipeFds[1]);
    ::close(pipeFds[1]);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // --json makes the first line taken a JSON object.
    EXPECT_TRUE(taken.startsWith("{")) << taken.toStdString();
    const qint64 dial = heardAt(l.modem->log(), QStringLiteral("command ATD1"));
    ASSERT_GE(dial, 0);
    EXPECT_GT(heardAt(l.modem->log(), QStringLiteral("command ATH")), dial);
    EXPECT_FALSE(l.modem->inCall());
}

// A device that vanishes in the middle of a write (its line lost): the command ends at once
// with one line naming the port and the step, instead of waiting out its time limit.
TEST_F(ZatcfgCommands, ADeviceThatVanishesEndsTheCommandAtOnce) {
    const QString file = factoryFile();
    // lossAfterMs counts from the moment the command opens the port; says is the step the error
    // must name.
    const struct {
        const char* what;
        const char* port;
        QStringList command;
        qint64 lossAfterMs;
        const char* says;
    } cases[] = {
        {"mid-write",
         "ttyA",
         {QStringLiteral("write"), QStringLiteral("--no-backup"), file},
         3500,
         "while writing the settings"},
        {"mid-backup-read-before-a-write",
         "ttyB",
         {QStringLiteral("write"), file},
         700,
         "while reading the settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case uses its own path, so the two lines in lines_ do not collide.
        Line& l = addDevice(c.port, 500);
        // A slow line: the read reply takes about 3 s.
        l.device->setPacing(32, 100);
        qint64 lostAt = -1;
        l.onOpen = [&](RigPort& port) {
            // Records the moment of loss in simulated time, to check that the command ended
            // promptly after it.
            lostAt = clock.nowMs() + c.lossAfterMs;
            // 3500 ms falls in the write after the read reply, while 700 ms falls in the slow
            // backup read before the write.
            port.loseLineLater(c.lossAfterMs);
        };
        const Outcome r = zatcfg(c.command + QStringList{QStringLiteral("--port"), l.path});
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("zatcfg: lost the line on %1 ").arg(l.path)))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        ASSERT_GE(lostAt, 0);
        // The command must end within 100 ms of the loss instead of waiting out its time limit.
        EXPECT_LT(clock.nowMs() - lostAt, 100);
    }
}

}  // namespace
}  // namespace zat::cli

namespace zat::cli {
namespace {

// A CSV line split back into its fields (quotes as a spreadsheet reads them).
QStringList csvFields(const QString& line) {
    // Parses one line. A quote switches quoting on, a doubled quote inside quotes gives one quote,
    // and commas split fields only outside quotes. For example, "say ""no""",x gives say "no" and
    // x; an empty line gives one empty field.
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    // The last field is always added, so a line ending in a comma yields a trailing empty field.
    fields << field;
    return fields;
}

// The rows of a CSV file whose fields hold no line breaks.
std::vector<QStringList> csvRows(const QString& path) {
    std::vector<QStringList> rows;
    // Splits on lines first, so a field with an embedded newline would break into two rows.
    for (const QString& l : lines(QString::fromUtf8(readBytes(path)))) rows.push_back(csvFields(l));
    return rows;
}

TEST_F(ZatcfgCommands, WriteIfDifferentLeavesADeviceThatHoldsTheFileAlone) {
    Line& l = addDevice("ttyA", 500);
    const QString file = factoryFile();
    // site.php differs from the factory file in one setting, and the device receives the factory
    // file first.
    ASSERT_EQ(zatcfg({QStringLiteral("set"), file, QStringLiteral("-o"), path("site.php"),
                      QStringLiteral("Text_short1=Kitchen")})
                  .exitCode,
              0);
    ASSERT_EQ(zatcfg({QStringLiteral("write"), QStringLiteral("--no-backup"),
                      QStringLiteral("--port"), l.path, file})
                  .exitCode,
              0);
    // Holds other settings: written, and the report counts the one setting that changed.
    const QString report = path("r.csv");
    const Outcome first = zatcfg({QStringLiteral("write"), QStringLiteral("--if-different"),
                                  QStringLiteral("--report"), report, QStringLiteral("--port"),
                                  l.path, path("site.php")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    // The first --if-different write finds a difference and writes, so the device now counts two
    // writes.
    ASSERT_EQ(l.device->writes().size(), 2u);
    // Now holds them: read once, not written, "same" in well under one write's time.
    const Outcome again = zatcfg({QStringLiteral("write"), QStringLiteral("--if-different"),
                                  QStringLiteral("--report"), report, QStringLiteral("--port"),
                                  l.path, path("site.php")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(again.out).startsWith(QStringLiteral("same: ")))
        << again.out.data();
    // The device already holds the file, so the second --if-different run only reads it and the
    // write count stays at two.
    EXPECT_EQ(l.device->writes().size(), 2u);
    EXPECT_LT(again.elapsedMs, 2000);
    // Without the option the same file is written again.
    ASSERT_EQ(zatcfg({QStringLiteral("write"), QStringLiteral("--no-backup"),
                      QStringLiteral("--port"), l.path, path("site.php")})
                  .exitCode,
              0);
    // The third write has no --report, so it adds no row to the report.
    EXPECT_EQ(l.device->writes().size(), 3u);

    const auto rows = csvRows(report);
    // Both --report runs name the same file, so rows accumulate: one header and two results.
    ASSERT_EQ(rows.size(), 3u) << readBytes(report).data();
    EXPECT_EQ(rows[0], reportColumns());
    // Looks up columns by name in reportColumns, so the checks do not depend on column order.
    const auto col = [](const char* name) { return reportColumns().indexOf(QLatin1String(name)); };
    EXPECT_EQ(rows[1][col("result")], QStringLiteral("ok"));
    EXPECT_EQ(rows[1][col("changed")], QStringLiteral("1"));
    EXPECT_EQ(rows[1][col("action")], QStringLiteral("write"));
    EXPECT_EQ(rows[1][col("port")], l.path);
    EXPECT_EQ(rows[1][col("firmware")], QStringLiteral("2i0.1"));
    EXPECT_TRUE(rows[1][col("backup")].endsWith(QStringLiteral("_before-write.php")))
        << rows[1][col("backup")].toStdString();
    EXPECT_TRUE(QFileInfo::exists(rows[1][col("backup")]));
    // The row for a real write takes at least the write's 8000 ms.
    EXPECT_GE(rows[1][col("duration_ms")].toLongLong(), 8000);
    EXPECT_EQ(rows[2][col("result")], QStringLiteral("same"));
    EXPECT_EQ(rows[2][col("changed")], QStringLiteral("0"));
    EXPECT_FALSE(QDateTime::fromString(rows[2][col("time")], Qt::ISODateWithMs).isNull());
}

TEST_F(ZatcfgCommands, SetTakesItsEditsFromAFile) {
    const QString file = factoryFile();
    QFile edits(path("edits.txt"));
    ASSERT_TRUE(edits.open(QIODevice::WriteOnly));
    // Covers a comment line, a blank line and surrounding spaces, all of which must be skipped or
    // trimmed.
    edits.write("# the kitchen line\n\n  Text_short1=Kitchen  \nText_short2=Hall\n");
    edits.close();
    const Outcome r =
        zatcfg({QStringLiteral("set"), file, QStringLiteral("--from"), path("edits.txt"),
                QStringLiteral("-o"), path("site.php"), QStringLiteral("Text_short2=Porch")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList d = dump(path("site.php"));
    EXPECT_TRUE(d.contains(QStringLiteral("Text_short1=Kitchen")));
    // The command line's edits come after the file's.
    EXPECT_TRUE(d.contains(QStringLiteral("Text_short2=Porch")));

    // A line that is no edit is named by file and line; nothing is saved.
    ASSERT_TRUE(edits.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edits.write("Text_short1=Kitchen\nNo_such_setting=1\n");
    edits.close();
    const Outcome bad = zatcfg({QStringLiteral("set"), file, QStringLiteral("--from"),
                                path("edits.txt"), QStringLiteral("-o"), path("bad.php")});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(path("edits.txt") + QStringLiteral(":2: ")))
        << bad.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("bad.php")));
}

// csvLine quotes fields that hold a comma, a quote or a newline, and doubles the quotes inside
// them. An empty field stays bare, and the line ends with a newline.
TEST(DeviceRecord, CsvQuotesWhatWouldSplitAField) {
    const QStringList fields = {QStringLiteral("plain"), QStringLiteral("a,b"),
                                QStringLiteral("say \"no\""), QStringLiteral("two\nlines"),
                                QString()};
    const QString line = csvLine(fields);
    EXPECT_EQ(line, QStringLiteral("plain,\"a,b\",\"say \"\"no\"\"\",\"two\nlines\",\n"));
}

TEST_F(ZatcfgCommands, JsonAndJsonLinesReportOneObjectPerPortWithItsResult) {
    Line& a = addDevice("ttyA", 500);
    Line& b = addDevice("ttyB", 500);
    b.device->setWriteAnswer(sim::WriteAnswer::Refuse);
    const QString file = factoryFile();
    const QString report = path("r.jsonl");
    const Outcome r =
        zatcfg({QStringLiteral("write"), QStringLiteral("--json"), QStringLiteral("--report"),
                report, QStringLiteral("--port"), a.path + u',' + b.path, file});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    const QStringList printed = lines(QString::fromUtf8(r.out));
    const QStringList written = lines(QString::fromUtf8(readBytes(report)));
    ASSERT_EQ(printed.size(), 2) << r.out.data();
    // The report file holds the same lines as standard output, with no header line.
    EXPECT_EQ(written, printed) << "no header in JSON lines";
    std::map<QString, QJsonObject> byPort;
    for (const QString& l : printed) {
        const QJsonObject o = QJsonDocument::fromJson(l.toUtf8()).object();
        byPort[o[QStringLiteral("port")].toString()] = o;
        // Every report column appears in every object, even when its value is empty.
        for (const QString& column : reportColumns())
            EXPECT_TRUE(o.contains(column)) << column.toStdString();
    }
    EXPECT_EQ(byPort[a.path][QStringLiteral("result")].toString(), QStringLiteral("ok"));
    EXPECT_EQ(byPort[b.path][QStringLiteral("result")].toString(), QStringLiteral("failed"));
    EXPECT_TRUE(
        byPort[b.path][QStringLiteral("reason")].toString().contains(QStringLiteral("refused")));
    EXPECT_TRUE(byPort[a.path][QStringLiteral("duration_ms")].isDouble());
    // A fake port under a temporary path has no stable name, so the value is JSON null.
    EXPECT_TRUE(byPort[a.path][QStringLiteral("stable_name")].isNull());

    // One port with --json: the object, not the usual line.
    const Outcome v = zatcfg({QStringLiteral("verify"), QStringLiteral("--json"),
                              QStringLiteral("--port"), a.path, file});
    EXPECT_EQ(v.exitCode, 0) << v.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(v.out).object();
    EXPECT_EQ(o[QStringLiteral("result")].toString(), QStringLiteral("same")) << v.out.data();
    EXPECT_EQ(o[QStringLiteral("action")].toString(), QStringLiteral("verify"));
    EXPECT_EQ(o[QStringLiteral("changed")].toInt(), 0);
}

TEST_F(ZatcfgCommands, APortThatCannotBeOpenedHasItsRowToo) {
    Line& l = addDevice("ttyA");
    // The port refuses its next open, so the command fails before it talks to the device.
    l.onOpen = [](RigPort& port) { port.failNextOpen(8002, QStringLiteral("port busy")); };
    const QString report = path("r.csv");
    const Outcome r = zatcfg({QStringLiteral("verify"), QStringLiteral("--report"), report,
                              QStringLiteral("--port"), l.path, factoryFile()});
    EXPECT_EQ(r.exitCode, 2);
    const auto rows = csvRows(report);
    // One header and one row: a port that never opened still gets a failed row whose reason
    // carries the open error.
    ASSERT_EQ(rows.size(), 2u) << readBytes(report).data();
    const auto col = [](const char* name) { return reportColumns().indexOf(QLatin1String(name)); };
    EXPECT_EQ(rows[1][col("result")], QStringLiteral("failed"));
    EXPECT_TRUE(rows[1][col("reason")].contains(QStringLiteral("port busy")))
        << rows[1][col("reason")].toStdString();
}

// identifyPort must pick the by-id link that resolves to the port it is given. The other link in
// the same folder, pointing at ttyUSB8, must not be chosen.
TEST(DeviceRecord, ThePortsStableNameIsTheByIdLinkThatPointsAtIt) {
    QTemporaryDir dir;
    const QString tty = dir.filePath(QStringLiteral("ttyUSB7"));
    QFile(tty).open(QIODevice::WriteOnly);
    QDir().mkpath(dir.filePath(QStringLiteral("by-id")));
    const QString stable = dir.filePath(QStringLiteral("by-id/usb-Maker_Cable_A10K3X-if00-port0"));
    // Another device's link in the same folder.
    QFile(dir.filePath(QStringLiteral("ttyUSB8"))).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("ttyUSB8")),
                            dir.filePath(QStringLiteral("by-id/usb-Other-port0"))));
    ASSERT_TRUE(QFile::link(tty, stable));
    SerialPortFacts facts;
    facts.systemLocation = tty;
    facts.serialNumber = QStringLiteral("A10K3X");
    facts.vendorId = 0x403;
    facts.productId = 0x6001;
    const DeviceIdentity id = identifyPort(tty, {facts}, dir.filePath(QStringLiteral("by-id")));
    EXPECT_EQ(id.stableName, stable);
    EXPECT_EQ(id.adapterSerial, QStringLiteral("A10K3X"));
    // The vendor and product ids appear as four hex digits each, joined by a colon.
    EXPECT_EQ(id.usbId, QStringLiteral("0403:6001"));
    // Named by its link: the same device.
    EXPECT_EQ(identifyPort(stable, {facts}, dir.filePath(QStringLiteral("by-id"))).adapterSerial,
              QStringLiteral("A10K3X"));
}

}  // namespace
}  // namespace zat::cli

namespace zat::cli {
namespace {

// Fixture for the line command: ports whose device files appear and disappear on the simulated
// clock.
class ZatcfgLine : public ZatcfgCommands {
  protected:
    // A device whose port file appears after appearMs of simulated time (0: there from the
    // start) and disappears after goneMs (never when negative).
    Line& plugIn(const char* name, qint64 appearMs, qint64 goneMs = -1) {
        Line& l = addDevice(name, 500);
        // addDevice creates the file, so it is removed here and comes back only at appearMs.
        QFile::remove(l.path);
        const QString p = l.path;
        // Creating the empty file is what makes the port appear to a watcher polling for tty*
        // files.
        auto appear = [p] {
            QFile f(p);
            f.open(QIODevice::WriteOnly);
        };
        if (appearMs == 0)
            appear();
        else
            clock.schedule(appearMs, appear);
        if (goneMs >= 0) clock.schedule(goneMs, [p] { QFile::remove(p); });
        return l;
    }
    // Watches tty* in the temporary folder, polls every 200 ms, writes a CSV report and stops
    // after count devices.
    QStringList lineArgs(const QString& file, int count) {
        return {QStringLiteral("line"),      file,
                QStringLiteral("--watch"),   path("tty*"),
                QStringLiteral("--report"),  path("r.csv"),
                QStringLiteral("--count"),   QString::number(count),
                QStringLiteral("--poll-ms"), QStringLiteral("200")};
    }
};

TEST_F(ZatcfgLine, TakesEachDeviceAsItAppearsWritesOnlyWhatDiffersAndRecordsEach) {
    const QString file = factoryFile();
    Line& early = plugIn("ttyA", 0);  // there before the line starts; stays plugged in
    Line& later = plugIn("ttyB", 1000);
    Line& holding = plugIn("ttyC", 1500);
    // C starts with the file's image, so the line command only reads it; D refuses the write.
    holding.device->setImage(QByteArray::fromHex(fileImage(file).toLatin1()));
    Line& refusing = plugIn("ttyD", 1500);
    refusing.device->setWriteAnswer(sim::WriteAnswer::Refuse);

    const Outcome r = zatcfg(lineArgs(file, 4));
    EXPECT_EQ(r.exitCode, 2) << "one device failed; " << r.err.toStdString();
    const QStringList out = lines(QString::fromUtf8(r.out));
    // Four device lines and one summary line.
    ASSERT_EQ(out.size(), 5) << r.out.data();
    EXPECT_EQ(out.last(), QStringLiteral("4 devices done, 1 failed"));
    // The one that holds the file is done first: it is only read.
    EXPECT_TRUE(out[0].startsWith(holding.path + QStringLiteral(": same: ")))
        << out[0].toStdString();
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const QString& l) {
        return l.startsWith(refusing.path + QStringLiteral(": FAILED: "));
    })) << r.out.data();
    for (Line* l : {&early, &later}) {
        EXPECT_EQ(l->device->writes().size(), 1u) << "taken once while plugged in";
        EXPECT_EQ(l->device->image().toHex().toUpper(), fileImage(file).toLatin1());
    }
    EXPECT_TRUE(holding.device->writes().empty());
    // Side by side: B starts at 1 s and ends with its write; D and C do not wait for it.
    EXPECT_LT(r.elapsedMs, 1500 + 500 + 8300 + 1500);

    const auto rows = csvRows(path("r.csv"));
    // One header and four rows; byPort finds each row by its port path.
    ASSERT_EQ(rows.size(), 5u);
    const auto col = [](const char* name) { return reportColumns().indexOf(QLatin1String(name)); };
    std::map<QString, QStringList> byPort;
    for (std::size_t i = 1; i < rows.size(); ++i) byPort[rows[i][col("port")]] = rows[i];
    EXPECT_EQ(byPort[early.path][col("result")], QStringLiteral("ok"));
    EXPECT_EQ(byPort[later.path][col("result")], QStringLiteral("ok"));
    EXPECT_EQ(byPort[holding.path][col("result")], QStringLiteral("same"));
    EXPECT_EQ(byPort[refusing.path][col("result")], QStringLiteral("failed"));
    EXPECT_TRUE(byPort[refusing.path][col("reason")].contains(QStringLiteral("refused")));
    EXPECT_EQ(byPort[later.path][col("action")], QStringLiteral("line"));
    // Every backup names its port.
    for (const QString& b : backupFiles("before-write"))
        EXPECT_TRUE(b.contains(QStringLiteral("_ttyA_")) || b.contains(QStringLiteral("_ttyB_")) ||
                    b.contains(QStringLiteral("_ttyC_")) || b.contains(QStringLiteral("_ttyD_")))
            << b.toStdString();
    // Four backups for four devices, so C gets one even though nothing is written to it.
    EXPECT_EQ(backupFiles("before-write").size(), 4);
}

TEST_F(ZatcfgLine, APathIsTakenAgainOnlyAfterItDisappeared) {
    const QString file = factoryFile();
    // Unplugged after its write, another device plugged in at the same path.
    Line& l = plugIn("ttyA", 0, 12000);
    clock.schedule(13000, [&] {
        // The device reached through the recreated file starts from an all-zero image, so the
        // second pass must write again.
        l.device->setImage(QByteArray(1024, '\0'));
        QFile f(l.path);
        f.open(QIODevice::WriteOnly);
    });
    // Done with it long before it is unplugged: its backup read and the read-back only.
    clock.schedule(11900, [&] { EXPECT_EQ(l.device->readRequests(), 2); });
    const Outcome r = zatcfg(lineArgs(file, 2));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(l.device->writes().size(), 2u) << r.out.data();
    // The command needs both devices and the second appears only at 13000, so it cannot end
    // earlier.
    EXPECT_GE(r.elapsedMs, 13000);
}

TEST_F(ZatcfgLine, CtrlCEndsAfterTheDevicesInProgressAndTakesNoMore) {
    const QString file = factoryFile();
    Line& a = plugIn("ttyA", 0);
    Line& b = plugIn("ttyB", 4000);
    // Ctrl+C comes at 2000, during A's write, before B's file appears at 4000.
    signalLater(2000, SIGINT);
    const Outcome r = zatcfg(lineArgs(file, 5));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(a.device->writes().size(), 1u) << "the write under way was finished";
    EXPECT_EQ(a.device->image().toHex().toUpper(), fileImage(file).toLatin1());
    EXPECT_TRUE(b.device->writes().empty()) << "no device taken after Ctrl+C";
    // The summary counts only the device that was finished.
    EXPECT_EQ(lines(QString::fromUtf8(r.out)).last(), QStringLiteral("1 devices done, 0 failed"));
}

TEST_F(ZatcfgLine, RefusesACallAPortAndAWildFolder) {
    const QString file = factoryFile();
    // Each option is rejected with exit 2 and an error: a CSD number, a fixed --port, or a watch
    // pattern with a wildcard in its folder part.
    for (const QStringList& extra :
         {QStringList{QStringLiteral("--csd"), QStringLiteral("+70000000000")},
          QStringList{QStringLiteral("--port"), path("ttyA")},
          QStringList{QStringLiteral("--watch"), path("*/ttyUSB0")}}) {
        const Outcome r = zatcfg(lineArgs(file, 1) + extra);
        EXPECT_EQ(r.exitCode, 2) << extra.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
}

}  // namespace
}  // namespace zat::cli
