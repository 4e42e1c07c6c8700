#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include "serial_port_info.h"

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
    QString path;        // the file written; empty on failure
    QString error;       // why nothing was written (Russian, for the window)
    QString shellError;  // the same for the command line (English)
    bool ok() const { return !path.isEmpty(); }
};

// Where the settings came from, so that the backups of a bench of devices tell one port
// from another: the port's device as a file name part ("ttyUSB0", "pts_3") and the serial
// number of its USB adapter when the system knows it. Both empty when unknown.
struct BackupOrigin {
    QString port;
    QString adapterSerial;
    bool isEmpty() const { return port.isEmpty() && adapterSerial.isEmpty(); }
    // "port ttyUSB0, adapter serial number A10K3X": for the backup's first comment line.
    QString commentText() const;
};

// The origin of settings read through device (a path, possibly a link to it), with the
// adapter's serial number from what the system knows of its serial devices.
BackupOrigin backupOrigin(const QString& device, const std::vector<SerialPortFacts>& known);

// "20261213_042531_2i0.1_read.php": date and time, firmware version ("unknown" when none
// was seen; characters a file name should not hold become "_"), the origin's port and
// adapter serial number when known ("..._2i0.1_ttyUSB0_A10K3X_read.php"), the reason.
QString backupFileName(const QDateTime& when, const QString& version, BackupReason reason,
                       const BackupOrigin& origin = {});

// Writes the image (1024 bytes) and version as a configuration file into folder (created if
// missing), a name of its own even within the same second, then removes the oldest backups
// beyond `keep` (by name; the one just written is never among them, whatever the names of
// the others). The origin goes into the name and the file's first comment line. Never
// throws: a failure is described in the result.
BackupResult storeBackup(const QByteArray& image, const QString& version, BackupReason reason,
                         const QDateTime& when, const QString& folder = backupFolder(),
                         int keep = kBackupsKept, const BackupOrigin& origin = {});

}  // namespace zat::files
