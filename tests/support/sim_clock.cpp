/*
 * Keeps virtual time in now_ and two kinds of pending work: one-shot callbacks in scheduled_,
 * keyed by due time and sequence, and live timers in timers_, each with its own due time and
 * sequence. Both take numbers from seq_, so items due at the same instant run in the order they
 * were set up. waitUntil and advance alternate between delivering everything due now and jumping
 * now_ to the next due time; only they move the clock.
 */
#include "sim_clock.h"

#include <stdexcept>

namespace zat::test {

class SimClock::SimTimer : public Timer {
  public:
    // Registering lets nextDue and deliverOne see the timer; a clock destroyed first detaches it,
    // so this destructor then leaves the clock alone.
    explicit SimTimer(SimClock* clock) : clock_(clock) { clock_->timers_.insert(this); }
    ~SimTimer() override {
        if (clock_) clock_->timers_.erase(this);
    }
    void setInterval(int ms) override {
        // A zero or negative interval leaves the timer idle (due -1); at now_ 1000,
        // setInterval(500) makes it due at 1500.
        interval_ = ms < 0 ? 0 : ms;
        due_ = interval_ > 0 ? clock_->now_ + interval_ : -1;
        order_ = ++clock_->seq_;
    }
    int interval() const override { return interval_; }

    qint64 due() const { return due_; }
    qint64 order() const { return order_; }
    void tick() {
        // The next due time is set before fire(), so a handler that calls setInterval overrides
        // it, and a handler that waits finds the timer already rescheduled.
        due_ = clock_->now_ + interval_;
        order_ = ++clock_->seq_;
        fire();
    }
    void detach() { clock_ = nullptr; }

  private:
    SimClock* clock_;
    int interval_ = 0;
    qint64 due_ = -1;
    qint64 order_ = 0;
};

SimClock::SimClock(QDateTime start) : start_(std::move(start)) {}

SimClock::~SimClock() {
    for (SimTimer* t : timers_) t->detach();
}

std::unique_ptr<Timer> SimClock::createTimer() {
    return std::make_unique<SimTimer>(this);
}

void SimClock::schedule(qint64 delayMs, std::function<void()> f) {
    scheduled_.emplace(std::make_pair(now_ + (delayMs < 0 ? 0 : delayMs), ++seq_), std::move(f));
}

qint64 SimClock::nextDue() const {
    qint64 best = -1;
    if (!scheduled_.empty()) best = scheduled_.begin()->first.first;
    for (const SimTimer* t : timers_) {
        if (t->due() >= 0 && (best < 0 || t->due() < best)) best = t->due();
    }
    return best;
}

bool SimClock::deliverOne() {
    // Among the items due now, the one scheduled first goes first.
    SimTimer* timer = nullptr;
    for (SimTimer* t : timers_) {
        if (t->due() >= 0 && t->due() <= now_ && (!timer || t->order() < timer->order())) timer = t;
    }
    const bool haveScheduled = !scheduled_.empty() && scheduled_.begin()->first.first <= now_;
    // Ties in time go by sequence: a callback with sequence 7 runs before a timer whose order is
    // 9.
    if (haveScheduled && (!timer || scheduled_.begin()->first.second < timer->order())) {
        auto node = scheduled_.extract(scheduled_.begin());
        ++delivered_;
        node.mapped()();
        return true;
    }
    if (timer) {
        ++delivered_;
        timer->tick();
        return true;
    }
    return false;
}

void SimClock::pumpEvents() {
    // Only what is due at this instant; a callback that schedules at delay 0 is delivered too,
    // but a bound keeps a self-rescheduling callback from looping forever.
    for (int i = 0; i < 10000 && deliverOne(); ++i) {
    }
}

bool SimClock::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    const qint64 limit = timeoutMs >= 0 ? now_ + timeoutMs : -1;
    for (;;) {
        pumpEvents();
        if (pred()) return true;
        const qint64 next = nextDue();
        // With nothing pending, or nothing before the limit, the clock jumps to the limit for a
        // last pump and the predicate's answer is returned; with no limit the wait could never end
        // and throws.
        if (next < 0 || (limit >= 0 && next > limit)) {
            if (limit < 0)
                throw std::logic_error("SimClock: wait can never end (nothing scheduled)");
            if (now_ < limit) now_ = limit;
            pumpEvents();
            return pred();
        }
        // The clock only moves forward; an item already overdue leaves now_ as it is.
        if (next > now_) now_ = next;
    }
}

void SimClock::advance(qint64 ms) {
    const qint64 end = now_ + ms;
    for (;;) {
        pumpEvents();
        const qint64 next = nextDue();
        if (next < 0 || next > end) break;
        if (next > now_) now_ = next;
    }
    // advance(100) from 0 with a timer due at 40 delivers it at 40, then still ends at 100.
    if (now_ < end) now_ = end;
    pumpEvents();
}

}  // namespace zat::test
