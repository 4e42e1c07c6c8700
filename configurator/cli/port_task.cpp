#include "port_task.h"

#include <algorithm>
#include <limits>

namespace zat::cli {

void runTasks(EventPump& pump, std::vector<DeviceSession*> sessions, std::vector<PortTask*> tasks) {
    for (PortTask* t : tasks) t->resume();
    for (;;) {
        bool running = false;
        for (PortTask* t : tasks) running = running || !t->done();
        if (!running) return;
        // Sleep in the event loop until a job settles or the first time limit runs out.
        auto anySettled = [&] {
            for (DeviceSession* s : sessions)
                if (s->hasWaiting() && s->settled()) return true;
            return false;
        };
        qint64 next = std::numeric_limits<qint64>::max();
        for (DeviceSession* s : sessions)
            if (s->hasWaiting()) next = std::min(next, s->deadlineMs());
        if (next == std::numeric_limits<qint64>::max()) return;  // nothing can go on
        pump.waitUntil(anySettled, int(std::clamp<qint64>(next - pump.nowMs(), 0, 1 << 30)));
        for (DeviceSession* s : sessions) {
            if (!s->hasWaiting() || !s->settled()) continue;
            s->takeWaiting().resume();
        }
    }
}

}  // namespace zat::cli
