/*
 * Runs the zatload program as a process against Simulator processes on pseudo-terminals. The
 * zatload() helper runs it in a temporary folder and checks that only the firmware files written
 * by firmware() are left there. firmware() writes a 4-byte header followed by a patterned run of
 * data. The tests cover a whole transfer, the time limit for a silent device, several ports at
 * once, refused command lines, data past the needed blocks, one terminal under two names, a short
 * file, and a device lost mid-transfer.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <vector>

#include "device_link.h"
#include "device_lock.h"
#include "sim_process.h"

// zatload as a process against the simulator program's loading mode on a pseudo-terminal.

namespace {

using zat::test::readBytes;
using zat::test::Simulator;
using Outcome = zat::test::ProcessOutcome;

class Zatload : public ::testing::Test {
  protected:
    Outcome zatload(const QStringList& args) {
        // The program runs with the test's temporary folder as its working folder.
        const Outcome r = zat::test::runProcess(
            QStringLiteral(ZAT_BINARY_DIR "/loader/cli/zatload"), args, dir.path());
        // Nothing but the program writes into its folder: no caption file either.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), expectedFiles);
        return r;
    }

    // 248 units announced by the header: 31 blocks of 1040 bytes (or fewer bytes); another
    // header may be given.
    QString firmware(int dataBytes = 31 * 1040, const char* name = "fw.u",
                     const QByteArray& header = QByteArray("\xF0\x00\x01\x00", 4)) {
        // A negative size makes an empty file.
        QByteArray file = dataBytes < 0 ? QByteArray() : header;
        // Byte i is (i * 11 + i / 997) & 0xFF. For i = 1000 that is 11001 & 0xFF = 249.
        for (int i = 0; i < dataBytes; ++i) file += char((i * 11 + i / 997) & 0xFF);
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
        // Registering the name lets zatload()'s folder check accept the file.
        expectedFiles << QString::fromLatin1(name);
        expectedFiles.removeDuplicates();
        expectedFiles.sort();
        return path;
    }

    QTemporaryDir dir;
    QStringList expectedFiles;
};

TEST_F(Zatload, SendsEveryBlockOfTheFileAndPrintsTheCounters) {
    // The simulator writes into its own folder, so its output does not count in zatload()'s folder
    // check.
    QTemporaryDir simDir;
    const QString received = simDir.filePath(QStringLiteral("received.u"));
    Simulator sim({QStringLiteral("--loader"), QStringLiteral("UH"),
                   QStringLiteral("--announce-ms"), QStringLiteral("200"),
                   QStringLiteral("--loader-out"), received});
    ASSERT_FALSE(sim.tty().isEmpty());
    const QString fw = firmware();

    // Success prints one summary line on stderr and key=value counters on stdout.
    const Outcome r = zatload({QStringLiteral("--port"), sim.tty(), fw});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("zatload: the firmware was taken whole: 248 of 248 units in "
                                    "31 block writes (0 flash errors, 0 link errors)\n"));
    EXPECT_EQ(QString::fromUtf8(r.out),
              QStringLiteral("variant=UH\nunits=248\nunits_sent=248\nblocks_written=31\n"
                             "flash_errors=0\nlink_errors=0\n"));
    // The simulator saves what it took as it takes it; the last block may still be on its
    // way into the file when the program has ended.
    const QByteArray sent = readBytes(fw);
    // Polls up to 50 times 100 ms, 5 s in all, for the simulator's file to catch up.
    for (int i = 0; i < 50 && readBytes(received) != sent; ++i) QThread::msleep(100);
    EXPECT_EQ(readBytes(received), sent);
}

TEST_F(Zatload, ADeviceNotInItsLoadingModeEndsTheTransferAtTheTimeLimit) {
    // A silent simulator never announces, and the time limit is given in the --timeout=2 form.
    Simulator sim({QStringLiteral("--loader"), QStringLiteral("UH"), QStringLiteral("--silent")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const Outcome r =
        zatload({QStringLiteral("--port"), sim.tty(), QStringLiteral("--timeout=2"), firmware()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.count(u'\n'), 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("zatload: ")));
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("the device did not announce its loading mode (UH or UN) within the time "
                       "limit of 2 s")))
        << r.err.toStdString();
    EXPECT_GE(r.elapsedMs, 2000);
    // Well before the default limit of 30 s, with room for a loaded machine.
    EXPECT_LT(r.elapsedMs, 5000);
}

// Three simulators: the second is UN and the third is silent. Ports come both as a comma list and
// as a repeated --port.
TEST_F(Zatload, SeveralPortsAtOnceEachWithItsLineAndTheSilentOneFails) {
    QTemporaryDir simDir;
    std::vector<std::unique_ptr<Simulator>> sims;
    for (int i = 0; i < 3; ++i) {
        QStringList args = {QStringLiteral("--loader"),
                            i == 1 ? QStringLiteral("UN") : "UH",
                            QStringLiteral("--announce-ms"),
                            QStringLiteral("200"),
                            QStringLiteral("--loader-out"),
                            simDir.filePath(QStringLiteral("received%1.u").arg(i))};
        if (i == 2) args << QStringLiteral("--silent");
        sims.push_back(std::make_unique<Simulator>(args));
        ASSERT_FALSE(sims.back()->tty().isEmpty());
    }
    const QString fw = firmware();
    const Outcome r = zatload({QStringLiteral("--port"), sims[0]->tty() + u',' + sims[1]->tty(),
                               QStringLiteral("--port"), sims[2]->tty(),
                               QStringLiteral("--timeout"), QStringLiteral("3"), fw});
    // One failed port makes the whole run exit with 2.
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    const QStringList l = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    // There is one line per port in the order given, then a summary line.
    ASSERT_EQ(l.size(), 4) << r.out.toStdString();
    EXPECT_EQ(l[0], sims[0]->tty() + QStringLiteral(": ok: variant=UH units=248 units_sent=248 "
                                                    "blocks_written=31 flash_errors=0 "
                                                    "link_errors=0"));
    // A "UN" device keeps 8 units: the file's last block is not sent.
    EXPECT_EQ(l[1], sims[1]->tty() + QStringLiteral(": ok: variant=UN units=240 units_sent=240 "
                                                    "blocks_written=30 flash_errors=0 "
                                                    "link_errors=0"));
    EXPECT_TRUE(l[2].startsWith(sims[2]->tty() + QStringLiteral(": FAILED: ")));
    EXPECT_TRUE(l[2].contains(QStringLiteral("did not announce its loading mode")));
    EXPECT_EQ(l[3], QStringLiteral("2 of 3 ports done, 1 failed"));
    const QByteArray sent = readBytes(fw);
    for (int i = 0; i < 50 && readBytes(simDir.filePath("received0.u")) != sent; ++i)
        QThread::msleep(100);
    EXPECT_EQ(readBytes(simDir.filePath("received0.u")), sent);
    // The silent device's limit, not the sum of three transfers.
    EXPECT_LT(r.elapsedMs, 3000 + 3000);
}

TEST_F(Zatload, CommandLinesThatCannotWorkEndWithOneLine) {
    const QString fw = firmware();
    // Each case expects exit code 2, exactly one line on stderr containing the given text, and
    // nothing on stdout.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{fw}, "missing --port DEV"},
        {{QStringLiteral("--port"), QStringLiteral("/dev/null")}, "missing FILE.u"},
        {{QStringLiteral("--port"), QStringLiteral("/dev/null"), dir.filePath("none.u")},
         "cannot read the firmware file"},
        {{QStringLiteral("--port"), dir.filePath("no-tty"), fw}, "no such device"},
        {{QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--settings"),
          QStringLiteral("9600,n,8,1"), fw},
         "--settings is for --csd only"},
        {{QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--timeout"),
          QStringLiteral("soon"), fw},
         "--timeout takes a number of seconds"},
        {{QStringLiteral("--port"), QStringLiteral("/dev/null"), fw, fw}, "unexpected"},
        // Files that cannot go whole are refused before the port is even opened.
        {{QStringLiteral("--port"), dir.filePath("no-tty"), firmware(29 * 1040 + 600, "cut.u")},
         "cut.u cannot be sent whole: its header announces 248 units, which take at least 30 "
         "blocks, but it holds 29 and 600 bytes more; nothing was sent"},
        {{QStringLiteral("--port"), dir.filePath("no-tty"), firmware(29 * 1040, "short.u")},
         "short.u cannot be sent whole: its header announces 248 units, which take at least 30 "
         "blocks, but it holds 29; nothing was sent"},
        // More units than a device takes (32 blocks of 255 units): no device could take it.
        {{QStringLiteral("--port"), dir.filePath("no-tty"),
          firmware(32 * 1040, "big.u", QByteArray("\xF8\x00\x00\x00", 4))},
         "big.u cannot be sent whole: its header announces 255 units, more than the 248 a device "
         "takes in its loading mode"},
        {{QStringLiteral("--port"), dir.filePath("no-tty"), firmware(-4, "empty.u")},
         "the file is empty"},
        {{QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--csd"),
          QStringLiteral("0671234567;"), fw},
         "a phone number may hold only digits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        // Every run also checks the working folder, which holds the files registered by
        // firmware().
        const Outcome r = zatload(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.count(u'\n'), 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(Zatload, DataBeyondTheBlocksTheUnitsNeedIsNotSent) {
    // 248 units, then 35 whole blocks and 77 bytes: the first 31 blocks are the firmware.
    QTemporaryDir simDir;
    const QString received = simDir.filePath(QStringLiteral("received.u"));
    Simulator sim({QStringLiteral("--loader"), QStringLiteral("UH"),
                   QStringLiteral("--announce-ms"), QStringLiteral("200"),
                   QStringLiteral("--loader-out"), received});
    ASSERT_FALSE(sim.tty().isEmpty());
    // 35 whole blocks and 77 bytes follow the header.
    const QString fw = firmware(35 * 1040 + 77);
    const Outcome r = zatload({QStringLiteral("--port"), sim.tty(), fw});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QStringLiteral("zatload: the firmware was taken whole: 248 of 248 units in "
                                    "31 block writes (0 flash errors, 0 link errors)\n"));
    // The simulator should hold the header and 31 blocks: 4 + 31 * 1040 = 32244 bytes.
    const QByteArray sent = readBytes(fw).left(4 + 31 * 1040);
    for (int i = 0; i < 50 && readBytes(received) != sent; ++i) QThread::msleep(100);
    EXPECT_EQ(readBytes(received), sent);
}

// One terminal under two names (two links to it): opened once, whether the two names are
// on one command line or in two programs.
TEST_F(Zatload, OneDeviceUnderTwoNamesIsOpenedOnce) {
    Simulator sim({QStringLiteral("--loader"), QStringLiteral("UH"),
                   QStringLiteral("--announce-ms"), QStringLiteral("200")});
    ASSERT_FALSE(sim.tty().isEmpty());
    // DeviceLink makes a second name for the terminal that the simulator's link points at.
    zat::test::DeviceLink other(QFileInfo(sim.tty()).symLinkTarget());
    ASSERT_FALSE(other.path().isEmpty());
    const QString fw = firmware();
    // This is the expected text naming the other name under which zatload already holds the
    // device.
    const QString held = QStringLiteral("уже открыт под другим именем, %1, программой zatload");

    // The first name gets the device and finishes. The second is refused, and its message names
    // the first.
    Outcome r = zatload({QStringLiteral("--port"), sim.tty() + u',' + other.path(), fw});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    const QStringList l = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(l.size(), 3) << r.out.toStdString();
    EXPECT_TRUE(l[0].startsWith(sim.tty() + QStringLiteral(": ok: variant=UH units=248")))
        << l[0].toStdString();
    EXPECT_TRUE(l[1].startsWith(other.path() + QStringLiteral(": FAILED: cannot open ")))
        << l[1].toStdString();
    EXPECT_TRUE(l[1].contains(held.arg(sim.tty()))) << l[1].toStdString();

    // A second program on the other name while the first waits for the device.
    Simulator silent(
        {QStringLiteral("--loader"), QStringLiteral("UH"), QStringLiteral("--silent")});
    ASSERT_FALSE(silent.tty().isEmpty());
    // The second name is moved to the silent simulator's terminal.
    ASSERT_TRUE(other.pointAt(QFileInfo(silent.tty()).symLinkTarget()));
    QProcess first;
    first.setWorkingDirectory(dir.path());
    // The first program holds the silent device and waits up to its 3 s limit.
    first.start(QStringLiteral(ZAT_BINARY_DIR "/loader/cli/zatload"),
                {QStringLiteral("--port"), silent.tty(), QStringLiteral("--timeout=3"), fw});
    const QString lockFile = zat::DeviceLock::lockFilePath(silent.tty());
    ASSERT_FALSE(lockFile.isEmpty());
    QElapsedTimer waited;
    waited.start();
    while (QFileInfo(lockFile).size() == 0 && waited.elapsed() < 5000) QThread::msleep(10);
    r = zatload({QStringLiteral("--port"), other.path(), fw});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("zatload: cannot open %1: ").arg(other.path())))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(held.arg(silent.tty()))) << r.err.toStdString();
    // The second program is refused at once instead of waiting for the device.
    EXPECT_LT(r.elapsedMs, 2000);
    // Without the kill, the first program would run on to its time limit.
    first.kill();
    first.waitForFinished(5000);
}

TEST_F(Zatload, AFileShortOfItsHeaderIsNotReportedAsLoaded) {
    // 248 units announced, 30 blocks: enough for a "UN" device, one short for "UH".
    Simulator sim({QStringLiteral("--loader"), QStringLiteral("UH")});
    ASSERT_FALSE(sim.tty().isEmpty());
    // A file of 30 blocks is one block short of what a UH device takes.
    const Outcome r = zatload({QStringLiteral("--port"), sim.tty(), firmware(30 * 1040)});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.count(u'\n'), 1);
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("cannot be sent whole: its header announces 248 "
                                      "units, which take 31 blocks, but it holds 30; "
                                      "nothing was sent")))
        << r.err.toStdString();
    // Even the refusal prints its counters on stdout, with no block written.
    EXPECT_TRUE(r.out.contains("blocks_written=0")) << r.out.toStdString();
}

TEST_F(Zatload, ADeviceThatVanishesMidTransferEndsTheProgramAtOnce) {
    // A slow device: the 31 blocks take some 6 s.
    Simulator sim({QStringLiteral("--loader"), QStringLiteral("UH"),
                   QStringLiteral("--answer-delay-ms"), QStringLiteral("200")});
    ASSERT_FALSE(sim.tty().isEmpty());
    const QString fw = firmware();
    const Outcome r =
        runUntilDeviceVanishes(QStringLiteral(ZAT_BINARY_DIR "/loader/cli/zatload"),
                               {QStringLiteral("--port"), sim.tty(), fw}, dir.path(), sim, 2500);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    EXPECT_TRUE(
        r.err.startsWith(QStringLiteral("zatload: lost the line on %1 while ").arg(sim.tty())))
        << r.err.toStdString();
    // The run stays under 2 s, far short of the roughly 6 s the whole transfer would take.
    EXPECT_LT(r.elapsedMs, 2000);
}

}  // namespace
