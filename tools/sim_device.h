#pragma once

#include <QByteArray>
#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

#include "device_messages.h"
#include "event_pump.h"
#include "outbox.h"
#include "sim_log.h"
#include "sim_peer.h"

namespace zat::sim {

// How the device answers a read request.
enum class ReadReplyMode {
    Plain,        // the 1069-byte reply
    Doubled,      // every byte between the markers sent twice
    BadChecksum,  // the checksum byte one more than the sum
    Truncated,    // only the first bytes of the reply, never the rest
    None,         // no answer at all
};

// How the device answers a write.
enum class WriteAnswer {
    ByChecksum,  // acknowledgement when the checksum matches the image, refusal otherwise
    Refuse,      // always the refusal
    None,        // no answer
};

struct WriteRecord {
    qint64 startMs = 0;  // header complete
    qint64 endMs = 0;    // checksum byte received
    QByteArray image;    // the 1024 bytes as received
    quint8 checksumReceived = 0;
    quint8 checksumComputed = 0;
    bool accepted = false;
    // Time and size of every piece of the body as it arrived (blocks and their gaps).
    std::vector<std::pair<qint64, int>> arrivals;
};

struct ClockRecord {
    qint64 timeMs = 0;
    QByteArray text;  // everything after the header, CR and the closing byte included
    QDateTime time;   // the time set; invalid when the text was malformed
};

struct OutputRecord {
    qint64 timeMs = 0;
    quint8 value = 0;  // bits 0..2 outputs 1..3, bit 7 guard
};

// The device as the configurator meets it on a cable or through a data call: status
// frames every few seconds while linked, and answers to the read, write, clock and output
// requests. Messages may come split over any number of receive() calls; bytes that start
// no known message are skipped and logged as garbage.
class SimDevice : public SimPeer {
  public:
    explicit SimDevice(EventPump& pump, ByteSink sendToHost = {});
    ~SimDevice() override;

    // --- configuration ---
    void setImage(const QByteArray& image);  // padded or cut to 1024 bytes
    const QByteArray& image() const { return image_; }
    void setStatus(const DeviceStatus& status) { status_ = status; }
    const DeviceStatus& status() const { return status_; }
    // Interval of the status frames while linked; 0 stops them. Default 2000 ms.
    void setStatusIntervalMs(int ms);
    // truncateAfter: how many reply bytes a truncated reply carries.
    void setReadReplyMode(ReadReplyMode mode, int truncateAfter = 600);
    void setWriteAnswer(WriteAnswer answer) { writeAnswer_ = answer; }
    // Bytes 1030..1060 of the read reply (31 bytes); by default the device's status.
    void setReplyTail(const QByteArray& tail) { replyTail_ = tail; }
    // A silent device sends nothing at all but still records what it receives.
    void setSilent(bool silent);
    // Time between a complete request and the device's answer.
    void setAnswerDelayMs(int ms) { answerDelayMs_ = ms; }
    // Whether a clock request is answered with a clock reply (default yes).
    void setClockReplyOnRequest(bool on) { clockReplyOnRequest_ = on; }
    // The outgoing line's pace: chunkBytes every chunkMs (0 = whole messages at once).
    void setPacing(int chunkBytes, int chunkMs) { out_.setPacing(chunkBytes, chunkMs); }
    // A write, clock or output request whose bytes stop coming for this long is dropped.
    void setIncompleteTimeoutMs(int ms) { incompleteTimeoutMs_ = ms; }
    void setClock(const QDateTime& time);
    QDateTime clock() const;
    // A faulty memory: after every accepted write, byte n of the stored image differs from
    // the byte received (its lowest bit flipped); -1 (the default) stores what came.
    void setCorruptByte(int n) { corruptByte_ = n; }
    // Called with the new image after every accepted write.
    void setOnImageWritten(std::function<void(const QByteArray&)> f) { onWritten_ = std::move(f); }

    // --- actions ---
    void sendStatusNow();
    void sendClockReply();

    // --- SimPeer ---
    void receive(const QByteArray& bytes) override;
    void setLinked(bool linked) override;
    bool linked() const { return linked_; }

    // --- what happened ---
    int polls() const { return polls_; }
    int readRequests() const { return readRequests_; }
    const std::vector<WriteRecord>& writes() const { return writes_; }
    const std::vector<ClockRecord>& clockRequests() const { return clocks_; }
    const std::vector<OutputRecord>& outputRequests() const { return outputs_; }
    int statusFramesSent() const { return statusSent_; }
    // Every skipped byte so far (the first 64 KiB).
    const QByteArray& garbage() const { return garbage_; }
    int incompleteDropped() const { return incompleteDropped_; }
    const SimLog& log() const { return log_; }
    SimLog& log() { return log_; }

  private:
    enum class State { Idle, Write, Clock, Output };

    void parse();
    bool takeHeader();
    bool takeWriteBody();
    bool takeClockText();
    bool takeOutputByte();
    void flushGarbage();
    void finishWrite();
    void answer(const QByteArray& bytes);
    void dropIncomplete();
    void restartStatusTimer();

    EventPump& pump_;
    Outbox out_;
    std::unique_ptr<Timer> statusTimer_;
    std::unique_ptr<Timer> incompleteTimer_;
    QByteArray image_;
    DeviceStatus status_;
    QByteArray replyTail_;
    int statusIntervalMs_ = 2000;
    ReadReplyMode readMode_ = ReadReplyMode::Plain;
    int truncateAfter_ = 600;
    WriteAnswer writeAnswer_ = WriteAnswer::ByChecksum;
    bool silent_ = false;
    bool linked_ = true;
    int answerDelayMs_ = 0;
    bool clockReplyOnRequest_ = true;
    int incompleteTimeoutMs_ = 5000;
    int corruptByte_ = -1;
    QDateTime clockBase_;
    qint64 clockBaseMs_ = 0;
    std::function<void(const QByteArray&)> onWritten_;

    State state_ = State::Idle;
    QByteArray rx_;
    QByteArray body_;
    WriteRecord pendingWrite_;
    QByteArray pendingGarbage_;

    int polls_ = 0;
    int readRequests_ = 0;
    int statusSent_ = 0;
    int incompleteDropped_ = 0;
    std::vector<WriteRecord> writes_;
    std::vector<ClockRecord> clocks_;
    std::vector<OutputRecord> outputs_;
    QByteArray garbage_;
    SimLog log_;
};

}  // namespace zat::sim
