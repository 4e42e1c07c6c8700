#pragma once

#include <QByteArray>
#include <QString>

namespace zat::files {

// Configuration and caption files are a few kilobytes; anything larger is not one of them.
inline constexpr qint64 kMaxTextFileBytes = 1024 * 1024;

// The whole contents of a file. ZatError 53 when there is no such file, 75 when it
// exists but cannot be read (a folder, no right to read), or is not a regular file (a
// device such as /dev/zero, a pipe that would block) or is larger than kMaxTextFileBytes.
QByteArray readWholeFile(const QString& path);

// Replaces the file at path with bytes, or leaves it as it was (writeWholeFile: a full disk,
// an interrupted save or a short write never leaves half a file behind; a device or a pipe
// is written straight). FileWriteError (ZatError 75) with the reason and what to do.
void replaceFile(const QString& path, const QByteArray& bytes);

}  // namespace zat::files
