// The window's habits around a write, without widgets: backups of what is read and of what a
// write replaces, the change summary before a write, the check after it, and the glance.
#include "safe_writes.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <memory>

#include "configurator_app.h"
#include "cp1251.h"
#include "fake_serial_port.h"
#include "gprs_file.h"
#include "image_encoder.h"
#include "scripted_dialogs.h"
#include "sim_clock.h"
#include "sim_device.h"
#include "sim_peer.h"

namespace zat::app {
namespace {

using Match = SafeWrites::Match;

// Each test gets an app in a temporary folder, with backups going to its "backups" subfolder and
// the device sending status every 2000 ms.
class SafeWritesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt's test mode makes QStandardPaths point at test locations instead of the user's real
        // ones.
        QStandardPaths::setTestModeEnabled(true);
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<ConfiguratorApp>(port, clock, dialogs, dir.path());
        ASSERT_TRUE(app->startUp(ConfiguratorApp::StartQuestion::AnsweredYes));
        dialogs.clear();  // the first start's note about the caption file
        safe().setBackupFolder(backups());
        device.setStatusIntervalMs(2000);
        sim::attach(
            device, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
            [this](const QByteArray& b) { port.feed(b); });
    }
    void TearDown() override { port.setOnTransmit({}); }

    model::Form& form() { return app->form(); }
    SafeWrites& safe() { return app->safeWrites(); }
    QString backups() const { return dir.filePath(QStringLiteral("backups")); }
    // Lists the backups made for one reason, sorted by name: for "read", the files matching
    // "*_read.php".
    QStringList backupFiles(const QString& reason) const {
        return QDir(backups()).entryList({QStringLiteral("*_") + reason + QStringLiteral(".php")},
                                         QDir::Files, QDir::Name);
    }
    // Opens the port; the first status frame reads the device.
    void connectAndRead() {
        form().Cmd[0].click();
        ASSERT_TRUE(port.isOpen());
        // Waits up to 20 s of simulated time for the first successful read, which the status frame
        // after opening triggers.
        ASSERT_TRUE(clock.waitUntil([&] { return app->exchange().counters().readsOk > 0; }, 20000));
    }
    // Clicks "Записать настройки", answers the summary, runs until the write has ended.
    void writeAnswering(Dialogs::Answer answer) {
        dialogs.queueAnswer(answer);
        form().Command_send.click();
        // A declined summary returns at once; nothing is sent, so there is nothing to wait for.
        if (answer != Dialogs::Answer::Yes) return;
        const exchange::ExchangeCounters& n = app->exchange().counters();
        ASSERT_TRUE(clock.waitUntil(
            [&] {
                // Stops when any write outcome is counted: a verify that passed or failed, a
                // refusal or a tick error. With verification off, a device acknowledgement also
                // ends it. The counters are totals for the run, so this wait tells only the first
                // finished write in a test.
                return n.verifiesOk + n.verifiesFailed + n.refusals + n.tickErrors > 0 ||
                       (!safe().verifyWrites() && n.acknowledgements > 0);
            },
            40000));
    }
    QString lastQuestion() const {
        // Returns the text of the newest question shown, or an empty string if no question was
        // asked.
        for (auto it = dialogs.shown().rbegin(); it != dialogs.shown().rend(); ++it)
            if (it->kind == zat::test::ScriptedDialogs::Shown::Kind::Question) return it->text;
        return {};
    }

    // app is declared last, so it is destroyed before the clock, port, dialogs and device it uses.
    QTemporaryDir dir;
    zat::test::SimClock clock;
    zat::test::FakeSerialPort port{clock};
    zat::test::ScriptedDialogs dialogs;
    sim::SimDevice device{clock};
    std::unique_ptr<ConfiguratorApp> app;
};

