#include "pty_line.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace zat::sim {

namespace {
// Bytes waiting for a client that reads slowly; beyond this they are dropped.
constexpr int kPendingLimit = 64 * 1024;
constexpr int kClientPollMs = 50;
}  // namespace

PtyLine::PtyLine() = default;

PtyLine::~PtyLine() {
    readNotifier_.reset();
    writeNotifier_.reset();
    if (master_ >= 0) ::close(master_);
}

bool PtyLine::open(QString* error) {
    int slave = -1;
    char name[256] = {};
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) {
        if (error)
            *error = QStringLiteral("openpty failed: %1")
                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw mode lives with the terminal, not with this descriptor, so it stays for the
    // client that opens the slave later.
    termios tio{};
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::close(slave);
    slavePath_ = QString::fromLocal8Bit(name);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);

    readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, [this] { readReady(); });
    writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, [this] { flushPending(); });
    // With no client the master reports a hang-up at every poll; it is watched on a slow
    // timer instead, so the loop never spins.
    clientPoll_ = std::make_unique<QTimer>();
    clientPoll_->setInterval(kClientPollMs);
    connect(clientPoll_.get(), &QTimer::timeout, this, [this] { checkClient(); });
    checkClient();
    return true;
}

bool PtyLine::clientPresent() const {
    if (master_ < 0) return false;
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 0) < 0) return false;
    return (p.revents & POLLHUP) == 0;
}

void PtyLine::checkClient() {
    const bool present = clientPresent();
    readNotifier_->setEnabled(present);
    if (present) {
        clientPoll_->stop();
    } else {
        clientPoll_->start();
        dropped_ += pending_.size();
        pending_.clear();
        writeNotifier_->setEnabled(false);
    }
}

void PtyLine::readReady() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            if (onReceive_) onReceive_(QByteArray(buf, int(n)));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // EIO (or end of file): the last client closed the slave.
        checkClient();
        return;
    }
}

void PtyLine::write(const QByteArray& bytes) {
    if (!clientPresent()) {
        dropped_ += bytes.size();
        return;
    }
    const int room = kPendingLimit - int(pending_.size());
    if (bytes.size() > room) dropped_ += bytes.size() - std::max(room, 0);
    pending_ += bytes.left(std::max(room, 0));
    flushPending();
}

void PtyLine::flushPending() {
    while (!pending_.isEmpty()) {
        const ssize_t n = ::write(master_, pending_.constData(), size_t(pending_.size()));
        if (n > 0) {
            pending_.remove(0, int(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            writeNotifier_->setEnabled(true);
            return;
        }
        dropped_ += pending_.size();
        pending_.clear();
        break;
    }
    writeNotifier_->setEnabled(false);
}

}  // namespace zat::sim
