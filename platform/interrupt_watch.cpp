#include "interrupt_watch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace zat {
namespace {

// The signal handler may only do what is safe in a handler: one write to this pair, read
// back in the event loop.
int wakeFds[2] = {-1, -1};

extern "C" void onSignal(int sig) {
    const char byte = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
}

void setHandler(int sig, void (*handler)(int), int flags) {
    struct sigaction sa = {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    ::sigaction(sig, &sa, nullptr);
}

}  // namespace

InterruptWatch::InterruptWatch(std::function<void(int)> onInterrupt, bool withBrokenPipe)
    : onInterrupt_(std::move(onInterrupt)), brokenPipe_(withBrokenPipe) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, wakeFds) != 0) return;
    // A handler never blocks: signals beyond what the pair holds are the same news.
    ::fcntl(wakeFds[1], F_SETFL, ::fcntl(wakeFds[1], F_GETFL) | O_NONBLOCK);
    notifier_ = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        if (::read(wakeFds[0], &byte, 1) != 1 || signal_ != 0) return;
        signal_ = byte;
        if (onInterrupt_) onInterrupt_(signal_);
    });
    // SA_RESETHAND: the second signal takes its usual course.
    for (int sig : {SIGINT, SIGTERM}) setHandler(sig, onSignal, SA_RESETHAND | SA_RESTART);
    // A broken pipe stays caught: every write to it then fails with EPIPE.
    if (brokenPipe_) setHandler(SIGPIPE, onSignal, SA_RESTART);
}

InterruptWatch::~InterruptWatch() {
    if (!notifier_) return;
    for (int sig : {SIGINT, SIGTERM}) setHandler(sig, SIG_DFL, 0);
    if (brokenPipe_) setHandler(SIGPIPE, SIG_DFL, 0);
    delete notifier_;
    ::close(wakeFds[0]);
    ::close(wakeFds[1]);
    wakeFds[0] = wakeFds[1] = -1;
}

QString signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return QStringLiteral("SIGINT");
        case SIGTERM:
            return QStringLiteral("SIGTERM");
        case SIGPIPE:
            return QStringLiteral("SIGPIPE: standard output closed");
        default:
            return QStringLiteral("signal %1").arg(signal);
    }
}

}  // namespace zat
