/*
 * Writes device images as GPRS configuration files into the shared backup folder and keeps that
 * folder trimmed to a set number of backups. backupOrigin turns a serial device path into the port
 * and adapter parts, and backupFileName builds a name from the time, firmware version, those parts
 * and the reason. storeBackup creates the folder, finds a free name, writes the file through
 * replaceFile and only then calls removeOldest, so a failed write never deletes older backups. A
 * folder that cannot be made, a FileWriteError or a ZatError becomes the result's two messages
 * instead of an exception.
 */
#include "backup_store.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

#include "gprs_file_format.h"
#include "image_text.h"
#include "text_files.h"
#include "whole_file.h"
#include "zat_error.h"

namespace zat::files {
namespace {

// The last part of every backup name; a value outside the three enumerators gives an empty part.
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
    // Eight digits, "_", six digits, "_", then anything ending in ".php": the yyyyMMdd_HHmmss
    // start that backupFileName always writes.
    static const QRegularExpression re(QStringLiteral("^\\d{8}_\\d{6}_.*\\.php$"));
    return re;
}

// Names begin with the date and time, so name order is age order, unless a wrong clock
// named some in the future: the backup just written (`kept`) counts as the newest and is
// never removed.
void removeOldest(const QString& folder, int keep, const QString& kept) {
    QDir dir(folder);
    QStringList names;
    for (const QString& name : dir.entryList({QStringLiteral("*.php")}, QDir::Files, QDir::Name))
        if (name != kept && backupNamePattern().match(name).hasMatch()) names << name;
    // With keep 500 and 600 other names, names[0..100] go and 499 remain, plus the kept one makes
    // 500; keep 0 or 1 removes every other backup.
    for (qsizetype i = 0; i + std::max(keep - 1, 0) < names.size(); ++i) dir.remove(names[i]);
}

QString fileNamePart(const QString& text) {
    // Every character outside letters, digits, "." and "-" becomes "_", so "pts/3" gives "pts_3".
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9.\\-]"));
    return QString(text.trimmed()).replace(unsafe, QStringLiteral("_"));
}

}  // namespace

QString backupFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/zat-tools/backups");
}

QString BackupOrigin::commentText() const {
    QStringList parts;
    if (!port.isEmpty()) parts << QStringLiteral("port ") + port;
    if (!adapterSerial.isEmpty()) parts << QStringLiteral("adapter serial number ") + adapterSerial;
    return parts.join(QStringLiteral(", "));
}

BackupOrigin backupOrigin(const QString& device, const std::vector<SerialPortFacts>& known) {
    BackupOrigin origin;
    if (device.isEmpty()) return origin;
    // canonicalFilePath follows links and is empty for a path that does not exist, which then
    // falls back to the path as given.
    const QString real = QFileInfo(device).canonicalFilePath();
    const QString path = real.isEmpty() ? device : real;
    origin.port = fileNamePart(
        path.startsWith(QStringLiteral("/dev/")) ? path.mid(5) : QFileInfo(path).fileName());
    // An entry may match either the given path or the resolved one; when several match, the last
    // one's serial number stays.
    for (const SerialPortFacts& f : known)
        if (f.systemLocation == device || f.systemLocation == path)
            origin.adapterSerial = fileNamePart(f.serialNumber);
    return origin;
}

QString backupFileName(const QDateTime& when, const QString& version, BackupReason reason,
                       const BackupOrigin& origin) {
    QString v = fileNamePart(version);
    if (v.isEmpty()) v = QStringLiteral("unknown");
    QString from;
    for (const QString& part : {origin.port, origin.adapterSerial})
        if (!part.isEmpty()) from += fileNamePart(part) + u'_';
    return QStringLiteral("%1_%2_%3%4.php")
        .arg(when.toString(QStringLiteral("yyyyMMdd_HHmmss")), v, from, reasonText(reason));
}

BackupResult storeBackup(const QByteArray& image, const QString& version, BackupReason reason,
                         const QDateTime& when, const QString& folder, int keep,
                         const BackupOrigin& origin) {
    BackupResult result;
    if (!QDir().mkpath(folder)) {
        result.error = QStringLiteral("не удалось создать папку %1").arg(folder);
        result.shellError = QStringLiteral("cannot make the folder %1").arg(folder);
        return result;
    }
    const QString name = backupFileName(when, version, reason, origin);
    QString path = QDir(folder).filePath(name);
    // chopped(4) drops ".php", so a second backup in the same second becomes "..._read_2.php",
    // then "_3" and so on.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = QDir(folder).filePath(name.chopped(4) + QStringLiteral("_%1.php").arg(n));
    try {
        replaceFile(path,
                    gprsFileBytes(image::compactText(image), version, when, origin.commentText()));
    } catch (const FileWriteError& e) {
        result.error = e.description();
        result.shellError = e.shellText();
        return result;
    } catch (const ZatError& e) {
        result.error = e.description();
        result.shellError = result.error;
        return result;
    }
    result.path = path;
    // Runs only after the write succeeded, and the new file's bare name is what removeOldest
    // skips.
    removeOldest(folder, keep, QFileInfo(path).fileName());
    return result;
}

}  // namespace zat::files
