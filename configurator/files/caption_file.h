#pragma once

#include <QByteArray>
#include <QString>

namespace zat::model {
class Form;
}

namespace zat::files {

// The configurator's caption file: in the working directory, named after the
// configurator's version, so another version keeps its own.
inline const QString kCaptionFileName = QStringLiteral("e_c_2i0.txt");

QString captionFilePath(const QString& workingDir);

// Reads the caption file of workingDir and applies every line whose key the window knows.
// No trap of its own: a missing file is ZatError 53, an unreadable one 75 (see
// caption_start_up.h for what the start-up does then).
void load_c_file(model::Form& form, const QString& workingDir);

// Applies the key TAB text lines of an already decoded caption file, in file order, so a
// later line of the same key wins. Unknown keys and lines without a TAB are skipped.
void applyCaptionText(model::Form& form, const QString& text);

// Writes a fresh caption file from the captions the window shows now (replacing any file
// of that name). ZatError 75 when it cannot be written.
void save_c_file(model::Form& form, const QString& workingDir);

// The bytes save_c_file writes: eight header lines, then one line per key, Windows-1251
// with CR LF. Leaves every list it reads on its fixed item, as the writer always has.
QByteArray captionFileBytes(model::Form& form);

// Replaces item `index` of the mode list of output k (1 to 3) by rebuilding the list, then
// selects the list's fixed item so the output mode rule runs.
void save_temp_out(model::Form& form, int k, const QString& text, int index);
inline void save_temp_out1(model::Form& f, const QString& t, int i) {
    save_temp_out(f, 1, t, i);
}
inline void save_temp_out2(model::Form& f, const QString& t, int i) {
    save_temp_out(f, 2, t, i);
}
inline void save_temp_out3(model::Form& f, const QString& t, int i) {
    save_temp_out(f, 3, t, i);
}

}  // namespace zat::files
