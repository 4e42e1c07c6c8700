#pragma once

#include <QElapsedTimer>

#include "event_pump.h"

namespace zat::sim {

// Time and timers of the real Qt event loop, for the simulator program.
class QtLoopPump : public EventPump {
  public:
    QtLoopPump();
    std::unique_ptr<Timer> createTimer() override;
    void pumpEvents() override;
    bool waitUntil(const std::function<bool()>& pred, int timeoutMs = -1) override;
    qint64 nowMs() const override { return clock_.elapsed(); }
    QDateTime localNow() const override { return QDateTime::currentDateTime(); }

  private:
    QElapsedTimer clock_;
};

}  // namespace zat::sim
