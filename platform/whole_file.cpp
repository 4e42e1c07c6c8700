/*
 * Writes files either whole or not at all, and explains failures in two languages. writeWholeFile
 * stats the target, and checkTarget refuses folders, block devices and other non-regular types.
 * Character devices and pipes go to writeStraight through openStraight. Regular or new files go
 * through a hidden temporary file in the same folder, which is written with writeAll, synced,
 * size-checked and renamed over the target. Each failure throws FileWriteError, whose text joins
 * reasonText with a remedy from remedyFor; openForStreaming reuses the same checks but truncates
 * in place.
 */
#include "whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace zat {
namespace {

// What the installer can do about a reason: in the window's words and in the shell's.
struct Remedy {
    const char* window;
    const char* shell;
};

// The negative custom codes share cases with the system numbers they resemble, and any unlisted
// reason gets the generic disk-check advice.
Remedy remedyFor(int reason) {
    switch (reason) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case FileWriteError::kShortFile:
            return {"Освободите место на диске или сохраните файл в другую папку.",
                    "free some space or write elsewhere"};
        case EACCES:
        case EPERM:
        case EROFS:
            return {"Выберите папку, в которую можно писать.",
                    "write into a folder you may write to"};
        case FileWriteError::kNoReader:
            return {"Сначала запустите программу, которая из него читает.",
                    "start the program that reads from it first"};
        case EISDIR:
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case FileWriteError::kDiskDevice:
        case FileWriteError::kNotWritable:
            return {"Выберите другое имя файла.", "give another file name"};
        default:
            return {"Проверьте диск и повторите.", "check the disk and try again"};
    }
}

// A character device or a pipe: opened as it is, never created or emptied. A pipe nobody
// reads from is refused instead of waiting for a reader.
int openStraight(const QByteArray& native, const QString& path) {
    // O_NONBLOCK makes opening a pipe without a reader fail at once with ENXIO instead of
    // blocking; O_NOCTTY keeps a terminal from becoming the controlling terminal.
    const int fd = ::open(native.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // Nothing reached the pipe or the device: there is no old file to speak of.
        throw FileWriteError(path, e == ENXIO ? FileWriteError::kNoReader : e, false);
    }
    // Once the device is open, blocking is restored so that writeAll waits for a slow reader
    // rather than getting EAGAIN on a full pipe.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        const int e = errno;
        ::close(fd);
        throw FileWriteError(path, e, false);
    }
    return fd;
}

// Refuses what no file may be written as. True when the target is written straight.
bool checkTarget(const struct stat& st, const QString& path) {
    // The checks run in order: directory, then block device, then character device or FIFO, which
    // are written straight. Only a regular file falls through to replacement; sockets and the rest
    // become kNotWritable with oldKept true.
    if (S_ISDIR(st.st_mode)) throw FileWriteError(path, EISDIR, true);
    if (S_ISBLK(st.st_mode)) throw FileWriteError(path, FileWriteError::kDiskDevice, true);
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return true;
    if (!S_ISREG(st.st_mode)) throw FileWriteError(path, FileWriteError::kNotWritable, true);
    return false;
}

void writeStraight(const QByteArray& native, const QString& path, const QByteArray& bytes) {
    const int fd = openStraight(native, path);
    const int e = writeAll(fd, bytes.constData(), bytes.size());
    // A close failure is reported only when the write succeeded, and EINTR from close is not
    // treated as a failure; a write error takes precedence on the next line.
    if (::close(fd) != 0 && e == 0 && errno != EINTR) throw FileWriteError(path, errno, true);
    if (e != 0) throw FileWriteError(path, e, true);
}

// The new file's name beside the old one: hidden, and unlike any backup's or user's name.
QByteArray temporaryName(const QByteArray& folder, const QByteArray& name) {
    // The number is written in base 36; for folder /home/u and name cfg this gives
    // /home/u/.cfg.<random>.tmp.
    const quint64 r = QRandomGenerator::global()->generate64();
    return folder + "/." + name + '.' + QByteArray::number(r, 36) + ".tmp";
}

}  // namespace

// The window text joins the path, the Russian reason, a sentence on whether the old file is kept,
// and the remedy.
FileWriteError::FileWriteError(const QString& what, int reason, bool oldKept)
    : ZatError(errnum::kFileIo,
               QStringLiteral("Не удается записать файл %1: %2. %3 %4")
                   .arg(what, reasonText(reason, true),
                        oldKept ? QStringLiteral("Прежний файл остался без изменений.")
                                : QStringLiteral("Файл не записан."),
                        QString::fromUtf8(remedyFor(reason).window))),
      what_(what),
      reason_(reason),
      oldKept_(oldKept) {}

QString FileWriteError::shellText() const {
    return QStringLiteral("cannot write %1: %2; %3 (%4)")
        .arg(what_, reasonText(reason_, false),
             oldKept_ ? QStringLiteral("the file there before is unchanged")
                      : QStringLiteral("nothing was written"),
             QString::fromUtf8(remedyFor(reason_).shell));
}