TEST_F(SafeWritesTest, EveryReadAndEveryWriteLeaveBackupsThatOpenAsConfigurations) {
    const QByteArray before = device.image();
    connectAndRead();
    ASSERT_EQ(backupFiles(QStringLiteral("read")).size(), 1);
    // The read backup's name carries the tag "_2i0.1_".
    EXPECT_TRUE(backupFiles(QStringLiteral("read"))[0].contains(QStringLiteral("_2i0.1_")));

    form().Text_short3.setText(QStringLiteral("Gate"));
    writeAnswering(Dialogs::Answer::Yes);
    // One verified write leaves one backup of what it replaced and one of what was read back.
    ASSERT_EQ(app->exchange().counters().verifiesOk, 1);
    ASSERT_EQ(backupFiles(QStringLiteral("before-write")).size(), 1);
    ASSERT_EQ(backupFiles(QStringLiteral("read-back")).size(), 1);

    // Each opens as "Открыть файл" opens a file, with the image it was made from.
    const struct {
        QString file;
        QByteArray image;
    } kept[] = {
        {backupFiles(QStringLiteral("read"))[0], before},
        {backupFiles(QStringLiteral("before-write"))[0], before},
        {backupFiles(QStringLiteral("read-back"))[0], device.image()},
    };
    for (const auto& k : kept) {
        SCOPED_TRACE(k.file.toStdString());
        // A separate Form, not the app's, so opening a backup cannot touch the window.
        model::Form opened;
        opened.fl_m();
        files::GprsFileScan scan;
        ASSERT_TRUE(files::readGprsFile(opened, QDir(backups()).filePath(k.file), &scan));
        EXPECT_TRUE(files::checksumMatches(scan));
        EXPECT_EQ(image::encodeImage(opened), k.image);
    }
    // The write really changed the device, so the "before" images and the read-back image differ.
    EXPECT_NE(before, device.image());
    // The state text names the newest backup, the read-back.
    EXPECT_TRUE(safe().stateText().contains(backupFiles(QStringLiteral("read-back"))[0]));
}

TEST_F(SafeWritesTest, TheSummaryListsExactlyTheSettingsEditedAfterTheRead) {
    connectAndRead();
    const QString oldName = form().Text_short3.text();
    form().Text_short3.setText(QStringLiteral("Gate"));
    form().phone[2].setText(QStringLiteral("+380501112233"));
    // Flips the flag between 0 and 1, whatever it was.
    form().Check_sms1.setValue(1 - form().Check_sms1.value());

    const QStringList lines = safe().changeLines();
    // Three edits give exactly three lines, one per setting.
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    // In the installer's words: label, page, old and new value.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("«Текст для коротких СМС при тревоге, вход 3» (страница «ВХОДЫ И "
                       "ВЫХОДЫ»): было «%1» → станет «Gate»")
            .arg(oldName)))
        << lines.join(u'\n').toStdString();

    // Declined: nothing is written, and no backup of a write is made.
    writeAnswering(Dialogs::Answer::No);
    const QString question = lastQuestion();
    // The question that was shown contained every summary line.
    for (const QString& l : lines) EXPECT_TRUE(question.contains(l)) << l.toStdString();
    // Three status periods of 2 s pass, and still nothing is written after No.
    clock.advance(6000);
    EXPECT_TRUE(device.writes().empty());
    EXPECT_FALSE(form().send_command);
    EXPECT_TRUE(backupFiles(QStringLiteral("before-write")).isEmpty());

    // After the verified write there is nothing left to change.
    writeAnswering(Dialogs::Answer::Yes);
    EXPECT_EQ(device.writes().size(), 1u);
    // After the verified write, the window equals the device, so no change lines are left.
    EXPECT_TRUE(safe().changeLines().isEmpty());
}

TEST_F(SafeWritesTest, TheSummaryListsTheSettingsInTheOrderOfThePages) {
    connectAndRead();
    // Edited last page first; the names' order would be the same as the edits'.
    form().Check_csd_in.setValue(1 - form().Check_csd_in.value());
    form().Text_short3.setText(QStringLiteral("Gate"));
    form().phone[2].setText(QStringLiteral("+380501112233"));

    const QStringList lines = safe().changeLines();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    // The edits were made last page first, yet the lines come phones, then input 3, then CSD.
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Телефоны Хозяев, 2"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains(QStringLiteral("вход 3"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(QStringLiteral("CSD"))) << lines[2].toStdString();
}

