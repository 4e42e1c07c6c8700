/*
 * Implements the commands that work on configuration files alone: factory, dump, set and diff.
 * Each one starts from a form holding the factory configuration. Files are read into that form
 * through readConfigurationFile, and the commands then print, edit or save the form. Every file
 * written first passes through the image encoder fill_send_eeprom, so the saved image follows the
 * form's current settings. readAsConfigurationFile turns reader errors, and a file with no image
 * line, into a CommandError that names the path, and it can warn about a checksum mismatch.
 * offlineCommands ties the four handlers to their usage lines and help texts.
 */
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cli_command.h"
#include "configuration_parameters.h"
#include "form.h"
#include "gprs_file.h"
#include "gprs_file_format.h"
#include "image_encoder.h"
#include "setting_labels.h"
#include "settings.h"
#include "zat_error.h"

// The commands that work on configuration files alone, without a device.

namespace zat::cli {
namespace {

using model::Form;

// The window as it stands after its start-up: the factory configuration.
std::unique_ptr<Form> factoryForm() {
    auto form = std::make_unique<Form>();
    form->Command_flat_Click();
    return form;
}

// A file read as "Открыть файл" reads it, into a window holding the factory configuration.
std::unique_ptr<Form> loadFile(const QString& path) {
    auto form = factoryForm();
    // Read failures come out of readAsConfigurationFile below as a CommandError that already names
    // the path.
    readConfigurationFile(*form, path);
    return form;
}

// The file as "Сохранить файл" writes it: the image encoder, then the file writer.
QByteArray fileBytes(Form& form) {
    // This must run first because it builds form.SEND_EEPROM from the settings, and the file bytes
    // are made from that image; skipping it would write whatever SEND_EEPROM held before.
    image::fill_send_eeprom(form);
    return files::gprsFileBytes(form.SEND_EEPROM, form.Label_version.caption(),
                                QDateTime::currentDateTime());
}

// Uses the same encoding step as fileBytes, but writeGprsFile writes the file at path itself,
// stamped with the current time.
void save(Form& form, const QString& path) {
    image::fill_send_eeprom(form);
    files::writeGprsFile(form, path, QDateTime::currentDateTime());
}

// Counts only the positional arguments left after the options were taken out; for example, diff
// with one file throws "missing the second FILE".
void requireArgs(const QStringList& args, qsizetype count, const char* what) {
    if (args.size() < count)
        throw UsageError(QStringLiteral("missing %1").arg(QLatin1String(what)));
}

// args[count] is the first surplus argument, so "dump a b" throws unexpected "b".
void refuseExtra(const QStringList& args, qsizetype count) {
    if (args.size() > count) throw UsageError(QStringLiteral("unexpected \"%1\"").arg(args[count]));
}

// -o is taken out first, so any remaining word is surplus; without -o the file bytes go to
// standard output through writeOut.
int factory(const QStringList& given) {
    QStringList args = given;
    const QString output = takeOutputOption(args);
    refuseExtra(args, 0);
    auto form = factoryForm();
    if (output.isEmpty())
        writeOut(fileBytes(*form));
    else
        save(*form, output);
    return kExitOk;
}

int dump(const QStringList& args) {
    requireArgs(args, 1, "FILE");
    refuseExtra(args, 1);
    auto form = loadFile(args[0]);
    QString text;
    // escapeValue keeps control characters and backslashes printable on one line as \xHH and \\,
    // so each setting stays on its own NAME=VALUE line.
    for (const auto& [name, value] : configurationValues(*form))
        text += name + u'=' + escapeValue(value) + u'\n';
    writeOut(text);
    return kExitOk;
}

// Writes straight to stderr, UTF-8 encoded, so warnings never mix into data written to standard
// output.
void warn(const QString& text) {
    const QByteArray bytes = (QStringLiteral("zatcfg: warning: ") + text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
}

int set(const QStringList& given) {
    QStringList args = given;
    const QString output = takeOutputOption(args);
    // --strict may appear anywhere and more than once; removeAll drops every copy.
    const bool strict = args.removeAll(QStringLiteral("--strict")) > 0;
    QStringList editFiles;
    // i advances only when nothing was removed, because remove shifts the later arguments down;
    // both "--from FILE" and "--from=FILE" are accepted and may repeat.
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--from")) {
            if (i + 1 >= args.size()) throw UsageError(QStringLiteral("--from needs a FILE"));
            editFiles << args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(QLatin1String("--from="))) {
            // mid(7) skips the seven characters of "--from=".
            editFiles << args[i].mid(7);
            args.remove(i);
        } else {
            ++i;
        }
    }
    // Once the options are gone, args[0] is the file to edit and the rest are edits; a set with no
    // edits still re-encodes and rewrites the file.
    requireArgs(args, 1, "FILE");
    auto form = loadFile(args[0]);
    // The edits of the files first, line by line, then those of the command line; each
    // remembers where it was written, for the message of an edit that fails.
    std::vector<std::pair<QString, QString>> edits;
    for (const QString& file : editFiles) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw CommandError(QStringLiteral("cannot read %1: %2").arg(file, f.errorString()));
        // trimmed also drops a trailing \r, so CRLF files work too; n + 1 gives the 1-based line
        // number used in the prefix, for example "recipe.txt:3: ".
        const QStringList fileLines = QString::fromUtf8(f.readAll()).split(u'\n');
        for (qsizetype n = 0; n < fileLines.size(); ++n) {
            const QString line = fileLines[n].trimmed();
            if (line.isEmpty() || line.startsWith(u'#')) continue;
            edits.emplace_back(line, QStringLiteral("%1:%2: ").arg(file).arg(n + 1));
        }
    }
    // Command-line edits carry an empty location, so their errors pass through unchanged.
    for (const QString& edit : args.mid(1)) edits.emplace_back(edit, QString());
    QStringList corrected;
    for (const auto& [edit, where] : edits) {
        try {
            applyEdit(*form, edit);
        } catch (const UsageError& e) {
            // Only edits read from a file get the "file:line: " prefix; the exception type is
            // kept, so the caller still sees a UsageError or a CommandError.
            if (where.isEmpty()) throw;
            throw UsageError(where + e.message());
        } catch (const CommandError& e) {
            if (where.isEmpty()) throw;
            throw CommandError(where + e.message());
        }
        // A field's rule corrects a value it cannot take, as in the window; say so.
        const std::optional<Correction> c = correctionOf(*form, edit);
        if (!c) continue;
        warn(QStringLiteral("%1 %2: \"%3\" was corrected to \"%4\"")
                 .arg(c->name, c->label, escapeValue(c->asked), escapeValue(c->kept)));
        // A correction does not stop the loop, so every corrected setting is reported before
        // --strict decides.
        corrected << c->name;
    }
    // The check runs only after every edit, so one failure lists all the corrected names; because
    // save is skipped, the file on disk stays as it was.
    if (strict && !corrected.isEmpty())
        throw CommandError(QStringLiteral("--strict: the rules corrected %1; nothing saved")
                               .arg(corrected.join(QStringLiteral(", "))));
    // Without -o, the input file is overwritten.
    save(*form, output.isEmpty() ? args[0] : output);
    return kExitOk;
}

