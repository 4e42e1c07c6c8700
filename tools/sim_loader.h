#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "event_pump.h"
#include "outbox.h"
#include "sim_log.h"
#include "sim_peer.h"

namespace zat::sim {

struct BlockRecord {
    qint64 timeMs = 0;       // when the block's last byte arrived
    QByteArray data;         // the 1040 bytes
    QByteArrayList answers;  // what the device answered, in order
    bool accepted = false;   // the last answer was "Ok"
};

// The device in its firmware loading mode. It announces itself with "UH" or "UN" at an
// interval until the host answers "u"; then it says "Ok", takes the two header pairs (each
// answered "Ok") and the firmware in blocks of 1040 bytes, answering each block from a
// script ("Ok" when the script has nothing for it). Everything received is recorded.
class SimLoader : public SimPeer {
  public:
    static constexpr int kBlockSize = 1040;
    static constexpr int kUnitsPerBlock = 8;

    enum class Variant { UH, UN };

    SimLoader(EventPump& pump, ByteSink sendToHost, Variant variant = Variant::UH);
    ~SimLoader() override;

    // --- configuration ---
    void setAnnounceIntervalMs(int ms);                     // default 1000
    void setAnswerDelayMs(int ms) { answerDelayMs_ = ms; }  // default 0
    // Between two answers to one block (a host reads each one alone). Default 200 ms.
    void setAnswerGapMs(int ms) { answerGapMs_ = ms; }
    // Answers for the next blocks received, one list per block in order of arrival (a
    // resent block counts as a new arrival), e.g. {{"RE"}, {"FA", "FA", "Ok"}}. Blocks
    // beyond the script are answered "Ok".
    void scriptBlocks(std::vector<QByteArrayList> script);
    void setSilent(bool silent) { silent_ = silent; }
    // Called with the header and every accepted block so far, after each change.
    void setOnFirmware(std::function<void(const QByteArray&)> f) { onFirmware_ = std::move(f); }

    // --- SimPeer ---
    void receive(const QByteArray& bytes) override;
    void setLinked(bool linked) override;

    // --- what happened ---
    Variant variant() const { return variant_; }
    bool handshakeDone() const { return stage_ != Stage::Announcing; }
    int announcements() const { return announcements_; }
    // The four header bytes received so far.
    const QByteArray& header() const { return header_; }
    // Units the header asks for (minus 8 on a "UN" device), -1 before the header is complete.
    int unitsExpected() const { return unitsExpected_; }
    int unitsAccepted() const { return unitsAccepted_; }
    bool complete() const { return unitsExpected_ >= 0 && unitsAccepted_ >= unitsExpected_; }
    const std::vector<BlockRecord>& blocks() const { return blocks_; }
    // Header and accepted blocks: the firmware file as far as it has arrived.
    QByteArray firmware() const;
    // Every byte received, in order (the first 4 MiB).
    const QByteArray& received() const { return received_; }
    const SimLog& log() const { return log_; }
    SimLog& log() { return log_; }

  private:
    enum class Stage { Announcing, Header1, Header2, Blocks };

    void announce();
    void consume(QByteArray& bytes);
    void finishBlock();
    void send(const QByteArray& bytes, int delayMs);
    void firmwareChanged();

    EventPump& pump_;
    Outbox out_;
    std::unique_ptr<Timer> announceTimer_;
    Variant variant_;
    int announceMs_ = 1000;
    int answerDelayMs_ = 0;
    int answerGapMs_ = 200;
    std::deque<QByteArrayList> script_;
    bool silent_ = false;
    bool linked_ = true;
    std::function<void(const QByteArray&)> onFirmware_;

    Stage stage_ = Stage::Announcing;
    QByteArray pending_;
    QByteArray header_;
    QByteArray accepted_;
    int unitsExpected_ = -1;
    int unitsAccepted_ = 0;
    int announcements_ = 0;
    std::vector<BlockRecord> blocks_;
    QByteArray received_;
    SimLog log_;
};

}  // namespace zat::sim
