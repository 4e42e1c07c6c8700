/*
 * Writes bytes to stdout with an immediate flush and turns a failure into an English message
 * through FileWriteError's reason text.
 */
#include "standard_output.h"

#include <cerrno>
#include <cstdio>

#include "whole_file.h"

namespace zat {

int writeStandardOutput(const QByteArray& bytes) {
    errno = 0;
    const std::size_t n = std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
    if (n != std::size_t(bytes.size()) || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        // A failed write may leave errno at 0; EIO then still reports a failure instead of 0.
        const int e = errno != 0 ? errno : EIO;
        std::clearerr(stdout);
        return e;
    }
    return 0;
}

QString standardOutputFailure(int reason) {
    return QStringLiteral("cannot write to standard output: %1")
        .arg(FileWriteError::reasonText(reason, false));
}

}  // namespace zat