int diff(const QStringList& given) {
    QStringList args = given;
    const bool labels = args.removeAll(QStringLiteral("--labels")) > 0;
    requireArgs(args, 2, "the second FILE");
    refuseExtra(args, 2);
    const std::vector<NamedValue> a = configurationValues(*loadFile(args[0]));
    const std::vector<NamedValue> b = configurationValues(*loadFile(args[1]));
    QString text;
    // Both lists come from configurationValues over the same Form type, and the loop compares them
    // position by position, printing the name from the first file.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].second != b[i].second)
            text += QStringLiteral("%1: %2 -> %3\n")
                        .arg(labels ? labelledName(a[i].first) : a[i].first,
                             escapeValue(a[i].second), escapeValue(b[i].second));
    writeOut(text);
    // The help text gives 0 when no line was printed and 1 when some setting differs.
    return text.isEmpty() ? kExitOk : kExitDifferent;
}

}  // namespace

namespace {
// Reads a configuration file with `read` (false: no image line in it), in the words of the
// command line.
void readAsConfigurationFile(const QString& path, bool warnChecksum,
                             const std::function<bool(files::GprsFileScan&)>& read) {
    files::GprsFileScan scan;
    try {
        // A false from read (no image line) is thrown as a ZatError so that it takes the same
        // path-prefixing route as the reader's own errors.
        if (!read(scan))
            throw ZatError(errnum::kBadData,
                           QStringLiteral("there is no image line (\"UI\" and the image) in it"));
    } catch (const ZatError& e) {
        // Avoids naming the path twice when the reader's text already contains it.
        if (e.description().contains(path)) throw CommandError(e.description());
        throw CommandError(QStringLiteral("%1: %2").arg(path, e.description()));
    }
    // Checked only after a successful read, against what the scan recorded; a mismatch only warns,
    // and the data already read is kept.
    if (warnChecksum && !files::checksumMatches(scan))
        writeWarning(QStringLiteral("%1: %2; the image line may have been changed by hand or "
                                    "damaged")
                         .arg(path, files::checksumMismatchText(scan)));
}
}  // namespace

