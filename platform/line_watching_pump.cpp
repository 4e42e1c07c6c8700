/*
 * Wraps each wait's predicate so the inner pump also stops once the port's line is lost, then
 * turns that loss into a thrown ZatError.
 */
#include "line_watching_pump.h"

#include "serial_port.h"
#include "zat_error.h"

namespace zat {

bool LineWatchingPump::waitUntil(const std::function<bool()>& pred, int timeoutMs) {
    bool held = false;
    inner_.waitUntil(
        [&] {
            held = pred();
            return held || port_.lineLost();
        },
        timeoutMs);
    if (held) return true;
    if (port_.lineLost()) throw ZatError(errnum::kLineLost, port_.lossDescription());
    return false;
}

}  // namespace zat
