#pragma once

#include <QElapsedTimer>

#include "event_pump.h"

namespace zat {

// Time and waits on the Qt event loop of the program's one thread (a QCoreApplication
// or QApplication must exist).
//
// How a wait re-checks its predicate: waitUntil blocks in the event dispatcher
// (QEventLoop::processEvents with WaitForMoreEvents), which sleeps in poll() until an
// event source is ready: a timer falls due, the serial port's descriptor becomes readable
// or writable (receive events, output queue progress), a window event arrives, or a wake
// is posted. The events of that batch are delivered (a tick may set pause_end, a receive
// event may append to the buffer), and the predicate is checked again. So the predicate is
// re-evaluated after every batch of delivered events and never in between: no polling,
// no busy loop. A predicate that depends on something no event announces must call wake().
class QtEventPump : public EventPump {
  public:
    QtEventPump();

    // Timers are precise: a 200 ms pause never ends early (coarse Qt timers may fire up
    // to 5% early).
    std::unique_ptr<Timer> createTimer() override;
    void pumpEvents() override;
    bool waitUntil(const std::function<bool()>& pred, int timeoutMs = -1) override;
    qint64 nowMs() const override { return clock_.elapsed(); }
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }

    // Makes every waiting loop re-check its predicate (posts an empty event).
    static void wake();

  private:
    QElapsedTimer clock_;
};

}  // namespace zat
