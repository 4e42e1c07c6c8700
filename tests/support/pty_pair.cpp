/*
 * Opens a pseudo-terminal and keeps only its master end, handing out the slave's name through a
 * DeviceLink; send writes to the master and receive reads from it, bounded by poll.
 */
#include "pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <QElapsedTimer>

namespace zat::test {

PtyPair::PtyPair() {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        master_ = -1;
        return;
    }
    ::close(slave);
    // Without a link there is no path to hand out, so the pair then reports not ok.
    if (!link_.pointAt(QString::fromLocal8Bit(name))) closeMaster();
}

PtyPair::~PtyPair() {
    if (master_ >= 0) ::close(master_);
}

void PtyPair::closeMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
}

void PtyPair::send(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
        // A failed or zero-length write stops sending silently; only the far end's input shows it.
        if (n <= 0) return;
        done += n;
    }
}

QByteArray PtyPair::receive(int count, int timeoutMs) {
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (out.size() < count && t.elapsed() < timeoutMs) {
        pollfd p{master_, POLLIN, 0};
        // poll waits at most for the time left; on timeout the loop condition ends the wait.
        if (::poll(&p, 1, int(timeoutMs - t.elapsed())) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        // A read error or end of file stops reading, returning what came so far.
        if (n <= 0) break;
        out.append(buf, n);
    }
    return out;
}

}  // namespace zat::test
