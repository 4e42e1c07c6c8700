#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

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

QStringList lines(const QByteArray& text) {
    QStringList l = QString::fromUtf8(text).split(u'\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    return l;
}

class ZatcfgDevice : public ::testing::Test {
  protected:
    Outcome zatcfg(const QStringList& args,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        return test::runProcess(QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"), args,
                                dir.path(), env);
    }

    QStringList dump(const QString& file) {
        const Outcome r = zatcfg({QStringLiteral("dump"), file});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return lines(r.out);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
};

TEST_F(ZatcfgDevice, ReadWritesTheSimulatorsSettingsAsAConfigurationFile) {
    Simulator sim({});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("read"), QStringLiteral("--port"), sim.tty()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    {
        QFile f(path("read.php"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(r.out);
    }
    // What the device holds, as a configuration file of its own.
    const QString image = QString::fromLatin1(sim::defaultDeviceImage().toHex().toUpper());
    {
        QFile f(path("expected.php"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(files::gprsFileBytes(image, QStringLiteral("2i0.1"), QDateTime::currentDateTime()));
    }
    ASSERT_EQ(
        zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), path("factory.php")}).exitCode, 0);

    const QStringList got = dump(path("read.php"));
    ASSERT_FALSE(got.isEmpty());
    EXPECT_EQ(got, dump(path("expected.php")));
    // The version the device announced is what the file records.
    EXPECT_EQ(got.last(), QStringLiteral("Label_version=2i0.1"));
    // Not the factory configuration left in place by a read that did nothing.
    EXPECT_NE(got, dump(path("factory.php")));
}

TEST_F(ZatcfgDevice, WriteStoresTheFilesImageInTheSimulator) {
    const QString stored = path("device.bin");
    Simulator sim({QStringLiteral("--image"), stored});
    ASSERT_FALSE(sim.tty().isEmpty());
    ASSERT_EQ(
        zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), path("factory.php")}).exitCode, 0);
    const Outcome r =
        zatcfg({QStringLiteral("write"), QStringLiteral("--port"), sim.tty(), path("factory.php")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.out).startsWith(QStringLiteral("acknowledged")));

    const auto scan = files::scanGprsFile(QString::fromLatin1(readBytes(path("factory.php"))));
    ASSERT_TRUE(scan.imageDigits);
    EXPECT_EQ(readBytes(stored).toHex().toUpper(), scan.imageDigits->toLatin1());
}

