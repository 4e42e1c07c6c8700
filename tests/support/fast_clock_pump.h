#pragma once

#include "event_pump.h"

namespace zat::test {

// The real event loop with a clock that runs `factor` times faster: every timer interval
// and every time limit of a wait is divided by it, and nowMs() multiplied. For tests over a
// real serial port and a real terminal whose point is not the length of the program's own
// pauses (the 16 pauses of half a second between the blocks of a write, the window's 2 s
// tick): the bytes still cross the kernel's terminal, the waits still block in the Qt event
// loop, only sooner. The far end (the simulator program) keeps real time.
class FastClockPump : public ForwardingEventPump {
  public:
    FastClockPump(EventPump& inner, int factor) : ForwardingEventPump(inner), factor_(factor) {}

    std::unique_ptr<Timer> createTimer() override;
    bool waitUntil(const std::function<bool()>& pred, int timeoutMs = -1) override;
    qint64 nowMs() const override { return inner_.nowMs() * factor_; }

    // A program interval or time limit in real milliseconds (at least 1).
    int realMs(int ms) const { return ms <= 0 ? ms : (ms + factor_ - 1) / factor_; }

  private:
    int factor_;
};

}  // namespace zat::test
