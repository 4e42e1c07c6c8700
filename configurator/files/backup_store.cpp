#include "backup_store.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include "gprs_file_format.h"
#include "image_text.h"
#include "text_files.h"
#include "zat_error.h"

namespace zat::files {
namespace {

QString reasonText(BackupReason reason) {
    switch (reason) {
        case BackupReason::Read:
            return QStringLiteral("read");
        case BackupReason::BeforeWrite:
            return QStringLiteral("before-write");
        case BackupReason::ReadBack:
            return QStringLiteral("read-back");
    }
    return {};
}

// Only files named as backups are counted and removed; anything else an installer puts into
// the folder stays.
const QRegularExpression& backupNamePattern() {
    static const QRegularExpression re(QStringLiteral("^\\d{8}_\\d{6}_.*\\.php$"));
    return re;
}

void removeOldest(const QString& folder, int keep) {
    QDir dir(folder);
    // Names begin with the date and time, so name order is age order.
    QStringList names;
    for (const QString& name : dir.entryList({QStringLiteral("*.php")}, QDir::Files, QDir::Name))
        if (backupNamePattern().match(name).hasMatch()) names << name;
    for (qsizetype i = 0; i + keep < names.size(); ++i) dir.remove(names[i]);
}

}  // namespace

QString backupFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zat-tools/backups");
}

QString backupFileName(const QDateTime& when, const QString& version, BackupReason reason) {
    QString v = version.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.\\-]"));
    v.replace(unsafe, QStringLiteral("_"));
    if (v.isEmpty()) v = QStringLiteral("unknown");
    return QStringLiteral("%1_%2_%3.php")
        .arg(when.toString(QStringLiteral("yyyyMMdd_HHmmss")), v, reasonText(reason));
}

BackupResult storeBackup(const QByteArray& image, const QString& version, BackupReason reason,
                         const QDateTime& when, const QString& folder, int keep) {
    BackupResult result;
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("не удалось создать папку %1").arg(folder);
        return result;
    }
    const QString name = backupFileName(when, version, reason);
    QString path = QDir(folder).filePath(name);
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(name.chopped(4) + QStringLiteral("_%1.php").arg(n));
    try {
        replaceFile(path, gprsFileBytes(image::compactText(image), version, when));
    } catch (const ZatError& e) {
        result.error = e.description();
        return result;
    }
    result.path = path;
    removeOldest(folder, keep);
    return result;
}

}  // namespace zat::files
