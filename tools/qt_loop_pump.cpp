/*
 * Backs the simulator's EventPump with the running Qt event loop. Timers are QTimers whose timeout
 * calls the Timer base's fire(). Time comes from an elapsed clock started at construction. Waiting
 * runs the loop until a predicate holds or a deadline passes.
 */
#include "qt_loop_pump.h"

#include <QCoreApplication>
#include <QTimer>

namespace zat::sim {

namespace {

class QtLoopTimer : public Timer {
  public:
    QtLoopTimer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    }
    void setInterval(int ms) override {
        if (ms <= 0) {
            timer_.stop();
            interval_ = 0;
            return;
        }
        interval_ = ms;
        timer_.start(ms);
    }
    int interval() const override { return interval_; }

  private:
    QTimer timer_;
    int interval_ = 0;
};

}  // namespace

QtLoopPump::QtLoopPump() {
    clock_.start();
}

std::unique_ptr<Timer> QtLoopPump::createTimer() {
    return std::make_unique<QtLoopTimer>();
}

void QtLoopPump::pumpEvents() {
    QCoreApplication::processEvents();
}

bool QtLoopPump::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    // A negative timeout means no limit: end stays -1, so neither the deadline timer nor the
    // deadline check applies.
    const qint64 end = timeoutMs >= 0 ? nowMs() + timeoutMs : -1;
    // A wake-up at the deadline, so the blocking wait below cannot outlive it.
    QTimer deadline;
    deadline.setSingleShot(true);
    if (end >= 0) deadline.start(timeoutMs);
    while (!pred()) {
        if (end >= 0 && nowMs() >= end) return pred();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace zat::sim
