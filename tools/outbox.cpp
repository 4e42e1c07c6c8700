/*
 * Queues outgoing messages and hands them to the sink. post puts a message on the line at once or
 * into a map ordered by due time. deliverDue moves due messages onto the line and sends them
 * whole, or sends one chunk per pass when pacing is set. arm sets the single timer for the next
 * due moment, or stops it when nothing waits.
 */
#include "outbox.h"

#include <algorithm>

namespace zat::sim {

Outbox::Outbox(EventPump& pump, ByteSink sink) : pump_(pump), sink_(std::move(sink)) {
    timer_ = pump_.createTimer();
    // The timer is stopped first; arm, at the end of deliverDue, restarts it only if anything is
    // still pending.
    timer_->setOnTick([this] {
        timer_->setInterval(0);
        deliverDue();
    });
}

void Outbox::setPacing(int chunkBytes, int chunkMs) {
    chunkBytes_ = std::max(0, chunkBytes);
    chunkMs_ = std::max(1, chunkMs);
}

void Outbox::post(const QByteArray& bytes, int delayMs) {
    if (bytes.isEmpty()) return;
    if (delayMs <= 0) {
        line_.push_back(bytes);
    } else {
        // The sequence number keeps two messages with the same due time in posting order and stops
        // the later one from replacing the earlier in the map.
        later_.emplace(std::make_pair(pump_.nowMs() + delayMs, ++seq_), bytes);
    }
    deliverDue();
}

void Outbox::clear() {
    later_.clear();
    line_.clear();
    timer_->setInterval(0);
}

void Outbox::deliverDue() {
    // A sink may run the host's code, which may post again; the outer call finishes the job.
    if (delivering_) return;
    delivering_ = true;
    const qint64 now = pump_.nowMs();
    while (!later_.empty() && later_.begin()->first.first <= now) {
        line_.push_back(std::move(later_.begin()->second));
        later_.erase(later_.begin());
    }
    if (chunkBytes_ == 0) {
        while (!line_.empty()) {
            const QByteArray bytes = std::move(line_.front());
            line_.pop_front();
            if (sink_) sink_(bytes);
        }
    } else if (!line_.empty() && nextChunkAt_ <= now) {
        QByteArray& front = line_.front();
        const QByteArray chunk = front.left(chunkBytes_);
        front.remove(0, chunk.size());
        if (front.isEmpty()) line_.pop_front();
        // For example, with 4-byte chunks every 10 ms, a 19-byte status frame leaves in five
        // pieces over 40 ms.
        nextChunkAt_ = now + chunkMs_;
        if (sink_) sink_(chunk);
    }
    delivering_ = false;
    arm();
}

void Outbox::arm() {
    qint64 due = -1;
    if (!later_.empty()) due = later_.begin()->first.first;
    if (!line_.empty()) due = due < 0 ? nextChunkAt_ : std::min(due, nextChunkAt_);
    if (due < 0) {
        timer_->setInterval(0);
        return;
    }
    // At least 1 ms, because an interval of 0 stops the timer here; a due time already reached
    // still gets a tick.
    timer_->setInterval(int(std::max<qint64>(1, due - pump_.nowMs())));
}

}  // namespace zat::sim
