#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

namespace zat {

// A timer of the window: an interval in milliseconds, stopped by interval 0, and a tick
// callback delivered on the one thread between other events (or inside any wait).
class Timer {
  public:
    virtual ~Timer() = default;
    // 0 stops the timer; any other value (re)starts it with that period.
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    void setOnTick(std::function<void()> f) { onTick_ = std::move(f); }

  protected:
    void fire() {
        if (onTick_) onTick_();
    }

  private:
    std::function<void()> onTick_;
};

// Time and event delivery. Every wait of the programs goes through here, so the tests
// run on a simulated clock. Waits never spin: the real implementation blocks in the
// event loop until something happens.
class EventPump {
  public:
    virtual ~EventPump() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
    // Deliver whatever events are due now (receive events, timer ticks), then return.
    virtual void pumpEvents() = 0;
    // Deliver events until pred() holds; with timeoutMs >= 0, give up after that long.
    // Returns pred() at the end.
    virtual bool waitUntil(const std::function<bool()>& pred, int timeoutMs = -1) = 0;
    // Monotonic milliseconds since an arbitrary start.
    virtual qint64 nowMs() const = 0;
    // The PC's local date and time (for the device clock).
    virtual QDateTime localNow() const = 0;
};

// A pump that wraps another and passes everything through; decorators override what they
// change (usually waitUntil).
class ForwardingEventPump : public EventPump {
  public:
    explicit ForwardingEventPump(EventPump& inner) : inner_(inner) {}
    std::unique_ptr<Timer> createTimer() override { return inner_.createTimer(); }
    void pumpEvents() override { inner_.pumpEvents(); }
    bool waitUntil(const std::function<bool()>& pred, int timeoutMs = -1) override {
        return inner_.waitUntil(pred, timeoutMs);
    }
    qint64 nowMs() const override { return inner_.nowMs(); }
    QDateTime localNow() const override { return inner_.localNow(); }

  protected:
    EventPump& inner_;
};

}  // namespace zat
