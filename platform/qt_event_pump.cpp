/*
 * Runs the EventPump on Qt's event loop. Timers are QTimers that call fire() on each timeout. A
 * wait sleeps in the dispatcher until a batch of events makes the predicate true or a deadline
 * timer ends it.
 */
#include "qt_event_pump.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace zat {
namespace {

class QtTimer : public Timer {
  public:
    QtTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    }
    void setInterval(int ms) override {
        // A negative interval counts as 0, and 0 stops the timer instead of starting a
        // zero-interval timer that would fire on every pass of the loop.
        interval_ = ms < 0 ? 0 : ms;
        if (interval_ == 0) {
            timer_.stop();
        } else {
            timer_.start(interval_);
        }
    }
    int interval() const override { return interval_; }

  private:
    QTimer timer_;
    int interval_ = 0;
};

}  // namespace

QtEventPump::QtEventPump() {
    clock_.start();
}

std::unique_ptr<Timer> QtEventPump::createTimer() {
    return std::make_unique<QtTimer>();
}

void QtEventPump::pumpEvents() {
    QCoreApplication::processEvents();
}

bool QtEventPump::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    // Same order as every wait of the programs: deliver what is due, then look.
    pumpEvents();
    if (pred()) return true;

    bool expired = false;
    QTimer deadline;  // only there to wake the dispatcher when the time is up
    if (timeoutMs >= 0) {
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
        QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
        deadline.start(timeoutMs);
    }
    QEventLoop loop;
    while (!pred()) {
        // The deadline only sets a flag, so the predicate is read once more: an event delivered in
        // the same batch as the timeout still counts as success.
        if (expired) return pred();
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void QtEventPump::wake() {
    if (auto* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
    }
}

}  // namespace zat
