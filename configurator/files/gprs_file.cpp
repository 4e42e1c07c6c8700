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
    if (path.isEmpty()) throw ZatError(kDialogCancelled, QStringLiteral("Выбор файла отменён"));
    return path;
}

// Runs one file operation the way both buttons do: work_with_file set throughout, any
// failure shown as its description with an OK button, the flag cleared on every way out.
template <typename Operation>
bool asFileOperation(Form& form, Dialogs& dialogs, Operation operation) {
    form.work_with_file = true;
    bool done = false;
    try {
        operation();
        done = true;
        form.pumpEvents();
    } catch (const ZatError& e) {
        dialogs.message(e.description(), QString(), Dialogs::Icon::None);
    }
    form.work_with_file = false;
    return done;
}

}  // namespace

bool Command_save_gprs_Click(Form& form, Dialogs& dialogs, const LocalClock& now) {
    return asFileOperation(form, dialogs, [&] {
        image::fill_send_eeprom(form);
        save_file_php(form, dialogs, now);
    });
}

void save_file_php(Form& form, Dialogs& dialogs, const LocalClock& now) {
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Сохранить в файл конфигурацию для GPRS");
    request.filter = kFilter;
    request.proposedName = proposedGprsFileName(now());
    request.mustExist = false;
    request.save = true;
    const QString path = chooseOrThrow(dialogs, request);
    writeGprsFile(form, path, now());
}

void Command_load_php_Click(Form& form, Dialogs& dialogs) {
    asFileOperation(form, dialogs, [&] {
        Dialogs::FileRequest request;
        request.title = QStringLiteral("Открыть файл с конфигурацией GPRS");
        request.filter = kFilter;
        request.mustExist = true;
        readGprsFile(form, chooseOrThrow(dialogs, request));
    });
}

void writeGprsFile(Form& form, const QString& path, const QDateTime& when) {
    form.f_r_name = path;
    replaceFile(path, gprsFileBytes(form.SEND_EEPROM, form.Label_version.caption(), when));
}

bool readGprsFile(Form& form, const QString& path) {
    form.Text_file_name.setText(path);
    form.f_r_name = path;
    return readGprsBytes(form, readWholeFile(path));
}

bool readGprsBytes(Form& form, const QByteArray& contents) {
    const GprsFileScan scan = scanGprsFile(cp1251::decode(contents));
    if (scan.version) form.Label_version.setCaption(*scan.version);
    if (!scan.imageDigits) return false;  // nothing to decode, and nothing to say about it

    form.Receive_EEPROM = image::spacedTextFromCompact(*scan.imageDigits);
    image::plot_eeprom(form);
    form.all_check();
    form.csd_input_grid();
    form.sxema();
    return true;
}

void wireGprsFileButtons(Form& form, Dialogs& dialogs, LocalClock now) {
    form.Command_save_gprs.setOnClick(
        [&form, &dialogs, now = std::move(now)] { Command_save_gprs_Click(form, dialogs, now); });
    form.Command_load_php.setOnClick([&form, &dialogs] { Command_load_php_Click(form, dialogs); });
}

}  // namespace zat::files
