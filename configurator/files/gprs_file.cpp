/*
 * Handles the "Сохранить файл" and "Открыть файл" buttons and the GPRS file reading and writing
 * beneath them. Each click runs inside asFileOperation, which sets work_with_file, shows any
 * ZatError as a message box and then clears the flag; a hook is called only when its operation
 * succeeded. Saving encodes the settings into SEND_EEPROM, asks for a name and writes the result
 * of gprsFileBytes through replaceFile. Opening asks for a file, scans its decoded text, sets the
 * version, rebuilds Receive_EEPROM and brings the window into line. readGprsFileSettings decodes a
 * file into Settings without a window.
 */
#include "gprs_file.h"

#include "cp1251.h"
#include "dialogs.h"
#include "form.h"
#include "gprs_file_format.h"
#include "image_decoder.h"
#include "image_encoder.h"
#include "image_text.h"
#include "text_files.h"
#include "zat_error.h"

namespace zat::files {
namespace {

using model::Form;

// The file dialog's own error number for a cancelled choice.
constexpr int kDialogCancelled = 32755;

const QString kFilter = QStringLiteral(" Files (*.php)|*.php|");

QString chooseOrThrow(Dialogs& dialogs, const Dialogs::FileRequest& request) {
    const QString path = dialogs.chooseFile(request);
    // An empty choice becomes a ZatError with the dialog's cancel number, so the caller's trap
    // shows it and nothing is read or written.
    if (path.isEmpty()) throw ZatError(kDialogCancelled, QStringLiteral("Выбор файла отменён"));
    return path;
}

// Runs one file operation the way both buttons do: work_with_file set throughout, any
// failure shown as its description with an OK button, the flag cleared on every way out.
// True when the operation ran to its end.
template <typename Operation>
bool asFileOperation(Form& form, Dialogs& dialogs, Operation operation) {
    form.work_with_file = true;
    bool done = false;
    try {
        operation();
        done = true;
        // done is already true here, so a ZatError from the event pump still shows its message but
        // reports the operation as done.
        form.pumpEvents();
        done = true;
    } catch (const ZatError& e) {
        dialogs.message(e.description(), QString(), Dialogs::Icon::None);
    }
    form.work_with_file = false;
    return done;
}

}  // namespace

bool Command_save_gprs_Click(Form& form, Dialogs& dialogs, const LocalClock& now,
                             const GprsFileHooks& hooks) {
    const bool saved = asFileOperation(form, dialogs, [&] {
        // Encoding the settings first means the file holds what the window shows now, not the last
        // image sent.
        image::fill_send_eeprom(form);
        save_file_php(form, dialogs, now);
    });
    // writeGprsFile stored the chosen path in f_r_name, so that path is what the hook receives.
    if (saved && hooks.saved) hooks.saved(form.f_r_name);
    return saved;
}

void save_file_php(Form& form, Dialogs& dialogs, const LocalClock& now) {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Сохранить в файл конфигурацию для GPRS");
    request.filter = kFilter;
    request.proposedName = proposedGprsFileName(now());
    request.mustExist = false;
    request.save = true;
    const QString path = chooseOrThrow(dialogs, request);
    // The clock is read again here, so the file's time is when it was written, not when the dialog
    // opened.
    writeGprsFile(form, path, now());
}

void Command_load_php_Click(Form& form, Dialogs& dialogs, const GprsFileHooks& hooks) {
    QString path;
    GprsFileScan scan;
    bool decoded = false;
    asFileOperation(form, dialogs, [&] {
        Dialogs::FileRequest request;
        request.title = QStringLiteral("Открыть файл с конфигурацией GPRS");
        request.filter = kFilter;
        request.mustExist = true;
        path = chooseOrThrow(dialogs, request);
        // A file without an image line leaves decoded false, and the opened hook is not called.
        decoded = readGprsFile(form, path, &scan);
    });
    if (decoded && hooks.opened) hooks.opened(path, checksumMatches(scan));
}

void writeGprsFile(Form& form, const QString& path, const QDateTime& when) {
    form.f_r_name = path;
    replaceFile(path, gprsFileBytes(form.SEND_EEPROM, form.Label_version.caption(), when));
}

bool readGprsFile(Form& form, const QString& path, GprsFileScan* scanned) {
    // The path is shown and stored before reading, so it stays even when the read throws.
    form.Text_file_name.setText(path);
    form.f_r_name = path;
    return readGprsBytes(form, readWholeFile(path), scanned);
}

bool readGprsBytes(Form& form, const QByteArray& contents, GprsFileScan* scanned) {
    const GprsFileScan scan = scanGprsFile(cp1251::decode(contents));
    if (scanned) *scanned = scan;
    // The version is applied even when the file holds no image line.
    if (scan.version) form.Label_version.setCaption(*scan.version);
    if (!scan.imageDigits) return false;  // nothing to decode, and nothing to say about it

    // The decoder reads Receive_EEPROM, so it must be set first; the checks, the CSD input grid
    // and the diagram follow the decoded settings.
    form.Receive_EEPROM = image::spacedTextFromCompact(*scan.imageDigits);
    image::plot_eeprom(form);
    form.all_check();
    form.csd_input_grid();
    form.sxema();
    return true;
}

std::optional<image::Settings> readGprsFileSettings(const QString& path, GprsFileScan* scanned) {
    const GprsFileScan scan = scanGprsFile(cp1251::decode(readWholeFile(path)));
    if (scanned) *scanned = scan;
    if (!scan.imageDigits) return std::nullopt;
    // Compact digits go to spaced text, then to the image bytes, which Settings decodes.
    return image::Settings::fromImage(
        image::imageFromSpacedText(image::spacedTextFromCompact(*scan.imageDigits)));
}

void wireGprsFileButtons(Form& form, Dialogs& dialogs, LocalClock now, GprsFileHooks hooks) {
    // form and dialogs are captured by reference and must outlive the buttons; the clock is moved
    // into the save handler, and hooks is copied into both handlers.
    form.Command_save_gprs.setOnClick([&form, &dialogs, now = std::move(now), hooks] {
        Command_save_gprs_Click(form, dialogs, now, hooks);
    });
    form.Command_load_php.setOnClick(
        [&form, &dialogs, hooks] { Command_load_php_Click(form, dialogs, hooks); });
}

}  // namespace zat::files
