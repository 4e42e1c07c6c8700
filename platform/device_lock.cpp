#include "device_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace zat {
namespace {

// Shared by every user first; a user who may not write there still locks against their
// own programs.
QString lockDirectory() {
    QStringList candidates = {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")};
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        candidates << QFile::decodeName(runtime);
    candidates << QStringLiteral("/tmp");
    for (const QString& dir : candidates) {
        struct stat st {};
        const QByteArray d = QFile::encodeName(dir);
        if (::stat(d.constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
            ::access(d.constData(), W_OK | X_OK) == 0)
            return dir;
    }
    return {};
}

QString programName() {
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        return QCoreApplication::applicationName();
    return QString::fromLocal8Bit(program_invocation_short_name);
}

// Whether the open file is still the one under its name.
bool sameFile(int fd, const QByteArray& path) {
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::stat(path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

DeviceLock::Holder readHolder(int fd) {
    QByteArray text(4096, '\0');
    const ssize_t n = ::pread(fd, text.data(), std::size_t(text.size()), 0);
    text.truncate(n > 0 ? qsizetype(n) : 0);
    DeviceLock::Holder h;
    // "pid\nprogram\nname": the name last, as it may hold anything.
    const qsizetype first = text.indexOf('\n');
    const qsizetype second = first < 0 ? -1 : text.indexOf('\n', first + 1);
    if (second < 0) return h;
    const qint64 pid = text.left(first).toLongLong();
    // A holder that could not write its own line leaves an older holder's words behind.
    if (pid <= 0 || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)) return h;
    h.pid = pid;
    h.program = QString::fromUtf8(text.mid(first + 1, second - first - 1));
    h.name = QString::fromUtf8(text.mid(second + 1));
    return h;
}

}  // namespace

DeviceLock::DeviceLock(DeviceLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), file_(std::move(other.file_)) {}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        file_ = std::move(other.file_);
    }
    return *this;
}

QString DeviceLock::lockFilePath(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    const QString dir = lockDirectory();
    if (dir.isEmpty()) return {};
    // A terminal by its device number; anything else (a plain file in a test) by its inode.
    const QString key =
        S_ISCHR(st.st_mode)
            ? QStringLiteral("tty-%1-%2").arg(major(st.st_rdev)).arg(minor(st.st_rdev))
            : QStringLiteral("file-%1-%2")
                  .arg(quint64(st.st_dev), 0, 16)
                  .arg(quint64(st.st_ino), 0, 16);
    return dir + QStringLiteral("/zat-tools.") + key + QStringLiteral(".lock");
}

bool DeviceLock::tryLock(const QString& path, Holder* holder) {
    release();
    const QString file = lockFilePath(path);
    if (file.isEmpty()) return true;
    const QByteArray f = QFile::encodeName(file);
    // A holder that lets go removes the file: whoever locked the removed file tries again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        int fd = ::open(f.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // Another user's file in a shared folder: a lock needs no write access.
        if (fd < 0 && errno == EACCES)
            fd = ::open(f.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(f.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd < 0 && errno == EEXIST) continue;
            // Any user's program writes its name into it later.
            if (fd >= 0) ::fchmod(fd, 0666);
        }
        if (fd < 0) return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            if (busy && holder) *holder = readHolder(fd);
            ::close(fd);
            return !busy;
        }
        if (!sameFile(fd, f)) {
            ::close(fd);
            continue;
        }
        const QByteArray line = QByteArray::number(qint64(::getpid())) + '\n' +
                                programName().toUtf8() + '\n' + QFile::encodeName(path);
        // Read-only (another user's file): the refused one's message then lacks the name.
        const bool named =
            ::ftruncate(fd, 0) == 0 &&
            ::pwrite(fd, line.constData(), std::size_t(line.size()), 0) == ssize_t(line.size());
        Q_UNUSED(named)
        fd_ = fd;
        file_ = file;
        return true;
    }
    return true;
}

void DeviceLock::release() {
    if (fd_ < 0) return;
    // Emptied and removed while still held, so nobody reads a holder that is gone or
    // locks a file that no longer has a name.
    // (Opened read-only, another user's file stays as it is.)
    const bool emptied = ::ftruncate(fd_, 0) == 0;
    Q_UNUSED(emptied)
    ::unlink(QFile::encodeName(file_).constData());
    ::close(fd_);
    fd_ = -1;
    file_.clear();
}

}  // namespace zat
