#include "limited_event_pump.h"

#include <algorithm>

#include "serial_port.h"
#include "zat_error.h"

namespace zat {

void LimitedEventPump::setLimit(int ms, const QString& description) {
    limited_ = true;
    deadline_ = inner_.nowMs() + std::max(ms, 0);
    description_ = description;
}

bool LimitedEventPump::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    const qint64 start = inner_.nowMs();
    for (;;) {
        if (!limited_) {
            const qint64 left =
                timeoutMs < 0 ? -1 : std::max<qint64>(0, start + timeoutMs - nowMs());
            return inner_.waitUntil(pred, int(left));
        }
        // Wait up to whichever comes first: the caller's own timeout or the limit.
        qint64 slice = std::max<qint64>(0, deadline_ - nowMs());
        if (timeoutMs >= 0)
            slice = std::min(slice, std::max<qint64>(0, start + timeoutMs - nowMs()));
        // The limit may be moved while the wait runs (an interrupt sets it to now): the
        // wait looks at it after every event, not only when its slice ends.
        bool held = false;
        inner_.waitUntil(
            [&] {
                held = pred();
                return held || expired();
            },
            int(slice));
        if (held) return true;
        if (timeoutMs >= 0 && nowMs() - start >= timeoutMs) return false;
        // The limit may have been moved or lifted by a handler that ran meanwhile.
        if (limited_ && nowMs() >= deadline_) throw ZatError(kWaitLimit, description_);
    }
}

bool waitForOutputSent(LimitedEventPump& pump, SerialPort& port, int limitMs) {
    if (!port.isOpen()) return true;
    pump.setLimit(limitMs, QStringLiteral("drain"));
    bool sent = true;
    try {
        pump.waitUntil([&port] { return port.outputCount() == 0; });
    } catch (const ZatError&) {
        sent = false;
    }
    pump.clearLimit();
    return sent;
}

}  // namespace zat
