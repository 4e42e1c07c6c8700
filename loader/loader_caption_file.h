#pragma once

#include <QByteArray>
#include <QString>

#include "loader_form.h"
#include "loader_texts.h"

namespace zat::loader {

// The loader's caption file in the working directory: key TAB text lines in Windows-1251
// with CR LF, relabelling the window and filling the list of ready-made SMS commands.
inline const QString kCaptionFileName = QStringLiteral("u_l_config.txt");

// Applies every known key of the (decoded) file text to the window, in file order. The
// values only ever become captions, texts of the caption table and list entries.
void applyCaptionFile(const QString& text, LoaderForm& form, LoaderTexts& texts);

// A fresh caption file holding the texts the window has now, encoded for the disk.
QByteArray freshCaptionFile(LoaderForm& form, const LoaderTexts& texts);

// Fills the list of ready-made SMS commands with the commands a fresh caption file holds,
// for a run that found no caption file to read.
void applyFreshCommands(LoaderForm& form, LoaderTexts& texts);

enum class CaptionFileResult { Read, Written, WriteFailed };

// Reads the caption file at path and applies it; when it cannot be opened, writes a
// fresh one instead and leaves the window as it is.
CaptionFileResult loadOrCreateCaptionFile(const QString& path, LoaderForm& form,
                                          LoaderTexts& texts);

}  // namespace zat::loader
