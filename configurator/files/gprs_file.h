#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "gprs_file_format.h"
#include "settings.h"

namespace zat {
class Dialogs;
}

namespace zat::model {
class Form;
}

namespace zat::files {

// Where the save takes the date and time for the file's second line and the proposed name
// (the window passes its event pump's localNow, tests a fixed time).
using LocalClock = std::function<QDateTime()>;

// What the two file buttons did, for a window that keeps track of the file it last opened
// or saved. Each is called after its operation succeeded.
struct GprsFileHooks {
    // The file's image is now in the settings; checksumOk: see checksumMatches.
    std::function<void(const QString& path, bool checksumOk)> opened;
    std::function<void(const QString& path)> saved;
};

// "Сохранить файл" (and the exit's "save before leaving"): builds SEND_EEPROM with the
// image encoder and writes it with save_file_php. Traps every failure: a box with the
// description, nothing written. work_with_file is set for the whole operation and cleared
// on every way out. True when the file was written.
bool Command_save_gprs_Click(model::Form& form, Dialogs& dialogs, const LocalClock& now,
                             const GprsFileHooks& hooks = {});

// Asks for a file name (the proposed one is the date and time) and writes SEND_EEPROM and
// Label_version into it. Throws ZatError; a cancelled dialog is an error too.
void save_file_php(model::Form& form, Dialogs& dialogs, const LocalClock& now);

// "Открыть файл": asks for a file, reads it with readGprsFile. Traps every failure like
// the save; a cancelled dialog reads nothing.
void Command_load_php_Click(model::Form& form, Dialogs& dialogs, const GprsFileHooks& hooks = {});

// Writes the file at path from SEND_EEPROM and Label_version, replacing any file there
// in one step. ZatError on failure (the file is then left as it was).
void writeGprsFile(model::Form& form, const QString& path, const QDateTime& when);

// Reads the file at path into the window: Text_file_name shows the path; every "SW" line
// up to the image line sets Label_version; the image line rebuilds Receive_EEPROM, which
// the image decoder puts into the settings, and the grids and the wiring diagram are
// brought into line. A file without an image line changes no setting (false is returned).
// ZatError when the file cannot be read or its image is refused (then no setting changes
// either). scanned, when given, receives what was found in the file.
bool readGprsFile(model::Form& form, const QString& path, GprsFileScan* scanned = nullptr);
// The same for the file's contents: everything readGprsFile does after reading them.
bool readGprsBytes(model::Form& form, const QByteArray& contents, GprsFileScan* scanned = nullptr);

// The settings of a configuration file with no window: what readGprsFile would put into a
// window holding the factory configuration. Nothing when the file holds no image line;
// ZatError as readGprsFile when it cannot be read or its image is refused.
std::optional<image::Settings> readGprsFileSettings(const QString& path,
                                                    GprsFileScan* scanned = nullptr);

// Connects "Сохранить файл" and "Открыть файл" to the operations above.
void wireGprsFileButtons(model::Form& form, Dialogs& dialogs, LocalClock now,
                         GprsFileHooks hooks = {});

}  // namespace zat::files