TEST_F(SafeWritesTest, WithoutAReadInThisRunTheWriteReadsTheDeviceFirstButNotIntoTheWindow) {
    // Marking the automatic read as done skips it, so the only reads are those the write makes.
    form().autoload_done = true;  // no automatic read
    form().Cmd[0].click();
    ASSERT_TRUE(clock.waitUntil([&] { return form().Command_send.enabled(); }, 10000));
    form().Text_short1.setText(QStringLiteral("Hall"));
    writeAnswering(Dialogs::Answer::Yes);
    // The two read requests are the one before the write and the one checking it.
    EXPECT_EQ(device.readRequests(), 2) << "the read before the write and the check after it";
    EXPECT_TRUE(lastQuestion().contains(QStringLiteral("Запись изменит")))
        << lastQuestion().toStdString();
    EXPECT_TRUE(lastQuestion().contains(QStringLiteral("Hall")));
    ASSERT_EQ(device.writes().size(), 1u);
    // The read made before the write did not overwrite the window's edit.
    EXPECT_EQ(form().Text_short1.text(), QStringLiteral("Hall"));
    EXPECT_EQ(backupFiles(QStringLiteral("before-write")).size(), 1);
    // The check read the device back: that is kept.
    EXPECT_EQ(backupFiles(QStringLiteral("read-back")).size(), 1);
}

TEST_F(SafeWritesTest, ABackupFolderThatCannotBeWrittenDoesNotStopTheReadOrTheWrite) {
    // A plain file, so a backup folder under it cannot be created.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    safe().setBackupFolder(blocker.fileName() + QStringLiteral("/backups"));

    connectAndRead();
    // The read still succeeds; the failure is recorded and shown only in the state text.
    EXPECT_EQ(form().Label_ok.caption(), QStringLiteral("L    OK"));
    EXPECT_FALSE(safe().backupProblem().isEmpty());
    EXPECT_TRUE(safe().stateText().contains(QStringLiteral("Резервная копия не сохранена")));

    form().Text_short1.setText(QStringLiteral("Hall"));
    writeAnswering(Dialogs::Answer::Yes);
    EXPECT_EQ(app->exchange().counters().verifiesOk, 1);
    EXPECT_EQ(form().Label_ok.caption(), QStringLiteral("S    OK"));
    EXPECT_EQ(device.writes().size(), 1u);
    // Neither the failed backup nor the write showed a box.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(SafeWritesTest, TheGlanceFollowsTheDeviceAndTheFile) {
    // With nothing read and no file saved or opened, both comparisons are Unknown.
    EXPECT_EQ(safe().matchDevice(), Match::Unknown);
    EXPECT_EQ(safe().matchFile(), Match::Unknown);
    connectAndRead();
    EXPECT_EQ(safe().matchDevice(), Match::Same);

    form().Text_short2.setText(QStringLiteral("Yard"));
    // The clock moves 600 ms after each edit before the glance is checked; saving, by contrast,
    // gives Same at once.
    clock.advance(600);
    EXPECT_EQ(safe().matchDevice(), Match::Different);

    const QString saved = dir.filePath(QStringLiteral("site.php"));
    dialogs.queueFile(saved);
    form().Command_save_gprs.click();
    EXPECT_EQ(safe().matchFile(), Match::Same);
    form().Text_short2.setText(QStringLiteral("Yard2"));
    clock.advance(600);
    EXPECT_EQ(safe().matchFile(), Match::Different);
    EXPECT_TRUE(safe().stateText().contains(QStringLiteral("site.php")));

    writeAnswering(Dialogs::Answer::Yes);
    EXPECT_EQ(safe().matchDevice(), Match::Same);
    // Back to what the file holds.
    form().Text_short2.setText(QStringLiteral("Yard"));
    clock.advance(600);
    EXPECT_EQ(safe().matchFile(), Match::Same);
    EXPECT_EQ(safe().matchDevice(), Match::Different);
}

