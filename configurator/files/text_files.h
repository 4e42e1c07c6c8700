#pragma once

#include <QByteArray>
#include <QString>

namespace zat::files {

// The whole contents of a file. ZatError 53 when there is no such file, 75 when it
// exists but cannot be read (a folder, no right to read).
QByteArray readWholeFile(const QString& path);

// Replaces the file at path with bytes, or leaves it as it was: the bytes go to a temporary
// file in the same folder, which is then renamed over the old one, so an interrupted save
// never leaves half a file behind. ZatError 75 with the file system's reason on failure.
void replaceFile(const QString& path, const QByteArray& bytes);

}  // namespace zat::files
