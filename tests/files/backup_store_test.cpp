/*
 * Checks how backups of the device's 1024-byte image are stored: the shared folder, the file names
 * built from time, version, port, adapter and reason, and what the file contains. A stored backup
 * is opened the way a configuration file is opened, and the image encoded from the opened form
 * must equal the one stored. Further tests check three things: old backups beyond a count are
 * removed by name while unrelated files stay; a folder that cannot be made comes back as an error
 * in the result; and the checksum written in a configuration file is compared with the sum of its
 * image.
 */
#include "backup_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "form.h"
#include "gprs_file.h"
#include "gprs_file_format.h"
#include "image_encoder.h"

namespace zat::files {
namespace {

// Every name below starts from this moment as 20261213_042531.
const QDateTime kWhen(QDate(2026, 12, 13), QTime(4, 25, 31));

QByteArray someImage(int seed) {
    QByteArray image(1024, '\0');
    for (int i = 0; i < image.size(); ++i) image[i] = char((i * 7 + seed) & 0xFF);
    return image;
}

// Test mode makes QStandardPaths point at a test location, so the check never touches the real
// data folder.
TEST(BackupStore, TheSharedFolderIsUnderTheGenericDataLocation) {
    QStandardPaths::setTestModeEnabled(true);
    EXPECT_EQ(backupFolder(),
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/zat-tools/backups"));
    EXPECT_TRUE(backupFolder().endsWith(QStringLiteral("/zat-tools/backups")));
}

// An empty version becomes unknown, and the slash and space in 2h/5 x become underscores.
TEST(BackupStore, NamesCarryDateTimeVersionAndReason) {
    const struct {
        const char* version;
        BackupReason reason;
        const char* name;
    } cases[] = {
        {"2i0.1", BackupReason::Read, "20261213_042531_2i0.1_read.php"},
        {"", BackupReason::BeforeWrite, "20261213_042531_unknown_before-write.php"},
        {"2h/5 x", BackupReason::ReadBack, "20261213_042531_2h_5_x_read-back.php"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backupFileName(kWhen, QString::fromLatin1(c.version), c.reason),
                  QString::fromLatin1(c.name));
}

TEST(BackupStore, ABackupIsAConfigurationFileThatOpensWithTheSameImage) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b/backups"));  // made on demand
    model::Form source;
    source.fl_m();
    source.Text_short1.setText(QStringLiteral("Door"));
    const QByteArray image = image::encodeImage(source);

    const BackupResult r =
        storeBackup(image, QStringLiteral("2i0.1"), BackupReason::Read, kWhen, folder);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(QFileInfo(r.path).dir().absolutePath(), QDir(folder).absolutePath());

    model::Form opened;
    opened.fl_m();
    GprsFileScan scan;
    // scan is filled while the file is read, so the checksum written in the file can then be
    // compared with its image.
    ASSERT_TRUE(readGprsFile(opened, r.path, &scan));
    EXPECT_TRUE(checksumMatches(scan));
    EXPECT_EQ(opened.Text_short1.text(), QStringLiteral("Door"));
    EXPECT_EQ(opened.Label_version.caption(), QStringLiteral("2i0.1"));
    EXPECT_EQ(image::encodeImage(opened), image);
}

// With a limit of 3 and five backups, i / 2 gives the seconds 0, 0, 1, 1, 2; the first two backups
// are removed, the last three stay, and each pair that shares a second still gets two distinct
// paths.
TEST(BackupStore, TwoBackupsInOneSecondBothStayAndTheOldestGoBeyondTheLimit) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QFile other(dir.filePath(QStringLiteral("notes.php")));  // not a backup: never removed
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        // Two per second: the second gets a name of its own.
        const BackupResult r = storeBackup(someImage(i), QStringLiteral("2i0.1"),
                                           BackupReason::Read, kWhen.addSecs(i / 2), folder, 3);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        paths << r.path;
    }
    EXPECT_EQ(paths.removeDuplicates(), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(QFile::exists(paths[i]), i >= 2) << i;
    EXPECT_TRUE(QFile::exists(other.fileName()));
}

// With a limit of 3 and four files named 20990101 to 20990104, the new file dated 20261213 sorts
// oldest by name yet is kept, while 20990101 and 20990102 are removed.
TEST(BackupStore, BackupsNamedInTheFutureNeverPushOutTheOneJustWritten) {
    // A PC clock that was years ahead named these.
    QTemporaryDir dir;
    for (int i = 0; i < 4; ++i) {
        QFile f(dir.filePath(QStringLiteral("2099010%1_000000_2i0.1_read.php").arg(i + 1)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const BackupResult r = storeBackup(someImage(0), QStringLiteral("2i0.1"),
                                       BackupReason::BeforeWrite, kWhen, dir.path(), 3);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_TRUE(QFile::exists(r.path));
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files),
        (QStringList{QFileInfo(r.path).fileName(), QStringLiteral("20990103_000000_2i0.1_read.php"),
                     QStringLiteral("20990104_000000_2i0.1_read.php")}))
        << "the oldest by name go; the new one and the newest others stay";
}

TEST(BackupStore, TheOriginNamesThePortAndAdapterInTheNameAndTheFirstCommentLine) {
    QTemporaryDir dir;
    // A link such as /dev/serial/by-id/... to the adapter's device.
    const QString device = dir.filePath(QStringLiteral("ttyUSB0"));
    QFile(device).open(QIODevice::WriteOnly);
    const QString byId = dir.filePath(QStringLiteral("usb-FTDI_cable-if00-port0"));
    // byId is a symbolic link to device; backupOrigin follows it, so the port is named after the
    // device file, ttyUSB0, and not after the link.
    ASSERT_TRUE(QFile::link(device, byId));
    // The serial number is made safe for a name and never reads as the image or version.
    const std::vector<SerialPortFacts> known = {{device, {}, {}, QStringLiteral("A1 UI/SW"), 1, 2}};

    const BackupOrigin origin = backupOrigin(byId, known);
    EXPECT_EQ(origin.port, QStringLiteral("ttyUSB0"));
    // The space and slash in A1 UI/SW become underscores for the file name.
    EXPECT_EQ(origin.adapterSerial, QStringLiteral("A1_UI_SW"));
    // With no link and no facts, the slashes of a path such as /dev/pts/3 turn into pts_3.
    EXPECT_EQ(backupOrigin(QStringLiteral("/dev/pts/3"), {}).port, QStringLiteral("pts_3"));
    EXPECT_EQ(backupFileName(kWhen, QStringLiteral("2i0.1"), BackupReason::Read, origin),
              QStringLiteral("20261213_042531_2i0.1_ttyUSB0_A1_UI_SW_read.php"));

    const QString folder = dir.filePath(QStringLiteral("backups"));
    model::Form source;
    source.fl_m();
    source.Text_short1.setText(QStringLiteral("Bench"));
    const QByteArray image = image::encodeImage(source);
    const BackupResult r = storeBackup(image, QStringLiteral("2i0.1"), BackupReason::Read, kWhen,
                                       folder, kBackupsKept, origin);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    QFile f(r.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The comment line is the file's second line. In it the serial reads A1_U__S_, so neither UI
    // nor SW, which start the image and version lines in the checksum test below, appears in that
    // line.
    EXPECT_EQ(QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")).value(1),
              QStringLiteral("//config for zat-u, Dodarezezir ver.2i0, 13.12.2026 04:25:31, port "
                             "ttyUSB0, adapter serial number A1_U__S_"));
    // Still the file "Открыть файл" reads: the same image and version.
    model::Form opened;
    opened.fl_m();
    ASSERT_TRUE(readGprsFile(opened, r.path));
    EXPECT_EQ(opened.Label_version.caption(), QStringLiteral("2i0.1"));
    EXPECT_EQ(image::encodeImage(opened), image);
}

// The folder path runs through an ordinary file, so it cannot be created; the failure comes back
// as ok() false, with an error text and no path.
TEST(BackupStore, AFolderThatCannotBeMadeIsReportedNotThrown) {
    QTemporaryDir dir;
    // A file stands where the folder should be.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const BackupResult r = storeBackup(someImage(0), QStringLiteral("2i0.1"), BackupReason::Read,
                                       kWhen, blocker + QStringLiteral("/backups"));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(GprsFileChecksum, AWrongDigitInTheImageOrTheChecksumIsNoticed) {
    // 2048 zero digits form a 1024-byte image whose sum is 0, which matches the written checksum
    // 00.
    const QString image = QString(2048, u'0');
    const QString good = QStringLiteral("echo \"UI") + image + QStringLiteral("00\";");
    QString oneDigit = good;
    // Index 20 is the 13th digit after echo "UI, the high digit of image byte 6, which makes that
    // byte 0x10; the image now sums to 10 while 00 is written.
    oneDigit[20] = u'1';  // an image digit
    const struct {
        QString line;
        bool matches;
    } cases[] = {
        {good, true},
        {oneDigit, false},
        {QStringLiteral("echo \"UI") + image + QStringLiteral("01\";"), false},
        {QStringLiteral("echo \"UI") + image + QStringLiteral("\";"), false},  // none written
        {QStringLiteral("//SW2i0"), true},  // no image line: nothing to check
    };
    for (const auto& c : cases) {
        const GprsFileScan scan = scanGprsFile(QStringLiteral("<?php\r\n") + c.line + "\r\n?>\r\n");
        EXPECT_EQ(checksumMatches(scan), c.matches) << c.line.left(12).toStdString();
    }
    // Scanned without the surrounding <?php lines, the image line is still found and its mismatch
    // reported.
    const GprsFileScan bad = scanGprsFile(oneDigit);
    EXPECT_EQ(
        checksumMismatchText(bad),
        QStringLiteral("the checksum written in the file (00) is not that of its image (10)"));
}

}  // namespace
}  // namespace zat::files
