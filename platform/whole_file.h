#pragma once

#include <QByteArray>
#include <QString>

#include "zat_error.h"

// Writing files that must be whole: a configuration file, a backup, a caption file, an
// image. Either every byte reaches the disk and the file has exactly the size asked for, or
// the file that was there before stays as it was and the failure is named, in Russian for
// the window and in English for the command line.

namespace zat {

// Why a file could not be written. description() is the window's text: what failed, that
// the old file is kept, and what to do. shellText() says the same in English.
class FileWriteError : public ZatError {
  public:
    // Reasons beyond the system's error numbers.
    static constexpr int kNoReader = -1;     // a pipe nobody reads from
    static constexpr int kDiskDevice = -2;   // a block device, never written over
    static constexpr int kNotWritable = -3;  // a socket or something else that takes no file
    static constexpr int kShortFile = -4;    // the file on disk is not the size written

    // what: the file's path, or a name such as "standard output"; oldKept: a file of that
    // name was there before and is unchanged.
    FileWriteError(const QString& what, int reason, bool oldKept);

    const QString& target() const { return what_; }
    int reason() const { return reason_; }
    bool oldKept() const { return oldKept_; }
    QString shellText() const;

    // The reason alone: "на диске нет места" / "no space left on the disk".
    static QString reasonText(int reason, bool russian);

  private:
    QString what_;
    int reason_;
    bool oldKept_;
};

// Writes bytes as the whole file at path. A regular file (or a new one) is replaced in one
// step: the bytes go to a new file in the same folder, are flushed to the disk and their
// size checked, and only then is it renamed over the old one (whose permissions it takes);
// a link is followed, so the file it leads to is replaced. A character device (such as
// /dev/null) or a pipe with a reader is written straight, never replaced. A folder, a disk
// device, a socket or a pipe without a reader is refused. Throws FileWriteError; the old
// file is then as it was and no temporary file is left behind.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// Opens path for a stream of writes (a trace): a regular file is created or emptied, a
// character device or a pipe with a reader is opened as it is; the rest is refused as
// writeWholeFile refuses it, and a pipe without a reader never blocks the caller. Returns
// the file descriptor; throws FileWriteError.
int openForStreaming(const QString& path);

// Writes every byte to fd, going on after a short write or an interrupted one. The system's
// error number on failure, 0 when all went.
int writeAll(int fd, const char* data, qint64 size);

}  // namespace zat