void readConfigurationFile(Form& form, const QString& path, bool warnChecksum) {
    readAsConfigurationFile(path, warnChecksum, [&](files::GprsFileScan& scan) {
        return files::readGprsFile(form, path, &scan);
    });
}

image::Settings readConfigurationSettings(const QString& path, bool warnChecksum) {
    std::optional<image::Settings> settings;
    readAsConfigurationFile(path, warnChecksum, [&](files::GprsFileScan& scan) {
        settings = files::readGprsFileSettings(path, &scan);
        return settings.has_value();
    });
    // settings is set inside the lambda; this line is reached only when read returned true,
    // because false throws above.
    return *settings;
}

std::vector<Command> offlineCommands() {
    // Each entry holds the name, the usage line, the help text and the handler, which receives the
    // arguments that follow the command name.
    return {
        {QStringLiteral("factory"), QStringLiteral("factory [-o FILE]"),
         QStringLiteral(
             "The factory configuration as a configuration file, to FILE or to standard output."),
         factory},
        {QStringLiteral("dump"), QStringLiteral("dump FILE"),
         QStringLiteral(
             "Every setting of FILE as NAME=VALUE, sorted by name: texts as they are, check boxes\n"
             "0/1, lists the chosen item's index; then every grid data cell GRID(row,col)=v or\n"
             "GRID(row,col)=; last Label_version. \\xHH and \\\\ stand for control characters and\n"
             "the backslash."),
         dump},
        {QStringLiteral("set"),
         QStringLiteral("set FILE [-o OUT] [--strict] [--from EDITS] EDIT..."),
         QStringLiteral(
             "Applies the edits in order, each as an edit in the window would (the field's rules\n"
             "correct it, a click runs the grid's rule), and saves to OUT or back to FILE.\n"
             "EDIT is NAME=VALUE (as dump shows it) or click:GRID(row,col). An element the\n"
             "window shows disabled cannot be edited: change first what enables it.\n"
             "Every value a field's rule corrected is named on standard error (the value asked\n"
             "for and the one kept); with --strict a correction is a failure and nothing is\n"
             "saved.\n"
             "--from EDITS reads edits from a file first, one NAME=VALUE a line (blank lines and\n"
             "lines starting with # are skipped; spaces around a line are not part of it): a\n"
             "production recipe is a base file plus an edits file. A failing edit names its\n"
             "file and line."),
         set},
        {QStringLiteral("diff"), QStringLiteral("diff [--labels] A B"),
         QStringLiteral(
             "Every setting that differs, as NAME: A-value -> B-value. Exit 0 when there is none,\n"
             "1 when there are. --labels adds after the name the label and page the window\n"
             "shows the setting under: NAME «label» (страница «page»): A-value -> B-value."),
         diff},
    };
}

}  // namespace zat::cli
