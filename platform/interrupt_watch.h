#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QSocketNotifier;

namespace zat {

// Turns the first Ctrl+C (SIGINT) or SIGTERM, and with `withBrokenPipe` the first SIGPIPE
// (the reader of standard output has gone, as `| head -1` does), into a call of
// `onInterrupt(signal)` from the event loop, for a command that has something to finish
// first (hang up a modem call, tell what state the device is in). The handler runs once: a
// second SIGINT or SIGTERM ends the program as usual; a later SIGPIPE is ignored, so a write
// to the lost output fails instead of ending the program. One watch at a time; the signals
// get their usual handling back when it is destroyed.
class InterruptWatch : public QObject {
  public:
    explicit InterruptWatch(std::function<void(int signal)> onInterrupt,
                            bool withBrokenPipe = false);
    ~InterruptWatch() override;
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // The signal that interrupted the command; 0 while none has.
    int signal() const { return signal_; }

  private:
    std::function<void(int)> onInterrupt_;
    QSocketNotifier* notifier_ = nullptr;
    bool brokenPipe_ = false;
    int signal_ = 0;
};

// The exit status of a command that a signal ended: 128 + the signal's number.
inline int exitStatusForSignal(int signal) {
    return 128 + signal;
}

// How the command-line tools name the signal that interrupted them ("SIGTERM").
QString signalName(int signal);

}  // namespace zat
