#pragma once

#include <QString>

#include "event_pump.h"

namespace zat {

class SerialPort;

// An event pump with a time limit, for the programs run from a shell: a script must get its
// answer or a clear failure, never a process that waits for ever. It forwards everything
// to the pump it wraps; while a limit is set, every wait that is still waiting when the
// limit runs out ends by throwing ZatError(kWaitLimit, description).
//
// The window's waits have no limit of their own (a paced send waits for the output queue
// for as long as it takes, a pending request waits for the next status frame), so the
// limit is the one place that bounds a command: a silent device, a modem that never takes
// a byte under hardware flow control, a call that never comes up. The handlers that trap
// ZatError (port opening, the exchange tick, the transfer) take the throw as any other
// failure, so it never crosses the event loop.
//
// A wait that holds at once, or whose own timeout ends first, behaves as without the limit.
// The limit may be moved while waits are running (a longer limit lets them go on).
class LimitedEventPump : public ForwardingEventPump {
  public:
    static constexpr int kWaitLimit = 8040;

    explicit LimitedEventPump(EventPump& inner) : ForwardingEventPump(inner) {}

    // From now on, waits end at nowMs() + ms with the given description.
    void setLimit(int ms, const QString& description);
    void clearLimit() { limited_ = false; }
    // Ends every wait now running, and every later one until the limit is set again or
    // cleared, with ZatError(kWaitLimit, description): the program was interrupted.
    void interrupt(const QString& description) { setLimit(0, description); }
    bool limited() const { return limited_; }
    // Whether the limit has run out.
    bool expired() const { return limited_ && inner_.nowMs() >= deadline_; }

    bool waitUntil(const std::function<bool()>& pred, int timeoutMs = -1) override;

  private:
    bool limited_ = false;
    qint64 deadline_ = 0;
    QString description_;
};

// Waits until an open port has sent every byte written to it, for limitMs at the most, and
// clears the pump's limit afterwards. False when bytes are still waiting then; a port that
// is not open has nothing to send.
bool waitForOutputSent(LimitedEventPump& pump, SerialPort& port, int limitMs);

}  // namespace zat
