/*
 * Implements the report command. It loads a configuration file into a form carrying the window's
 * captions and builds the handover sheet with the date, the firmware version caption, the file's
 * absolute path and the optional note. The sheet is written as HTML to -o or standard output, or
 * as PDF, which requires -o. needsGui tells the caller when a report run must start a GUI
 * application.
 */
#include "report_command.h"

#include <QDateTime>
#include <QFileInfo>

#include "form.h"
#include "settings_sheet.h"
#include "text_files.h"
#include "zat_error.h"

namespace zat::cli {
namespace {

// Removes the option and the text after it from args; when the option is absent it returns an
// empty string, which report passes on as the note.
QString takeValueOption(QStringList& args, const QString& option) {
    const qsizetype i = args.indexOf(option);
    if (i < 0) return {};
    if (i + 1 >= args.size()) throw UsageError(QStringLiteral("%1 needs a text").arg(option));
    const QString value = args[i + 1];
    args.remove(i, 2);
    return value;
}

int report(const QStringList& given) {
    QStringList args = given;
    const QString output = takeOutputOption(args);
    const bool html = args.removeAll(QStringLiteral("--html")) > 0;
    const QString note = takeValueOption(args, QStringLiteral("--note"));
    if (args.isEmpty()) throw UsageError(QStringLiteral("missing FILE"));
    if (args.size() > 1) throw UsageError(QStringLiteral("unexpected \"%1\"").arg(args[1]));
    // Checked before the file is loaded, so a usage mistake is reported without reading anything.
    if (!html && output.isEmpty())
        throw UsageError(
            QStringLiteral("a PDF sheet needs -o FILE (or --html for standard output)"));

    // The file as the window shows it after "Открыть файл".
    std::unique_ptr<model::Form> form = sheet::windowForm();
    readConfigurationFile(*form, args[0]);
    // The absolute path is used so that a relative argument still identifies the file on the
    // sheet.
    const sheet::SettingsSheet sheet(
        *form, {QDateTime::currentDateTime(), form->Label_version.caption(),
                QStringLiteral("файл ") + QFileInfo(args[0]).absoluteFilePath(), note});
    if (html) {
        const QByteArray bytes = sheet.html(true).toUtf8();
        if (output.isEmpty()) {
            writeOut(bytes);
        } else {
            try {
                // A ZatError from replaceFile is reworded as a CommandError that names the output
                // file.
                files::replaceFile(output, bytes);
            } catch (const ZatError& e) {
                throw CommandError(QStringLiteral("%1: %2").arg(output, e.description()));
            }
        }
        return kExitOk;
    }
    QString error;
    // writePdf reports failure through the error text instead of throwing.
    if (!sheet.writePdf(output, &error))
        throw CommandError(QStringLiteral("%1: %2; nothing written").arg(output, error));
    return kExitOk;
}

}  // namespace

// Asking for report's help with --help or -h does not count, so printing help never needs a GUI
// application.
bool needsGui(const QStringList& args) {
    return !args.isEmpty() && args[0] == QStringLiteral("report") &&
           !args.contains(QStringLiteral("--help")) && !args.contains(QStringLiteral("-h"));
}

Command reportCommand() {
    return {QStringLiteral("report"),
            QStringLiteral("report FILE (-o SHEET.pdf | --html [-o SHEET.html]) [--note TEXT]"),
            QStringLiteral(
                "The handover sheet of FILE, as the window prints it: the date, the firmware\n"
                "version, the file and the installer's note (--note), then every page's settings\n"
                "under their labels, the owners', inputs' and outputs' tables and the wiring\n"
                "diagram. A4 PDF to -o, or with --html one HTML file (the diagram inside it) to\n"
                "-o or standard output. Needs no display."),
            report};
}

}  // namespace zat::cli