TEST_F(SafeWritesTest, ASaveOntoAFullDiskKeepsTheFileSaysWhatToDoAndClaimsNoMatch) {
    const QString saved = dir.filePath(QStringLiteral("site.php"));
    dialogs.queueFile(saved);
    form().Command_save_gprs.click();
    ASSERT_EQ(safe().matchFile(), Match::Same);
    // The saved file's bytes, kept to prove later that the failed save left them intact.
    const QByteArray before = [&] {
        QFile f(saved);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    form().Text_short2.setText(QStringLiteral("Yard"));
    clock.advance(600);

    // The disk is full from here on (in a child process: a file size limit refuses growth).
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        dialogs.clear();
        dialogs.queueFile(saved);
        form().Command_save_gprs.click();
        clock.advance(600);
        const bool told = dialogs.messages().size() == 1 &&
                          dialogs.messages()[0].text.contains(QStringLiteral(
                              "Прежний файл остался без изменений. Освободите место на диске"));
        const bool noClaim = safe().matchFile() == Match::Different &&
                             !safe().stateText().contains(QStringLiteral("совпадает с окном"));
        ::_exit((told ? 0 : 1) + (noClaim ? 0 : 2));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The parent checks that the child exited normally with 0, then that the file still holds its
    // old bytes.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no message saying what to do; 2: a match claimed";
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(SafeWritesTest, AfterALostLineNothingReadBeforeStandsForTheDeviceOnThePort) {
    connectAndRead();
    form().Text_short2.setText(QStringLiteral("Yard"));
    port.loseLine();
    // After the loss, 3 s of ticks pass with the port closed.
    clock.advance(3000);
    // The cable may now go to another device: the window compares with nothing read.
    EXPECT_EQ(safe().matchDevice(), Match::Unknown);
    EXPECT_TRUE(safe().changeLines().isEmpty());
    EXPECT_TRUE(safe().stateText().contains(QStringLiteral("настройки не считаны")))
        << safe().stateText().toStdString();

    form().Cmd[0].click();
    ASSERT_TRUE(port.isOpen());
    ASSERT_TRUE(clock.waitUntil([&] { return form().Command_send.enabled(); }, 10000));
    // This write must first read the device now on the port, so the summary and the before-write
    // backup are of that device.
    writeAnswering(Dialogs::Answer::Yes);
    // The write read the device on the port first: the question compares with what it
    // holds, and the backup before the write is of that device.
    EXPECT_TRUE(lastQuestion().contains(QStringLiteral("Запись изменит")))
        << lastQuestion().toStdString();
    EXPECT_TRUE(lastQuestion().contains(QStringLiteral("Yard")));
    EXPECT_FALSE(backupFiles(QStringLiteral("before-write")).isEmpty());
    EXPECT_EQ(device.writes().size(), 1u);
    // The window's edit survives the read made before the write.
    EXPECT_EQ(form().Text_short2.text(), QStringLiteral("Yard"));
}

TEST_F(SafeWritesTest, AFileWhoseChecksumDoesNotMatchIsStillOpenedButTheSummaryWarns) {
    connectAndRead();
    // The device's settings as a file, its image changed by one digit afterwards.
    const QString path = dir.filePath(QStringLiteral("hand.php"));
    image::fill_send_eeprom(form());
    files::writeGprsFile(form(), path, clock.localNow());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // After "UI", each image byte is two hex digits. The digit at ui + 2 + 2 * 768 = ui + 1538 is
    // swapped between '4' and '5', so it always changes and stays a hex digit.
    const qsizetype ui = bytes.indexOf("UI");
    bytes[ui + 2 + 2 * 768] = bytes[ui + 2 + 2 * 768] == '4' ? '5' : '4';  // Text_short1
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    dialogs.queueFile(path);
    form().Command_load_php.click();
    // The file opens with no box. The summary shows the one changed setting and warns about
    // hand.php's checksum, and the state text says the checksum does not match.
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(safe().changeLines().size(), 1);
    EXPECT_TRUE(
        safe().changeSummary().contains(QStringLiteral("контрольная сумма файла hand.php")));
    EXPECT_TRUE(safe().stateText().contains(QStringLiteral("контрольная сумма не совпадает")));
}

}  // namespace
}  // namespace zat::app
