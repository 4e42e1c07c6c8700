#pragma once

#include <QByteArray>
#include <QString>

namespace zat {

// Writes bytes to standard output and flushes them at once, so that a full disk behind
// "> file", /dev/full or a closed pipe is noticed at the write that meets it. Returns 0 when
// every byte went, else the system's error number.
int writeStandardOutput(const QByteArray& bytes);

// "cannot write to standard output: no space left on the disk": what the command-line
// tools say before they end with their failure status.
QString standardOutputFailure(int reason);

}  // namespace zat
