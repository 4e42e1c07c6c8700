/*
 * Lists the backup files of one folder, newest first. The date and time, the reason and the copy
 * number come from each file's name; the port, the adapter serial and the version come from the
 * file's text. Files whose name does not match are skipped. A file that cannot be read is still
 * listed, with only the fields taken from its name. matchesFilter lets the list be searched
 * through the same fields, with the reason shown as words.
 */
#include "backup_catalog.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>

#include "caption_lines.h"
#include "cp1251.h"
#include "gprs_file_format.h"
#include "text_files.h"
#include "zat_error.h"

namespace zat::files {
namespace {

// "20261213_042531_2i0.1_ttyUSB0_A10K3X_read_2.php"
const QRegularExpression& namePattern() {
    // Group 1 is the timestamp, group 2 the reason word and group 3 an optional copy number;
    // whatever lies between them is matched by ".*" and not used.
    static const QRegularExpression re(
        QStringLiteral("^(\\d{8}_\\d{6})_.*_(read|before-write|read-back)(?:_(\\d+))?\\.php$"));
    return re;
}

BackupReason reasonOf(const QString& word) {
    if (word == QStringLiteral("before-write")) return BackupReason::BeforeWrite;
    if (word == QStringLiteral("read-back")) return BackupReason::ReadBack;
    // The pattern allows only three words, so in practice this handles "read".
    return BackupReason::Read;
}

// The first comment line ends with "port X" and "adapter serial number Y" when the backup
// knows them.
void readOrigin(const QString& commentLine, BackupEntry& entry) {
    // Each capture stops at a comma or whitespace, and only the first match is used.
    static const QRegularExpression port(QStringLiteral(", port ([^,\\s]+)"));
    static const QRegularExpression serial(QStringLiteral("adapter serial number ([^,\\s]+)"));
    if (const auto m = port.match(commentLine); m.hasMatch()) entry.port = m.captured(1);
    if (const auto m = serial.match(commentLine); m.hasMatch()) entry.adapterSerial = m.captured(1);
}

void readContents(const QString& path, BackupEntry& entry) {
    QString text;
    // When the read fails, port, serial and version stay empty.
    try {
        text = cp1251::decode(readWholeFile(path));
    } catch (const ZatError&) {
        return;  // listed all the same: the installer may still delete it
    }
    const QStringList lines = caption_lines::splitLines(text);
    // The line at index 1 is read, and only when the text has more than one line.
    if (lines.size() > 1) readOrigin(lines[1], entry);
    // The version is empty when the scan finds none.
    entry.version = scanGprsFile(text).version.value_or(QString());
}

}  // namespace

std::vector<BackupEntry> listBackups(const QString& folder) {
    struct Found {
        BackupEntry entry;
        int copy;
    };
    std::vector<Found> found;
    const QDir dir(folder);
    // Only plain files directly in the folder are listed, not those in subfolders.
    for (const QString& name : dir.entryList({QStringLiteral("*.php")}, QDir::Files)) {
        const QRegularExpressionMatch m = namePattern().match(name);
        if (!m.hasMatch()) continue;
        BackupEntry e;
        e.path = dir.filePath(name);
        e.time = QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd_HHmmss"));
        // A name of the right shape can still hold an impossible time, such as month 13; that file
        // is skipped.
        if (!e.time.isValid()) continue;
        e.reason = reasonOf(m.captured(2));
        readContents(e.path, e);
        // A name with no copy suffix counts as copy 1, so "_2" of the same second sorts ahead of
        // it.
        found.push_back({e, m.captured(3).isEmpty() ? 1 : m.captured(3).toInt()});
    }
    // Newer times come first; within one second the higher copy number comes first. The stable
    // sort keeps the directory order for full ties.
    std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.entry.time != b.entry.time) return a.entry.time > b.entry.time;
        return a.copy > b.copy;
    });
    std::vector<BackupEntry> out;
    for (Found& f : found) out.push_back(std::move(f.entry));
    return out;
}

QString reasonWords(BackupReason reason) {
    switch (reason) {
        case BackupReason::Read:
            return QStringLiteral("чтение");
        case BackupReason::BeforeWrite:
            return QStringLiteral("перед записью");
        case BackupReason::ReadBack:
            return QStringLiteral("после записи (проверка)");
    }
    // Reached only for a value outside the three named reasons, and it returns an empty string.
    return {};
}

bool matchesFilter(const BackupEntry& entry, const QString& filter) {
    // The fields are joined with spaces, so an empty field adds only a blank.
    const QString haystack =
        QStringList{entry.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")), entry.port,
                    entry.adapterSerial, entry.version, reasonWords(entry.reason)}
            .join(u' ');
    // Every word of the filter must appear somewhere, case-insensitively. An empty or all-blank
    // filter matches every entry.
    for (const QString& word : filter.split(u' ', Qt::SkipEmptyParts))
        if (!haystack.contains(word, Qt::CaseInsensitive)) return false;
    return true;
}

}  // namespace zat::files