QString FileWriteError::reasonText(int reason, bool russian) {
    auto say = [russian](const char* ru, const char* en) {
        return russian ? QString::fromUtf8(ru) : QString::fromLatin1(en);
    };
    switch (reason) {
        case ENOSPC:
            return say("на диске нет места", "no space left on the disk");
        case EDQUOT:
            return say("исчерпана дисковая квота", "the disk quota is used up");
        case EFBIG:
            return say("файл больше, чем позволено", "the file would be larger than allowed");
        case EACCES:
        case EPERM:
            return say("нет доступа", "permission denied");
        case EROFS:
            return say("диск только для чтения", "the disk is read-only");
        case EISDIR:
            return say("это папка", "it is a directory");
        case ENOENT:
            return say("нет такой папки", "no such directory");
        case ENOTDIR:
            return say("часть пути не папка", "a part of the path is not a directory");
        case ENAMETOOLONG:
            return say("слишком длинное имя", "the name is too long");
        case EIO:
            return say("ошибка ввода-вывода", "input/output error");
        case EPIPE:
            return say("читающая программа закрыла канал", "the reading program closed the pipe");
        case kNoReader:
            return say("это канал, из которого никто не читает", "it is a pipe nobody reads from");
        case kDiskDevice:
            return say("это дисковое устройство", "it is a disk device");
        case kNotWritable:
            return say("это не файл", "it is not a file");
        case kShortFile:
            return say("на диск попало меньше, чем записано",
                       "fewer bytes reached the disk than were written");
        default:
            // An unlisted number is shown raw; the English text adds the system's strerror
            // description.
            return russian ? QStringLiteral("ошибка системы %1").arg(reason)
                           : QStringLiteral("system error %1 (%2)")
                                 .arg(reason)
                                 .arg(QString::fromLocal8Bit(std::strerror(reason)));
    }
}

int writeAll(int fd, const char* data, qint64 size) {
    // The loop runs until size reaches 0. A short write advances data and shrinks size, EINTR
    // retries, and a zero-byte write returns EIO so the loop cannot spin.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data += n;
        size -= n;
    }
    return 0;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) throw FileWriteError(path, ENOENT, false);
    QByteArray target = QFile::encodeName(path);
    struct stat st {};
    // stat follows links, so st describes the file a link leads to. Any error other than ENOENT
    // ends the call here.
    const bool existed = ::stat(target.constData(), &st) == 0;
    if (!existed && errno != ENOENT) throw FileWriteError(path, errno, false);
    if (existed) {
        if (checkTarget(st, path)) return writeStraight(target, path, bytes);
        // A link is followed: the file it leads to is the one replaced.
        const QString real = QFileInfo(path).canonicalFilePath();
        // canonicalFilePath resolves every link; when it returns empty, the path as given stays
        // the target.
        if (!real.isEmpty()) target = QFile::encodeName(real);
    }
    const qsizetype slash = target.lastIndexOf('/');
    // The target is split at its last slash: cfg gives folder "." and name cfg, /cfg gives folder
    // "/" and name cfg, and a/b/cfg gives folder a/b.
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? "/" : target.left(slash);
    const QByteArray name = target.mid(slash + 1);

    QByteArray temporary;
    int fd = -1;
    // O_EXCL fails on a name clash, and a clash draws a new name. After more than 100 clashes, or
    // on any other error, the write is abandoned.
    for (int attempt = 0; fd < 0; ++attempt) {
        temporary = temporaryName(folder, name);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100))
            throw FileWriteError(path, errno, existed);
    }
    // Each later failure closes fd if it is still open, removes the temporary file and throws,
    // with oldKept set when a file existed.
    auto fail = [&](int reason) {
        if (fd >= 0) ::close(fd);
        ::unlink(temporary.constData());
        throw FileWriteError(path, reason, existed);
    };
    // The new file keeps the permissions of the one it replaces.
    if (existed && ::fchmod(fd, st.st_mode & 07777) != 0) fail(errno);
    if (const int e = writeAll(fd, bytes.constData(), bytes.size())) fail(e);
    // A full disk may only be noticed when the data goes to it.
    if (::fsync(fd) != 0) fail(errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0) fail(errno);
    // fsync has already pushed the data, so a size on disk that differs from bytes.size() means
    // bytes were lost.
    if (written.st_size != bytes.size()) fail(FileWriteError::kShortFile);
    const int closed = ::close(fd);
    // fd is cleared before close's result is checked, so that fail does not close it a second
    // time.
    fd = -1;
    if (closed != 0) fail(errno);
    // rename replaces the target in one step. Until this point the old file was untouched, which
    // is why each earlier failure can say it is kept.
    if (::rename(temporary.constData(), target.constData()) != 0) fail(errno);
    // The rename itself reaches the disk with the folder; a folder that cannot be synced
    // (some file systems refuse) still holds the new file.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

int openForStreaming(const QString& path) {
    // Unlike writeWholeFile, a regular file is truncated and written in place, so its old contents
    // are gone once this returns.
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    const bool existed = ::stat(native.constData(), &st) == 0;
    if (!existed && errno != ENOENT) throw FileWriteError(path, errno, false);
    // Character devices and pipes go through openStraight, so a pipe without a reader throws
    // kNoReader instead of blocking.
    if (existed && checkTarget(st, path)) return openStraight(native, path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw FileWriteError(path, errno, existed);
    return fd;
}

}  // namespace zat
