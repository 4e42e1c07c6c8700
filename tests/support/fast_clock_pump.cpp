/*
 * Wraps each timer of the inner pump so program intervals pass factor times faster in real time,
 * while interval() still reports the program's own value; wait limits are shortened the same way.
 */
#include "fast_clock_pump.h"

namespace zat::test {
namespace {

class FastTimer : public Timer {
  public:
    FastTimer(std::unique_ptr<Timer> inner, const FastClockPump& pump)
        : inner_(std::move(inner)), pump_(pump) {
        inner_->setOnTick([this] { fire(); });
    }
    void setInterval(int ms) override {
        interval_ = ms;
        inner_->setInterval(pump_.realMs(ms));
    }
    int interval() const override { return interval_; }

  private:
    std::unique_ptr<Timer> inner_;
    const FastClockPump& pump_;
    int interval_ = 0;
};

}  // namespace

std::unique_ptr<Timer> FastClockPump::createTimer() {
    return std::make_unique<FastTimer>(inner_.createTimer(), *this);
}

bool FastClockPump::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    // A negative limit means no limit and passes unchanged; with factor 10, 2000 ms becomes 200.
    return inner_.waitUntil(pred, timeoutMs < 0 ? timeoutMs : realMs(timeoutMs));
}

}  // namespace zat::test
