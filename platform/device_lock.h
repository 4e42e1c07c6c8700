#pragma once

#include <QString>

namespace zat {

// A serial device locked by what it is, not by the name it was opened under: a USB
// adapter is /dev/ttyUSB0 and /dev/serial/by-id/... at once, and a link may name any
// terminal. The lock is an flock on a file named after the device number (st_rdev) in a
// folder every program of the set and every user shares (/run/lock), so it holds between
// the windows and the command lines, between users, and between two ports of one program.
// The holder writes the name it opened, its program and its process into the file, for
// the message of the one that is refused. The kernel lets go when the holder ends, however
// it ends.
class DeviceLock {
  public:
    // Who holds a device, as the holder wrote it.
    struct Holder {
        QString name;     // the path the holder opened
        QString program;  // empty when the holder could not write the file
        qint64 pid = 0;
    };

    DeviceLock() = default;
    ~DeviceLock() { release(); }
    DeviceLock(DeviceLock&& other) noexcept;
    DeviceLock& operator=(DeviceLock&& other) noexcept;
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // Locks the device `path` names (links followed). Returns false with `holder` filled
    // when another port holds it. A device that cannot be locked at all (no folder to keep
    // the lock in) is let through unlocked: the port's own checks still apply.
    bool tryLock(const QString& path, Holder* holder);
    bool held() const { return fd_ >= 0; }
    void release();

    // The lock file of the device `path` names; empty when the path names nothing.
    static QString lockFilePath(const QString& path);

  private:
    int fd_ = -1;
    QString file_;
};

}  // namespace zat
