#pragma once

#include <QDateTime>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "event_pump.h"

namespace zat::test {

// Virtual time for tests. Timers and scheduled callbacks fire in time order as a wait
// advances the clock; nested waits (a tick that pauses) advance the same clock. A wait
// with nothing left to happen and no time limit throws instead of hanging the test.
class SimClock : public EventPump {
  public:
    explicit SimClock(QDateTime start = QDateTime(QDate(2013, 12, 31), QTime(23, 59, 59)));
    ~SimClock() override;

    std::unique_ptr<Timer> createTimer() override;
    void pumpEvents() override;
    bool waitUntil(const std::function<bool()>& pred, int timeoutMs = -1) override;
    qint64 nowMs() const override { return now_; }
    QDateTime localNow() const override { return start_.addMSecs(now_); }

    // Runs f when the clock reaches now + delayMs (0: at the next pump).
    void schedule(qint64 delayMs, std::function<void()> f);
    // Advances the clock by ms, delivering everything that falls due on the way.
    void advance(qint64 ms);
    // Number of callbacks and ticks delivered so far.
    qint64 delivered() const { return delivered_; }

  private:
    class SimTimer;
    friend class SimTimer;

    // Earliest pending time, or -1 when nothing is pending.
    qint64 nextDue() const;
    // Delivers one due item (time <= now_); false when none is due.
    bool deliverOne();

    QDateTime start_;
    qint64 now_ = 0;
    qint64 seq_ = 0;
    qint64 delivered_ = 0;
    std::multimap<std::pair<qint64, qint64>, std::function<void()>> scheduled_;
    std::set<SimTimer*> timers_;
};

}  // namespace zat::test
