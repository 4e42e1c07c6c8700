// The backup folder as the browser lists it: newest first, where each backup came from, why
// it was made, and a filter over all of that; reading never changes the folder.
#include "backup_catalog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace zat::files {
namespace {

// Builds a 1024-byte image whose bytes step by 3 from the seed, so images made with different
// seeds below 256 differ in every byte.
QByteArray image(int seed) {
    QByteArray bytes(1024, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 3 + seed) & 0xFF);
    return bytes;
}

QDateTime at(int hour, int minute, int second = 0) {
    return QDateTime(QDate(2026, 12, 13), QTime(hour, minute, second));
}

class BackupCatalogTest : public ::testing::Test {
  protected:
    // Stores a backup through storeBackup in the temporary folder with the default limit; the
    // image is seeded by the second of when, so backups made in the same second carry the same
    // image.
    QString store(const QDateTime& when, const QString& version, BackupReason reason,
                  const BackupOrigin& origin = {}) {
        const BackupResult r = storeBackup(image(when.time().second()), version, reason, when,
                                           dir.path(), kBackupsKept, origin);
        EXPECT_TRUE(r.ok()) << r.error.toStdString();
        return r.path;
    }
    QTemporaryDir dir;
};

TEST_F(BackupCatalogTest, ListsEveryBackupNewestFirstWithItsPortAdapterVersionAndReason) {
    const QString old = store(at(9, 0), QStringLiteral("2i0.1"), BackupReason::Read);
    const QString bench = store(at(11, 30), QStringLiteral("2i0.2"), BackupReason::BeforeWrite,
                                {QStringLiteral("ttyUSB0"), QStringLiteral("A10K3X")});
    // Same second, version, reason and origin as bench, yet storeBackup must give it a name of its
    // own, and the list must place it before bench.
    const QString same = store(at(11, 30), QStringLiteral("2i0.2"), BackupReason::BeforeWrite,
                               {QStringLiteral("ttyUSB0"), QStringLiteral("A10K3X")});
    const QString back =
        store(at(10, 15), QString(), BackupReason::ReadBack, {QStringLiteral("pts_3"), QString()});
    // Not backups: another file the installer put there, a folder.
    QFile other(dir.filePath(QStringLiteral("customer.php")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    // A folder whose name has a backup's form; listBackups must leave it out, just as it leaves
    // out the other file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("20261213_120000_x_read.php")));
    // Taken once setup is done and compared at the end, to show that listing removes, renames and
    // adds nothing.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const std::vector<BackupEntry> list = listBackups(dir.path());
    ASSERT_EQ(list.size(), 4u);
    // The later copy of the same second first.
    EXPECT_EQ(list[0].path, same);
    EXPECT_EQ(list[1].path, bench);
    EXPECT_EQ(list[2].path, back);
    EXPECT_EQ(list[3].path, old);

    EXPECT_EQ(list[1].time, at(11, 30));
    EXPECT_EQ(list[1].port, QStringLiteral("ttyUSB0"));
    EXPECT_EQ(list[1].adapterSerial, QStringLiteral("A10K3X"));
    EXPECT_EQ(list[1].version, QStringLiteral("2i0.2"));
    EXPECT_EQ(list[1].reason, BackupReason::BeforeWrite);
    EXPECT_EQ(list[2].port, QStringLiteral("pts_3"));
    EXPECT_EQ(list[2].adapterSerial, QString());
    EXPECT_EQ(list[2].reason, BackupReason::ReadBack);
    EXPECT_EQ(list[3].port, QString()) << "an old backup names no port";
    EXPECT_EQ(list[3].version, QStringLiteral("2i0.1"));
    EXPECT_EQ(list[3].reason, BackupReason::Read);

    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
        << "reading the folder changes nothing in it";
}

// Each word must be found in at least one field, ignoring case: usb0 in the port, a10k in the
// adapter serial, the date as day.month.year, the time as hours:minutes, and перед in the reason's
// text. The filter usb0 чтение fails because no field holds its second word, and an empty filter
// keeps the entry.
TEST_F(BackupCatalogTest, TheFilterKeepsEntriesHoldingEveryWordInAnyField) {
    BackupEntry e;
    e.time = at(11, 30, 5);
    e.port = QStringLiteral("ttyUSB0");
    e.adapterSerial = QStringLiteral("A10K3X");
    e.version = QStringLiteral("2i0.2");
    e.reason = BackupReason::BeforeWrite;
    const struct {
        const char* filter;
        bool kept;
    } cases[] = {
        {"", true},      {"usb0", true},         {"a10k", true},  {"13.12.2026", true},
        {"11:30", true}, {"2i0.2", true},        {"перед", true}, {"usb0 перед", true},
        {"usb1", false}, {"usb0 чтение", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchesFilter(e, QString::fromUtf8(c.filter)), c.kept) << c.filter;
}

}  // namespace
}  // namespace zat::files
