#pragma once

#include "event_pump.h"

namespace zat {

class SerialPort;

// An event pump whose waits end as soon as the line of one port is lost. It forwards
// everything to the pump it wraps; a wait that is still waiting when the port reports the
// loss (or that starts after it) ends by throwing ZatError(errnum::kLineLost, the port's
// description). A program built on waits for a device that can no longer answer thus
// unwinds to its handlers at once instead of waiting out every pause and time limit.
//
// A wait whose predicate already holds behaves as without the watch. A successful open of
// the port clears the loss, and waits work again.
class LineWatchingPump : public ForwardingEventPump {
  public:
    LineWatchingPump(EventPump& inner, const SerialPort& port)
        : ForwardingEventPump(inner), port_(port) {}

    bool waitUntil(const std::function<bool()>& pred, int timeoutMs = -1) override;

  private:
    const SerialPort& port_;
};

}  // namespace zat
