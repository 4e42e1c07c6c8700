#include "link_primitives.h"

namespace zat::loader {

LinkPrimitives::LinkPrimitives(SerialPort& port, EventPump& pump)
    : port_(port), pump_(pump), pauseTimer_(pump.createTimer()) {
    pauseTimer_->setOnTick([this] { onPauseTick(); });
}

void LinkPrimitives::pumpEvents() {
    if (ending_) throw ProgramEnding{};
    pump_.pumpEvents();
    if (ending_) throw ProgramEnding{};
}

bool LinkPrimitives::waitFor(const std::function<bool()>& pred, int timeoutMs) {
    if (ending_) throw ProgramEnding{};
    pump_.waitUntil([&] { return ending_ || pred(); }, timeoutMs);
    if (ending_) throw ProgramEnding{};
    return pred();
}

void LinkPrimitives::pacedSend(const QByteArray& bytes) {
    for (char b : bytes) {
        waitFor([this] { return port_.outputCount() == 0; });
        port_.write(QByteArray(1, b));
    }
}

bool LinkPrimitives::writeWhole(const QByteArray& bytes, int timeoutMs) {
    if (!waitFor([this] { return port_.outputCount() == 0; }, timeoutMs)) return false;
    port_.write(bytes);
    return true;
}

void LinkPrimitives::pause(int ms) {
    pauseTimer_->setInterval(ms);
    pauseEnd_ = false;
    waitFor([this] { return pauseEnd_; });
}

void LinkPrimitives::onPauseTick() {
    pauseTimer_->setInterval(0);
    pump_.pumpEvents();
    pauseEnd_ = true;
}

}  // namespace zat::loader