TEST_F(ZatcfgDevice, StatusAndClockThroughAComItemOfThePortMap) {
    Simulator sim({QStringLiteral("--version-text"), QStringLiteral("2h5.0")});
    ASSERT_FALSE(sim.tty().isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAT_COM3"), sim.tty());

    const Outcome status = zatcfg({QStringLiteral("status"), QStringLiteral("--port=COM3")}, env);
    ASSERT_EQ(status.exitCode, 0) << status.err.toStdString();
    const QStringList l = lines(status.out);
    ASSERT_EQ(l.size(), 16);
    EXPECT_EQ(l[0], QStringLiteral("version=2h5.0"));
    EXPECT_EQ(l[1], QStringLiteral("input1=норма"));
    EXPECT_EQ(l[14], QStringLiteral("supply=+13.8V"));
    // A device with other firmware still answers, with a warning for the installer.
    EXPECT_TRUE(status.err.contains(QStringLiteral("warning: the device's firmware is 2h5.0")))
        << status.err.toStdString();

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
    EXPECT_LE(std::abs(before.secsTo(device)), 30);
}

TEST_F(ZatcfgDevice, CsdDialsThroughTheModemAndHangsUp) {
    const QString log = path("sim.log");
    Simulator sim({QStringLiteral("--modem"), QStringLiteral("--status-ms"), QStringLiteral("500"),
                   QStringLiteral("--log"), log});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("status"), QStringLiteral("--port"), sim.tty(),
                              QStringLiteral("--csd"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(lines(r.out).value(0), QStringLiteral("version=2i0.1"));
    const QString heard = QString::fromUtf8(readBytes(log));
    const qsizetype init = heard.indexOf(QStringLiteral("ATZ"));
    const qsizetype dial = heard.indexOf(QStringLiteral("ATD1"));
    const qsizetype hangUp = heard.indexOf(QStringLiteral("ATH"));
    EXPECT_GE(init, 0);
    EXPECT_GT(dial, init);
    EXPECT_GT(hangUp, dial);
}

TEST_F(ZatcfgDevice, ASilentDeviceEndsTheCommandAtItsTimeLimit) {
    Simulator sim({QStringLiteral("--silent")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("status"), QStringLiteral("--port"), sim.tty(),
                              QStringLiteral("--timeout"), QStringLiteral("2")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(r.err, QStringLiteral("zatcfg: no answer from the device within 2 s: no status "
                                    "frame came on %1\n")
                         .arg(sim.tty()));
    EXPECT_GE(r.elapsedMs, 2000);
    // Well before the default limit of 30 s, with room for a loaded machine.
    EXPECT_LT(r.elapsedMs, 5000);
}

struct BadLine {
    QStringList args;
    const char* says;
};

TEST_F(ZatcfgDevice, CommandLinesThatCannotWorkEndWithOneLine) {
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
    for (const BadLine& c : cases) {
        const Outcome r = zatcfg(c.args);
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.count(u'\n'), 1);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("zatcfg: ")));
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
}

TEST_F(ZatcfgDevice, TextFromTheDeviceNeverReachesTheTerminalRaw) {
    // A version text that would clear the screen and break the warning's line.
    Simulator sim({QStringLiteral("--version-text"), QStringLiteral("\x1b[2\r\n")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r = zatcfg({QStringLiteral("status"), QStringLiteral("--port"), sim.tty()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("version=\\x1B[2\\x0D\\x0A\n")) << r.out.toStdString();
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("firmware is \\x1B[2\\x0D\\x0A;")))
        << r.err.toStdString();
    for (const QByteArray& text : {r.out, r.err.toUtf8()}) {
        EXPECT_FALSE(text.contains('\x1b'));
        EXPECT_FALSE(text.contains('\r'));
    }
}

// A device that vanishes in the middle of an exchange (its simulator killed): the command
// ends at once with one line naming the port, instead of waiting out its time limit.
TEST_F(ZatcfgDevice, ADeviceThatVanishesEndsTheCommandAtOnce) {
    ASSERT_EQ(zatcfg({QStringLiteral("factory"), QStringLiteral("-o"), path("site.php")}).exitCode,
              0);
    const struct {
        const char* what;
        QStringList command;
        int killAfterMs;
        const char* says;
    } cases[] = {
        {"mid-read", {QStringLiteral("read")}, 2500, "while reading the settings"},
        {"mid-write",
         {QStringLiteral("write"), path("site.php")},
         3500,
         "while writing the settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A slow line: the read reply takes about 3 s, the write at least 8 s.
        Simulator sim({QStringLiteral("--chunk"), QStringLiteral("32:100"),
                       QStringLiteral("--status-ms"), QStringLiteral("500")});
        ASSERT_FALSE(sim.tty().isEmpty());
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(ZAT_BINARY_DIR "/configurator/cli/zatcfg"),
                c.command + QStringList{QStringLiteral("--port"), sim.tty()});
        ASSERT_TRUE(p.waitForStarted(5000));
        EXPECT_FALSE(p.waitForFinished(c.killAfterMs)) << p.readAllStandardError().toStdString();
        QElapsedTimer sinceLoss;
        sinceLoss.start();
        sim.kill();
        ASSERT_TRUE(p.waitForFinished(10000));
        const qint64 ms = sinceLoss.elapsed();
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("zatcfg: lost the line on %1 ").arg(sim.tty())))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
        // Within a second of the loss (with room for a loaded machine).
        EXPECT_LT(ms, 2000);
    }
}

TEST_F(ZatcfgDevice, OnlyRegularFilesOfASaneSizeAreReadAsConfigurations) {
    const QString fifo = path("fifo.php");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = path("big.php");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    for (const QString& file : {QStringLiteral("/dev/zero"), fifo, big}) {
        SCOPED_TRACE(file.toStdString());
        const Outcome r = zatcfg({QStringLiteral("dump"), file});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.count(u'\n'), 1);
        EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
        EXPECT_LT(r.elapsedMs, 5000);
    }
}

}  // namespace
}  // namespace zat::cli
