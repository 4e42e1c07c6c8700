/*
 * Plays a device in its loading mode on the fake port. onBytes is installed as the port's transmit
 * callback; it collects the loader's writes and steps through the stages WaitU, Header1, Header2
 * and Blocks. It answers each stage through reply, which schedules the answers as later feeds on
 * the port. Queued block scripts are taken in order, one per 1040-byte block, and blocks() keeps
 * each block whose last reply is not "RE".
 */
#include "loading_device.h"

namespace zat::test {

LoadingDevice::LoadingDevice(SimClock& clock, FakeSerialPort& port, QByteArray announce)
    : clock_(clock), port_(port), announce_(std::move(announce)) {
    // Every byte the loader writes reaches onBytes, in order.
    port_.setOnTransmit([this](const QByteArray& bytes) { onBytes(bytes); });
}

void LoadingDevice::announceAfter(qint64 delayMs) {
    port_.feedLater(delayMs, announce_);
}

void LoadingDevice::reply(const QList<QByteArray>& replies) {
    // A silent device schedules nothing, but onBytes still advances its stages.
    if (silent_) return;
    // Answers are spaced answerDelayMs apart, counted from now. With 5 ms, "FA" then "Ok" arrive
    // at 5 ms and 10 ms.
    qint64 at = 0;
    for (const QByteArray& r : replies) {
        at += answerDelayMs_;
        port_.feedLater(at, r);
    }
}

void LoadingDevice::onBytes(const QByteArray& bytes) {
    received_ += bytes;
    pending_ += bytes;
    // The loop runs until the current stage lacks bytes, so one write holding several stages'
    // bytes still gets every answer.
    for (;;) {
        switch (stage_) {
            case Stage::WaitU:
                if (pending_.isEmpty()) return;
                // Bytes before the 'u' are dropped one at a time without an answer.
                if (pending_.front() == 'u') {
                    stage_ = Stage::Header1;
                    reply({"Ok"});
                }
                pending_.remove(0, 1);
                break;
            case Stage::Header1:
            case Stage::Header2:
                // Each header stage takes 2 bytes and answers "Ok". After the second, the device
                // expects blocks.
                if (pending_.size() < 2) return;
                pending_.remove(0, 2);
                stage_ = stage_ == Stage::Header1 ? Stage::Header2 : Stage::Blocks;
                reply({"Ok"});
                break;
            case Stage::Blocks: {
                if (pending_.size() < 1040) return;
                const QByteArray block = pending_.left(1040);
                pending_.remove(0, 1040);
                ++blockWrites_;
                QList<QByteArray> replies = {"Ok"};
                if (!scripts_.empty()) {
                    replies = scripts_.front();
                    scripts_.pop_front();
                }
                // A block whose last reply is "RE" is not kept, because the loader sends it again.
                // Every reply in the script is still sent.
                if (replies.back() != "RE") blocks_.append(block);
                reply(replies);
                break;
            }
        }
    }
}

}  // namespace zat::test
