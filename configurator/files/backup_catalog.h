#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "backup_store.h"

// The backups in the backup folder as the installer looks them over: when, from which port
// and adapter, which firmware, and why each was made. Reading the folder never changes it.

namespace zat::files {

struct BackupEntry {
    QString path;
    QDateTime time;         // from the name
    QString port;           // "ttyUSB0"; "" when the backup does not say
    QString adapterSerial;  // "" when unknown
    QString version;        // firmware version of the "SW" line; "" when none
    BackupReason reason = BackupReason::Read;
};

// Every backup in folder (files named as storeBackup names them; anything else is left
// out), newest first; of one second, the later copy ("_2") first. Port and adapter come
// from the backup's first comment line, the version from its version line.
std::vector<BackupEntry> listBackups(const QString& folder = backupFolder());

// "чтение", "перед записью", "после записи (проверка)"
QString reasonWords(BackupReason reason);

// Whether every word of filter (blank-separated, any case) occurs in the entry's time
// (dd.MM.yyyy HH:mm:ss), port, adapter serial, version or reason words. An empty filter
// matches every entry.
bool matchesFilter(const BackupEntry& entry, const QString& filter);

}  // namespace zat::files
