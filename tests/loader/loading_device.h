#pragma once

#include <QByteArray>
#include <QList>
#include <deque>

#include "fake_serial_port.h"
#include "sim_clock.h"

namespace zat::test {

// A device in its firmware loading mode at the far end of the fake port, as the tests
// script it: it announces itself, answers "u" and each header pair with "Ok", and answers
// every 1040 bytes with the replies queued for that block ("Ok" when nothing is queued).
// A block answered "RE" is expected again in full.
class LoadingDevice {
  public:
    LoadingDevice(SimClock& clock, FakeSerialPort& port, QByteArray announce = "UH");

    void setAnnounce(const QByteArray& announce) { announce_ = announce; }
    // The announcement arrives after delayMs.
    void announceAfter(qint64 delayMs);
    // Replies for the next block, one answerDelayMs after the other.
    void queueBlockReplies(const QList<QByteArray>& replies) { scripts_.push_back(replies); }
    void setAnswerDelay(qint64 ms) { answerDelayMs_ = ms; }
    // From now on the device answers nothing at all.
    void goSilent() { silent_ = true; }

    // Everything the device received after its announcement, in order.
    const QByteArray& received() const { return received_; }
    // Every block written to flash memory (answered "Ok" or "FA"...), in order.
    const QList<QByteArray>& blocks() const { return blocks_; }
    int blockWrites() const { return blockWrites_; }

  private:
    enum class Stage { WaitU, Header1, Header2, Blocks };
    void onBytes(const QByteArray& bytes);
    void reply(const QList<QByteArray>& replies);

    SimClock& clock_;
    FakeSerialPort& port_;
    QByteArray announce_;
    qint64 answerDelayMs_ = 5;
    bool silent_ = false;
    Stage stage_ = Stage::WaitU;
    QByteArray pending_;
    QByteArray received_;
    QList<QByteArray> blocks_;
    int blockWrites_ = 0;
    std::deque<QList<QByteArray>> scripts_;
};

}  // namespace zat::test
