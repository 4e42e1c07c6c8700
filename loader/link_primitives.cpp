/*
 * Builds the loader's waits on the event pump: each wait delivers events until its predicate holds
 * or its time runs out, and throws ProgramEnding when the program ends meanwhile. Answer waits
 * either block in place through waitFor or park the coroutine with its predicate and absolute
 * deadline, which parkedReady checks and resumeParked takes up.
 */
#include "link_primitives.h"

#include <utility>

namespace zat::loader {

LinkPrimitives::LinkPrimitives(SerialPort& port, EventPump& pump)
    : port_(port), pump_(pump), pauseTimer_(pump.createTimer()) {
    pauseTimer_->setOnTick([this] { onPauseTick(); });
}

void LinkPrimitives::pumpEvents() {
    // Checked on both sides because the pumped events may include the exit click.
    if (ending_) throw ProgramEnding{};
    pump_.pumpEvents();
    if (ending_) throw ProgramEnding{};
}

bool LinkPrimitives::waitFor(const std::function<bool()>& pred, int timeoutMs) {
    if (ending_) throw ProgramEnding{};
    // ending_ is in the predicate so the wait stops at once rather than at its timeout.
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

bool LinkPrimitives::AnswerWait::await_ready() {
    if (link.waitInPlace_) {
        ok = link.waitFor(pred, timeoutMs);
        return true;
    }
    if (link.ending_) throw ProgramEnding{};
    ok = pred();
    return ok;
}

void LinkPrimitives::AnswerWait::await_suspend(std::coroutine_handle<> h) {
    // The deadline is absolute: now 1000 with 500 ms gives 1500; a negative timeout gives -1,
    // never.
    link.parked_ = {h, pred, timeoutMs < 0 ? -1 : link.pump_.nowMs() + timeoutMs, &ok};
}

bool LinkPrimitives::AnswerWait::await_resume() {
    if (link.ending_) throw ProgramEnding{};
    return ok;
}

bool LinkPrimitives::parkedReady() const {
    if (!parked_.handle) return false;
    return ending_ || parked_.pred() ||
           (parked_.deadline >= 0 && pump_.nowMs() >= parked_.deadline);
}

void LinkPrimitives::resumeParked() {
    // parked_ is emptied before resuming so the resumed transfer can park again.
    Parked p = std::exchange(parked_, {});
    if (!p.handle) return;
    *p.ok = p.pred();
    p.handle.resume();
}

}  // namespace zat::loader
