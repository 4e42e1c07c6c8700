/*
 * Runs the zatcfg binary as a separate process against simulated devices on pseudo-terminals and
 * checks its exit codes, standard output, standard error, saved files and backups. Each test
 * starts one or more Simulator objects, passes their tty path to zatcfg, and reads back what
 * zatcfg printed or saved, often by calling zatcfg dump on the files it wrote. The ZatcfgDevice
 * fixture owns a temporary directory that holds each test's files, and its environment() points
 * XDG_DATA_HOME into that directory so the backups stay inside it. Tests that need signals or a
 * live stream start zatcfg through QProcess directly rather than through runProcess.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>

#include "device_image.h"
#include "gprs_file_format.h"
#include "sim_process.h"

// zatcfg's device commands as processes against the simulator program on a
// pseudo-terminal: what an installer's script sees.

namespace zat::cli {
namespace {

using test::readBytes;
using test::Simulator;
using Outcome = test::ProcessOutcome;

// Splits output into lines and drops the empty piece left after a final newline, so "a\nb\n" gives
// two lines, not three; an empty output gives an empty list.
QStringList lines(const QByteArray& text) {
    QStringList l = QString::fromUtf8(text).split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

// Each test gets a fresh QTemporaryDir, so backups and output files from one test never appear in
// another.
class ZatcfgDevice : public ::testing::Test {
  protected:
    // The backups go into the test's folder: $XDG_DATA_HOME/zat-tools/backups.
    QProcessEnvironment environment() const {
        // Starts from the real environment so PATH and the rest still reach zatcfg; only the data
        // folder is moved.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        return env;
    }
    Outcome zatcfg(const QStringList& args) { return zatcfg(args, environment()); }
    Outcome zatcfg(const QStringList& args, const QProcessEnvironment& env) {
        // The binary path is joined at compile time from the build directory macro, and the
        // working directory is the test's own folder, so relative output paths land there.
        return test::runProcess(QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"), args,
                                dir.path(), env);
    }
    QString backups() const { return path("data/zat-tools/backups"); }
    // The backup files whose names end in _REASON.php, oldest first.
    QStringList backupFiles(const char* reason) const {
        QStringList paths;
        const QDir folder(backups());
        // The name filter keeps only one reason's backups, and QDir::Name sorts by file name,
        // which gives the oldest first because the names begin with the date and time.
        for (const QString& name : folder.entryList(
                 {QStringLiteral("*_%1.php").arg(QLatin1String(reason))}, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }

    QStringList dump(const QString& file) {
        // EXPECT rather than ASSERT, so a failed dump still returns its (possibly empty) lines and
        // the caller's own checks report what differs.
        const Outcome r = zatcfg({QStringLiteral("dump"), file});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return lines(r.out);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

// Reads a simulated device and checks that the result matches what the device holds, is not just
// the factory file, and leaves one backup.
TEST_F(ZatcfgDevice, ReadWritesTheSimulatorsSettingsAsAConfigurationFile) {
    // A 250 ms status period keeps the wait for the first frame short.
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("250")});
    // An empty tty means the simulator did not come up; every later step would fail for that
    // reason alone.
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("read"), QStringLiteral("--port"), sim.tty()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    {
        QFile f(path("read.php"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The read printed the configuration to standard output because no -o was given; it is
        // saved here so dump can parse it.
        f.write(r.out);
    }
    // What the device holds, as a configuration file of its own.
    const QString image = QString::fromLatin1(sim::defaultDeviceImage().toHex().toUpper());
    {
        QFile f(path("expected.php"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Builds the reference file from the simulator's default image as uppercase hex digits,
        // with the version string the simulator announces.
        f.write(files::gprsFileBytes(image, QStringLiteral("2i0.1"), QDateTime::currentDateTime()));
    }
    // A factory file serves as the negative reference: a read that returned defaults would dump
    // the same as this.
    ASSERT_EQ(
        zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), path("factory.php")}).exitCode, 0);

    const QStringList got = dump(path("read.php"));
    ASSERT_FALSE(got.isEmpty());
    // Compared through dump rather than byte for byte, since the two files were written at
    // different times.
    EXPECT_EQ(got, dump(path("expected.php")));
    // The version the device announced is what the file records.
    EXPECT_EQ(got.last(), QStringLiteral("Label_version=2i0.1"));
    // Not the factory configuration left in place by a read that did nothing.
    EXPECT_NE(got, dump(path("factory.php")));
    // A copy of what was read is kept, named by date, time and version.
    const QStringList kept = backupFiles("read");
    // Exactly one: the read kept a single backup and nothing else in the fresh data folder has the
    // _read reason.
    ASSERT_EQ(kept.size(), 1);
    // ...and the port it came through.
    EXPECT_TRUE(QFileInfo(kept[0]).fileName().contains(QStringLiteral("_2i0.1_pts_")));
    EXPECT_TRUE(QFileInfo(kept[0]).fileName().endsWith(QStringLiteral("_read.php")));
    // The backup holds the same settings as the printed configuration.
    EXPECT_EQ(dump(kept[0]), got);
}

// Names the port by a COM label resolved through the ZAT_COMn environment variable, trying both
// the --port=VALUE and the --port VALUE forms.
TEST_F(ZatcfgDevice, StatusAndClockThroughAComItemOfThePortMap) {
    // The simulator announces a firmware version other than 2i0.1, which is what triggers the
    // warning checked below.
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("250"),
                   QStringLiteral("--version-text"), QStringLiteral("2h5.0")});
    ASSERT_FALSE(sim.tty().isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Maps COM3 to the simulator's tty for this process only; the fixture's environment() is not
    // used here.
    env.insert(QStringLiteral("ZAT_COM3"), sim.tty());

    const Outcome status = zatcfg({QStringLiteral("status"), QStringLiteral("--port=COM3")}, env);
    ASSERT_EQ(status.exitCode, 0) << status.err.toStdString();
    const QStringList l = lines(status.out);
    // Sixteen key=value lines: the version first, then the inputs, with the supply voltage at
    // index 14.
    ASSERT_EQ(l.size(), 16);
    EXPECT_EQ(l[0], QStringLiteral("version=2h5.0"));
    EXPECT_EQ(l[1], QStringLiteral("input1=normal"));
    EXPECT_EQ(l[14], QStringLiteral("supply=13.8"));
    // A device with other firmware still answers, with a warning for the installer.
    EXPECT_TRUE(status.err.contains(QStringLiteral("warning: the device's firmware is 2h5.0")))
        << status.err.toStdString();

    // Taken before the clock command so the device time can be compared with the moment the
    // command started.
    const QDateTime before = QDateTime::currentDateTime();
    const Outcome clock =
        zatcfg({QStringLiteral("clock"), QStringLiteral("--port"), QStringLiteral("COM3")}, env);
    ASSERT_EQ(clock.exitCode, 0) << clock.err.toStdString();
    const QString text = QString::fromUtf8(clock.out).trimmed();
    ASSERT_TRUE(text.startsWith(QStringLiteral("clock="))) << text.toStdString();
    // The device now keeps this computer's time (two-digit year).
    const QDateTime device =
        QDateTime::fromString(text.mid(6), QStringLiteral("yy/MM/dd,HH:mm:ss")).addYears(100);
    ASSERT_TRUE(device.isValid()) << text.toStdString();
    // Thirty seconds of slack covers the command's run time and a loaded machine.
    EXPECT_LE(std::abs(before.secsTo(device)), 30);
}

// A simulator that never sends a frame must make zatcfg give up after the --timeout given, here 1
// s, and exit with status 2.
TEST_F(ZatcfgDevice, ASilentDeviceEndsTheCommandAtItsTimeLimit) {
    Simulator sim({QStringLiteral("--silent")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("status"), QStringLiteral("--port"), sim.tty(),
                              QStringLiteral("--timeout"), QStringLiteral("1")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    // The whole of standard error is one line naming the limit and the port.
    EXPECT_EQ(r.err, QStringLiteral("zatcfg: no answer from the device within 1 s: no status "
                                    "frame came on %1\n")
                         .arg(sim.tty()));
    // At least the full second: the command did not give up early.
    EXPECT_GE(r.elapsedMs, 1000);
    // Well before the default limit of 30 s, with room for a loaded machine.
    EXPECT_LT(r.elapsedMs, 5000);
}

// The read must start on the first status frame rather than wait for a later one.
TEST_F(ZatcfgDevice, ReadAnswersTheFirstFrameAndEndsAtTheReply) {
    // The simulator's first frame comes one period after its start; a read then takes
    // milliseconds. Waiting for a 2 s tick would add 2 to 4 s. The limit is loose (a loaded
    // machine); the write's timing is checked on the simulated clock (zatcfg_commands_test).
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("1000")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome read = zatcfg({QStringLiteral("read"), QStringLiteral("--port"), sim.tty(),
                                 QStringLiteral("-o"), path("read.php")});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    // One period until the first frame plus 1.5 s for the exchange and a slow machine.
    EXPECT_LT(read.elapsedMs, 1000 + 1500);
}

// Two ports in one comma-separated --port value: the answering one is saved, the silent one fails,
// and the exit status is 2 because one failed.
TEST_F(ZatcfgDevice, ReadOfSeveralPortsSavesOneFilePerPort) {
    Simulator a({QStringLiteral("--status-ms"), QStringLiteral("250")});
    Simulator b({QStringLiteral("--status-ms"), QStringLiteral("250"), QStringLiteral("--silent")});
    ASSERT_FALSE(a.tty().isEmpty());
    ASSERT_FALSE(b.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("read"), QStringLiteral("--port"),
                              a.tty() + u',' + b.tty(), QStringLiteral("--timeout"),
                              QStringLiteral("1"), QStringLiteral("-o"), path("out")});
    EXPECT_EQ(r.exitCode, 2);
    const QStringList l = lines(r.out);
    // Three lines of output for the two ports.
    ASSERT_EQ(l.size(), 3) << r.out.toStdString();
    // Named after the port's path (a link outside /dev here).
    const QString fileA = QDir(path("out")).filePath(QString(a.tty()).replace(u'/', u'_') + ".php");
    EXPECT_EQ(l[0], QStringLiteral("%1: ok: read, saved to %2").arg(a.tty(), fileA));
    // Only the start of the failure line is fixed; the rest may name the time limit.
    EXPECT_TRUE(l[1].startsWith(b.tty() + QStringLiteral(": FAILED: no answer from the device")));
    // The saved file parses as a configuration.
    EXPECT_FALSE(dump(fileA).isEmpty());
}

// The monitor prints one full line, then a line only for each frame that changed, so a zone
// tripping and clearing gives exactly three lines.
TEST_F(ZatcfgDevice, MonitorShowsTheZoneTheSimulatorTrips) {
    // Input 3 goes into alarm 1 s after the simulator starts, and back 0.3 s later.
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("100"),
                   QStringLiteral("--inputs-at"), QStringLiteral("1000:0x04,1300:0")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("monitor"), QStringLiteral("--port"), sim.tty(),
                              QStringLiteral("--count"), QStringLiteral("20")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList l = lines(r.out);
    ASSERT_EQ(l.size(), 3) << r.out.toStdString();
    // The first line: everything, with a timestamp; then only what changed.
    EXPECT_TRUE(QDateTime::fromString(l[0].section(u' ', 0, 0), Qt::ISODateWithMs).isValid());
    EXPECT_TRUE(l[0].contains(QStringLiteral(" version=2i0.1 input1=normal ")));
    // section(u' ', 1) drops the timestamp and keeps the rest of the line, which must hold only
    // the changed input.
    EXPECT_EQ(l[1].section(u' ', 1), QStringLiteral("input3=alarm"));
    EXPECT_EQ(l[2].section(u' ', 1), QStringLiteral("input3=normal"));

    // With --json each frame is one JSON object per line; two frames give two lines.
    const Outcome json =
        zatcfg({QStringLiteral("monitor"), QStringLiteral("--port"), sim.tty(),
                QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--json")});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QStringList objects = lines(json.out);
    ASSERT_EQ(objects.size(), 2);
    for (const QString& o : objects) {
        const QJsonObject frame = QJsonDocument::fromJson(o.toUtf8()).object();
        EXPECT_DOUBLE_EQ(frame.value(QStringLiteral("supply")).toDouble(), 13.8);
        // Defaulting toBool to true makes a missing input1 key fail the check, not pass it.
        EXPECT_FALSE(frame.value(QStringLiteral("input1")).toBool(true));
        // Each object also carries the port it came from.
        EXPECT_EQ(frame.value(QStringLiteral("port")).toString(), sim.tty());
    }
}

// The zone here trips when the simulator receives SIGUSR1, not on a schedule.
TEST_F(ZatcfgDevice, MonitorShowsAZoneTrippedBySignal) {
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("100")});
    ASSERT_FALSE(sim.tty().isEmpty());
    // Started through QProcess rather than runProcess so the test can act while the monitor runs.
    QProcess monitor;
    monitor.start(QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"),
                  {QStringLiteral("monitor"), QStringLiteral("--port"), sim.tty(),
                   QStringLiteral("--count"), QStringLiteral("12")});
    // If the process fails to start within 5 s, the later waits and the signal would be
    // meaningless.
    ASSERT_TRUE(monitor.waitForStarted(5000));
    // The first line (everything) shows the monitor is watching; then the zone trips.
    ASSERT_TRUE(monitor.waitForReadyRead(5000));
    // Sent to the simulator process, not to zatcfg.
    sim.signal(SIGUSR1);
    // Twelve frames at 100 ms end the monitor by count; the 30 s limit only guards against a hang.
    ASSERT_TRUE(monitor.waitForFinished(30000));
    EXPECT_EQ(monitor.exitCode(), 0);
    const QStringList l = lines(monitor.readAll());
    // Exactly two lines: the full first line and the single change to input1.
    ASSERT_EQ(l.size(), 2) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l[0].contains(QStringLiteral(" input1=normal ")));
    EXPECT_EQ(l[1].section(u' ', 1), QStringLiteral("input1=alarm"));
}

// The program's own handling of a real Ctrl+C; the hang-up of a call it makes first is
// checked on the simulated clock (zatcfg_commands_test).
TEST_F(ZatcfgDevice, CtrlCEndsAMonitorWithExitStatusZero) {
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("100")});
    ASSERT_FALSE(sim.tty().isEmpty());
    QProcess monitor;
    monitor.start(QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"),
                  {QStringLiteral("monitor"), QStringLiteral("--port"), sim.tty()});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    // Watching once the first line is out.
    ASSERT_TRUE(monitor.waitForReadyRead(5000));
    ::kill(pid_t(monitor.processId()), SIGINT);
    // A normal exit with code 0, not death by the signal, shows the program handled the interrupt
    // itself.
    ASSERT_TRUE(monitor.waitForFinished(5000));
    EXPECT_EQ(monitor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(monitor.exitCode(), 0) << monitor.readAllStandardError().toStdString();
}

// A -o ending in a slash makes a directory even for one port, and several ports refuse an -o that
// names a file, whether or not that file exists.
TEST_F(ZatcfgDevice, BenchFilesGoIntoADirectoryForOnePortAsForSeveralAndNameThePort) {
    Simulator a({QStringLiteral("--status-ms"), QStringLiteral("250")});
    ASSERT_FALSE(a.tty().isEmpty());
    // The simulator's link leads to a pseudo-terminal: the backups name its device.
    const QString pts = QFileInfo(a.tty()).canonicalFilePath().mid(5).replace(u'/', u'_');
    ASSERT_TRUE(pts.startsWith(QStringLiteral("pts_"))) << pts.toStdString();

    const Outcome one = zatcfg({QStringLiteral("read"), QStringLiteral("--port"), a.tty(),
                                QStringLiteral("-o"), path("bench") + u'/'});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    const QString file =
        QDir(path("bench")).filePath(QString(a.tty()).replace(u'/', u'_') + ".php");
    // With one port the line carries no port prefix, unlike the several-ports form.
    EXPECT_EQ(lines(one.out), QStringList{QStringLiteral("read, saved to ") + file});
    EXPECT_FALSE(dump(file).isEmpty());
    const QStringList kept = backupFiles("read");
    ASSERT_EQ(kept.size(), 1);
    // The backup name ends with the version, the pts device name and the reason.
    EXPECT_TRUE(QFileInfo(kept[0]).fileName().endsWith(QStringLiteral("_2i0.1_") + pts +
                                                       QStringLiteral("_read.php")))
        << kept[0].toStdString();
    // The second CRLF-separated line of the backup ends with the port, so a backup can be traced
    // to its device from its content as well as its name.
    EXPECT_TRUE(QString::fromLatin1(readBytes(kept[0]))
                    .section(QStringLiteral("\r\n"), 1, 1)
                    .endsWith(QStringLiteral(", port ") + pts));

    // Several ports never turn a file into a directory.
    Simulator b({QStringLiteral("--status-ms"), QStringLiteral("250")});
    ASSERT_FALSE(b.tty().isEmpty());
    // An existing file, so the test can check that a refused command leaves it untouched.
    ASSERT_EQ(zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), path("site.php")}).exitCode,
              0);
    const QByteArray site = readBytes(path("site.php"));
    // One existing file and one name that does not exist yet; both must be refused.
    for (const char* name : {"site.php", "new.php"}) {
        const Outcome many = zatcfg({QStringLiteral("read"), QStringLiteral("--port"),
                                     a.tty() + u',' + b.tty(), QStringLiteral("-o"), path(name)});
        EXPECT_EQ(many.exitCode, 2) << name;
        EXPECT_TRUE(many.err.contains(QStringLiteral("saves one file per port into a directory")))
            << many.err.toStdString();
    }
    // The existing file is byte for byte what it was.
    EXPECT_EQ(readBytes(path("site.php")), site);
    // The refused command created nothing under the new name.
    EXPECT_FALSE(QFileInfo::exists(path("new.php")));
}

// Output that cannot be written, to a trace or to standard output, ends the command with status 2
// and a readable message instead of a silent loss.
TEST_F(ZatcfgDevice, ATraceOrAnOutputThatCannotBeWrittenFailsTheCommand) {
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("250")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const QString fifo = path("fifo");
    // A FIFO with no reader; opening it for writing would block, which is why zatcfg must refuse
    // it up front.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString trace;
        const char* says;
    } traces[] = {
        {QStringLiteral("/dev/full"), "cannot write /dev/full: no space left on the disk"},
        {fifo, "it is a pipe nobody reads from"},  // refused before the port is touched
    };
    for (const auto& t : traces) {
        const Outcome r = zatcfg({QStringLiteral("status"), QStringLiteral("--port"), sim.tty(),
                                  QStringLiteral("--trace"), t.trace});
        EXPECT_EQ(r.exitCode, 2) << t.says;
        EXPECT_TRUE(r.err.contains(QLatin1String(t.says))) << r.err.toStdString();
        // Under 3 s shows that neither case waited on a blocked FIFO or the device's time limit.
        EXPECT_LT(r.elapsedMs, 3000);
    }

    // Standard output on a full device.
    QProcess p;
    p.setProcessEnvironment(environment());
    p.setWorkingDirectory(dir.path());
    // Standard output itself goes to /dev/full, so the JSON status cannot be written.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(
        QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"),
        {QStringLiteral("status"), QStringLiteral("--json"), QStringLiteral("--port"), sim.tty()});
    // 20 s only guards against a hang; the process is not expected to take that long.
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 2);
    // The whole standard error is that one line.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()),
              QStringLiteral("zatcfg: cannot write to standard output: no space left on the "
                             "disk\n"));
}

// Waits (really) until the file holds `text`; false after limitMs.
bool waitForText(const QString& file, const QByteArray& text, int limitMs) {
    // Polls the file every 50 ms on the real clock rather than blocking on it.
    QElapsedTimer t;
    t.start();
    // The file is read whole on each pass, so the text may appear anywhere in it.
    while (!readBytes(file).contains(text)) {
        if (t.elapsed() > limitMs) return false;
        QThread::msleep(50);
    }
    return true;
}

// A real SIGTERM in the middle of a write: exit status 128 + 15 and the line that says what
// the device may hold. Over a call (hung up first) on the simulated clock: zatcfg_commands_test.
TEST_F(ZatcfgDevice, SigtermMidWriteEndsWithItsStatusAndSaysTheDeviceMayHoldPartOfIt) {
    // The simulator's log shows how far the write got, which lets the test time the signal.
    const QString log = path("sim.log");
    Simulator sim(
        {QStringLiteral("--status-ms"), QStringLiteral("100"), QStringLiteral("--log"), log});
    ASSERT_FALSE(sim.tty().isEmpty());
    // The factory file is the configuration to write.
    ASSERT_EQ(
        zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), path("factory.php")}).exitCode, 0);
    QProcess write;
    // --no-backup skips the read before the write, so the log's first write step comes soon after
    // start.
    write.setProcessEnvironment(environment());
    write.start(QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"),
                {QStringLiteral("write"), QStringLiteral("--port"), sim.tty(),
                 QStringLiteral("--no-backup"), path("factory.php")});
    ASSERT_TRUE(write.waitForStarted(5000));
    // A block or two into the write.
    ASSERT_TRUE(waitForText(log, "write header", 5000)) << readBytes(log).toStdString();
    // 700 ms of real time to get a block or two into the write before the signal.
    QThread::msleep(700);
    ::kill(pid_t(write.processId()), SIGTERM);
    ASSERT_TRUE(write.waitForFinished(5000));
    EXPECT_EQ(write.exitStatus(), QProcess::NormalExit);
    // 128 + 15: the program exits by itself with the code a shell gives for SIGTERM, rather than
    // dying by the signal.
    EXPECT_EQ(write.exitCode(), 128 + SIGTERM);
    const QString err = QString::fromUtf8(write.readAllStandardError());
    EXPECT_EQ(err, QStringLiteral("zatcfg: interrupted (SIGTERM) during the write: the device may "
                                  "hold part of the new settings; write the file again\n"))
        << err.toStdString();
    // The simulator never logged the body, so the signal did land in the middle of the write.
    EXPECT_FALSE(readBytes(log).contains("write body")) << readBytes(log).toStdString();
}

// A real pipe whose reader goes away ends a monitor that would otherwise watch for ever.
// Over a call (hung up first) on the simulated clock: zatcfg_commands_test.
TEST_F(ZatcfgDevice, AClosedOutputEndsAMonitor) {
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("100")});
    // The script passes the binary and the tty as $0 and $1, so the paths are never pasted into
    // the shell text.
    ASSERT_FALSE(sim.tty().isEmpty());
    // The reader takes the first line and goes away.
    const Outcome r = test::runProcess(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("\"$0\" monitor --json --port \"$1\" | head -1"),
         QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"), sim.tty()},
        dir.path(), environment());
    // The shell reports the pipeline's last command, head, so the 5 s limit below is what shows
    // zatcfg itself ended.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The one line head passed on is a JSON object.
    EXPECT_TRUE(r.out.startsWith("{")) << r.out.toStdString();
    EXPECT_EQ(r.out.count('\n'), 1) << r.out.toStdString();
    EXPECT_LT(r.elapsedMs, 5000);
}

// A --trace file records the port's settings, the bytes received and sent with their direction,
// and a printable column between bars.
TEST_F(ZatcfgDevice, TraceRecordsBothDirectionsWithTimes) {
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("250")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r =
        zatcfg({QStringLiteral("status"), QStringLiteral("--json"), QStringLiteral("--port"),
                sim.tty(), QStringLiteral("--trace"), path("line.trace")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("version")).toString(),
              QStringLiteral("2i0.1"));
    // Split on newlines so each record can be searched on its own.
    const QStringList trace = QString::fromUtf8(readBytes(path("line.trace"))).split(u'\n');
    // True when any trace line contains the given text; the order of the records is not checked.
    auto has = [&](const QString& what) {
        return std::any_of(trace.begin(), trace.end(),
                           [&](const QString& line) { return line.contains(what); });
    };
    // The open record gives the port settings as baud, parity, data bits and stop bits.
    EXPECT_TRUE(has(sim.tty() + QStringLiteral(" == opened 115200,n,8,1")));
    // Incoming bytes are marked "<-" and written as uppercase hex pairs.
    EXPECT_TRUE(has(sim.tty() + QStringLiteral(" <- 4C 49 07 55 32 69 30 2E 31 ")));
    // The printable column shows bytes outside printable ASCII as dots.
    EXPECT_TRUE(has(QStringLiteral("|LI.U2i0.1")));
    // Outgoing bytes are marked "->", with their printable column between bars.
    EXPECT_TRUE(has(sim.tty() + QStringLiteral(" -> 01 01 04 08 0A 0C |......|")));
}

// One command line that zatcfg must refuse, paired with a fragment of the message it should print.
struct BadLine {
    QStringList args;
    const char* says;
};

// Each bad command line ends with status 2 and exactly one line on standard error that starts with
// the program name.
TEST_F(ZatcfgDevice, CommandLinesThatCannotWorkEndWithOneLine) {
    // Inside the fresh temporary directory, so the path cannot exist.
    const QString missing = path("no-such-tty");
    const std::vector<BadLine> cases = {
        {{QStringLiteral("status")}, "missing --port DEV"},
        {{QStringLiteral("status"), QStringLiteral("--port"), missing}, "no such device: "},
        {{QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("COM17")},
         "there is no port COM17"},
        {{QStringLiteral("clock"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
          QStringLiteral("--flow"), QStringLiteral("both")},
         "--flow takes None"},
        {{QStringLiteral("clock"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
          QStringLiteral("--settings"), QStringLiteral("fast")},
         "--settings \"fast\" is not"},
        {{QStringLiteral("status"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
          QStringLiteral("--timeout"), QStringLiteral("0")},
         "--timeout takes a number of seconds"},
        {{QStringLiteral("status"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
          QStringLiteral("--verbose")},
         "unknown option \"--verbose\""},
        {{QStringLiteral("write"), QStringLiteral("--port"), QStringLiteral("/dev/null")},
         "missing FILE"},
        {{QStringLiteral("sms"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
          QStringLiteral("hello")},
         "missing --to NUMBER"},
        {{QStringLiteral("sms"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
          QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--csd"), QStringLiteral("2"),
          QStringLiteral("hello")},
         "leave out --csd"},
        // Text the modem would take as commands is refused before the port is opened.
        {{QStringLiteral("sms"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
          QStringLiteral("--to"), QStringLiteral("+38067\"\rATD0"), QStringLiteral("hello")},
         "a phone number may hold only digits and one leading \"+\""},
        {{QStringLiteral("sms"), QStringLiteral("--port"), QStringLiteral("/dev/null"),
          QStringLiteral("--to"), QStringLiteral("+380671234567"),
          QStringLiteral("ARM\x1a"
                         "ATD0")},
         "the SMS text holds control characters"},
        {{QStringLiteral("status"), QStringLiteral("--port"), missing, QStringLiteral("--csd"),
          QStringLiteral("+38067;+CFUN=0")},
         "--csd \"+38067;+CFUN=0\": a phone number may hold only digits"},
        {{QStringLiteral("status"), QStringLiteral("--port"), missing, QStringLiteral("--csd"),
          QStringLiteral("067\r\x1b[2J")},
         "--csd \"067\\x0D\\x1B[2J\""},
    };
    // /dev/null stands in as a port that exists, so these cases fail on their options, not on the
    // device.
    for (const BadLine& c : cases) {
        const Outcome r = zatcfg(c.args);
        // Names the case in any failure so it can be told apart from the others.
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(r.exitCode, 2);
        // One newline in all: a single message, with no second line such as a usage text.
        EXPECT_EQ(r.err.count(u'\n'), 1);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("zatcfg: ")));
        // The last case shows control characters in a refused number printed as \xHH escapes.
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
}

// Device text goes through an escape to \xHH form before it is printed, on standard output and in
// the warning alike.
TEST_F(ZatcfgDevice, TextFromTheDeviceNeverReachesTheTerminalRaw) {
    // A version text that would clear the screen and break the warning's line.
    Simulator sim({QStringLiteral("--status-ms"), QStringLiteral("250"),
                   QStringLiteral("--version-text"), QStringLiteral("\x1b[2\r\n")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("status"), QStringLiteral("--port"), sim.tty()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Each control character becomes a four-character escape with uppercase hex, so the version
    // stays on one line.
    EXPECT_TRUE(r.out.startsWith("version=\\x1B[2\\x0D\\x0A\n")) << r.out.toStdString();
    // The warning is still a single line.
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("firmware is \\x1B[2\\x0D\\x0A;")))
        << r.err.toStdString();
    // The raw escape and carriage return bytes appear in neither stream.
    for (const QByteArray& text : {r.out, r.err.toUtf8()}) {
        EXPECT_FALSE(text.contains('\x1b'));
        EXPECT_FALSE(text.contains('\r'));
    }
}

// A device that vanishes in the middle of an exchange (its simulator killed): the command
// ends at once with one line naming the port, instead of waiting out its time limit.
TEST_F(ZatcfgDevice, ADeviceThatVanishesEndsTheCommandAtOnce) {
    // A slow line: the read reply takes about 2 s. (Lost in the middle of a write, and of the
    // backup read before one, on the simulated clock: zatcfg_commands_test.)
    Simulator sim({QStringLiteral("--chunk"), QStringLiteral("32:60"),
                   QStringLiteral("--status-ms"), QStringLiteral("250")});
    // Without a tty there is no device to lose.
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = runUntilDeviceVanishes(
        QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"),
        {QStringLiteral("read"), QStringLiteral("--port"), sim.tty()}, dir.path(), sim, 1200);
    // Status 2 and one line naming the port and what the command was doing.
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("zatcfg: lost the line on %1 ").arg(sim.tty())))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("while reading the settings")))
        << r.err.toStdString();
    // Within a second of the loss (with room for a loaded machine).
    EXPECT_LT(r.elapsedMs, 2000);
}

// Only regular files of a sane size are read: /dev/zero never ends, a FIFO with no writer would
// block, and the 2 MiB file is too large, so each must be refused quickly.
TEST_F(ZatcfgDevice, OnlyRegularFilesOfASaneSizeAreReadAsConfigurations) {
    const QString fifo = path("fifo.php");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = path("big.php");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 2 MiB of filler; only its size matters here, not its content.
        f.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    for (const QString& file : {QStringLiteral("/dev/zero"), fifo, big}) {
        SCOPED_TRACE(file.toStdString());
        const Outcome r = zatcfg({QStringLiteral("dump"), file});
        // Each one is refused with status 2 and a one-line message naming the file.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.count(u'\n'), 1);
        EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
        // The 5 s limit shows the endless or blocking inputs were not read.
        EXPECT_LT(r.elapsedMs, 5000);
    }
}

}  // namespace
}  // namespace zat::cli

namespace zat::cli {
namespace {

// The fields of a CSV line whose fields hold no line breaks.
QStringList csvFields(const QString& line) {
    // Splits one CSV line, with a doubled quote inside a quoted field standing for one quote:
    // a,"b,""c""" gives a and b,"c".
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line[i];
        // Checked before the plain quote case, so a doubled quote adds one quote and skips the
        // second instead of closing the field.
        if (quoted && ch == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            field += u'"';
            ++i;
        } else if (ch == u'"') {
            // A quote anywhere toggles quoting; the quote itself is not kept.
            quoted = !quoted;
        } else if (ch == u',' && !quoted) {
            fields << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    // The last field has no comma after it; an empty line gives one empty field.
    fields << field;
    return fields;
}

// A line run watches a folder of device links, writes one base configuration to each device as it
// appears, stops after five, and reports each in a CSV file.
TEST_F(ZatcfgDevice, ALineOfFiveDevicesPluggedInOneAfterAnotherEndsByItselfWithFiveRows) {
    ASSERT_EQ(zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), path("base.php")}).exitCode,
              0);
    // The hex image digits are taken from the factory file so the devices' image files can be
    // compared with the bytes that should be written.
    const auto scan = files::scanGprsFile(QString::fromLatin1(readBytes(path("base.php"))));
    ASSERT_TRUE(scan.imageDigits);
    const QByteArray image = QByteArray::fromHex(scan.imageDigits->toLatin1());
    ASSERT_TRUE(QDir().mkpath(path("bench")));
    // One holds the file already (its image file says so); one refuses the write; two come
    // at the same moment.
    {
        // dev3's image file already holds the base image, so that device must come out as "same"
        // rather than written.
        QFile f(path("img3.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    struct Plug {
        const char* name;
        int appearMs;
        bool refuses;
    };
    // dev2 and dev3 appear at the same moment; dev5 refuses writes.
    const Plug plugs[] = {{"dev1", 200, false},
                          {"dev2", 600, false},
                          {"dev3", 600, false},
                          {"dev4", 900, false},
                          {"dev5", 1200, true}};
    std::vector<std::unique_ptr<test::Simulator>> sims;
    for (const Plug& p : plugs) {
        const QString n = QString::fromLatin1(p.name);
        // Each simulator puts its link in the bench folder only after its delay and keeps its
        // memory in its own image file.
        QStringList args = {QStringLiteral("--status-ms"),
                            QStringLiteral("200"),
                            QStringLiteral("--link"),
                            path("bench/") + n,
                            QStringLiteral("--appear-after-ms"),
                            QString::number(p.appearMs),
                            QStringLiteral("--image"),
                            dir.filePath(n == QLatin1String("dev3") ? QStringLiteral("img3.bin")
                                                                    : n + QStringLiteral(".bin"))};
        if (p.refuses) args << QStringLiteral("--refuse-writes");
        // Kept in unique_ptrs so every simulator lives until the end of the test.
        sims.push_back(std::make_unique<test::Simulator>(args));
        ASSERT_FALSE(sims.back()->tty().isEmpty());
    }
    const Outcome r = zatcfg({QStringLiteral("line"), path("base.php"), QStringLiteral("--watch"),
                              path("bench/*"), QStringLiteral("--report"), path("r.csv"),
                              QStringLiteral("--count"), QStringLiteral("5")});
    // Status 2 because one device failed.
    EXPECT_EQ(r.exitCode, 2) << "one refused; " << r.err.toStdString();
    const QStringList out = lines(r.out);
    // Five device lines plus the summary line.
    ASSERT_EQ(out.size(), 6) << r.out.toStdString();
    EXPECT_EQ(out.last(), QStringLiteral("5 devices done, 1 failed"));
    // Side by side: the last comes at 1.2 s, and a write takes its 8 s.
    EXPECT_LT(r.elapsedMs, 16000);

    const QStringList rows = lines(readBytes(path("r.csv")));
    // A header row and one row per device.
    ASSERT_EQ(rows.size(), 6) << readBytes(path("r.csv")).toStdString();
    const QStringList header = csvFields(rows[0]);
    // Looks up a column by its header name, so the test does not depend on column order.
    const auto col = [&header](const char* name) { return header.indexOf(QLatin1String(name)); };
    std::map<QString, QStringList> byDevice;
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList f = csvFields(rows[i]);
        ASSERT_EQ(f.size(), header.size()) << rows[i].toStdString();
        // Keyed by the link's file name, such as "dev1", taken from the port column.
        byDevice[QFileInfo(f[col("port")]).fileName()] = f;
    }
    // Five distinct ports: no device was reported twice.
    ASSERT_EQ(byDevice.size(), 5u);
    for (const char* ok : {"dev1", "dev2", "dev4"})
        EXPECT_EQ(byDevice[QLatin1String(ok)][col("result")], QStringLiteral("ok")) << ok;
    EXPECT_EQ(byDevice[QStringLiteral("dev3")][col("result")], QStringLiteral("same"));
    EXPECT_EQ(byDevice[QStringLiteral("dev5")][col("result")], QStringLiteral("failed"));
    // The failure's reason says the device refused.
    EXPECT_TRUE(byDevice[QStringLiteral("dev5")][col("reason")].contains(QStringLiteral("refused")))
        << byDevice[QStringLiteral("dev5")][col("reason")].toStdString();
    // What the written devices hold now.
    for (const char* written : {"dev1", "dev2", "dev4"})
        EXPECT_EQ(readBytes(dir.filePath(QLatin1String(written) + QStringLiteral(".bin"))), image)
            << written;
    // The refused device's image file was never created.
    EXPECT_FALSE(QFileInfo::exists(path("dev5.bin"))) << "the refused write stored nothing";
    // A backup of each device before its write, each naming its own port.
    const QStringList kept = backupFiles("before-write");
    // Five before-write backups, one per device, dev3 and dev5 included.
    ASSERT_EQ(kept.size(), 5);
    QStringList ports;
    for (const QString& b : kept) {
        const QString name = QFileInfo(b).fileName();
        const qsizetype at = name.indexOf(QStringLiteral("_pts_"));
        ASSERT_GE(at, 0) << name.toStdString();
        // name.mid(at) starts with "_pts_"; sections 0 to 2 on underscores are the empty piece,
        // "pts" and the number, so "_pts_4_before-write.php" gives "_pts_4".
        ports << name.mid(at).section(u'_', 0, 2);
        // The backup's content also names the port in pts_ form.
        EXPECT_TRUE(readBytes(b).contains("port pts_")) << "its first comment line";
    }
    ports.removeDuplicates();
    // Five distinct pts names after dropping duplicates: each backup came from a different device.
    EXPECT_EQ(ports.size(), 5);
}

}  // namespace
}  // namespace zat::cli
