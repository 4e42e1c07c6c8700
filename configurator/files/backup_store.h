#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Backups of the device's settings: every image read from a device, and the image a write is
// about to replace, kept as a GPRS configuration file (the same file "Сохранить файл"
// writes, so any copy opens with "Открыть файл") in one per-user folder that the window and
// the command-line tools share.

namespace zat::files {

// How many backups the folder keeps; storing one more removes the oldest.
inline constexpr int kBackupsKept = 500;

// The shared folder: <generic data location>/zat-tools/backups, e.g.
// ~/.local/share/zat-tools/backups. Not the application's own data folder, so that every
// program of the kit finds the same backups whatever it is called.
QString backupFolder();

// Why a backup was made; part of its name.
enum class BackupReason {
    Read,         // the settings were read from the device
    BeforeWrite,  // the device's settings a write is about to replace
    ReadBack,     // the settings read back to check a write
};

struct BackupResult {
    QString path;   // the file written; empty on failure
    QString error;  // why nothing was written (Russian, for the installer)
    bool ok() const { return !path.isEmpty(); }
};

// "20261213_042531_2i0.1_read.php": date and time, firmware version ("unknown" when none
// was seen; characters a file name should not hold become "_"), the reason.
QString backupFileName(const QDateTime& when, const QString& version, BackupReason reason);

// Writes the image (1024 bytes) and version as a configuration file into folder (created if
// missing), a name of its own even within the same second, then removes the oldest backups
// beyond `keep`. Never throws: a failure is described in the result.
BackupResult storeBackup(const QByteArray& image, const QString& version, BackupReason reason,
                         const QDateTime& when, const QString& folder = backupFolder(),
                         int keep = kBackupsKept);

}  // namespace zat::files
