/*
 * Simulates the device in firmware loading mode. A timer sends the announcement until a "u"
 * arrives. receive() records every byte, and consume() walks the stages Announcing, Header1,
 * Header2 and Blocks. Each stage takes exactly the bytes it still needs, so one buffer may span
 * several stages. Each finished block is answered from the script or with "Ok", and accepted
 * blocks are appended to the firmware passed to onFirmware_.
 */
#include "sim_loader.h"

namespace zat::sim {

namespace {
constexpr int kReceivedKeep = 4 * 1024 * 1024;
}

SimLoader::SimLoader(EventPump& pump, ByteSink toHost, Variant variant)
    : pump_(pump), out_(pump, [this](const QByteArray& b) { sendToHost(b); }), variant_(variant) {
    setSendToHost(std::move(toHost));
    announceTimer_ = pump_.createTimer();
    announceTimer_->setOnTick([this] { announce(); });
    announceTimer_->setInterval(announceMs_);
}

SimLoader::~SimLoader() = default;

void SimLoader::setAnnounceIntervalMs(int ms) {
    // Intervals below 1 ms become 1. A stopped timer (interval 0, after the handshake or while
    // unlinked) is not restarted.
    announceMs_ = std::max(1, ms);
    if (announceTimer_->interval() > 0) announceTimer_->setInterval(announceMs_);
}

void SimLoader::scriptBlocks(std::vector<QByteArrayList> script) {
    script_.assign(script.begin(), script.end());
}

void SimLoader::setLinked(bool linked) {
    linked_ = linked;
    if (!linked_) out_.clear();
    // A returning link resumes the announcements only if the handshake has not happened yet.
    announceTimer_->setInterval(linked_ && stage_ == Stage::Announcing ? announceMs_ : 0);
}

void SimLoader::send(const QByteArray& bytes, int delayMs) {
    if (silent_ || !linked_) return;
    out_.post(bytes, delayMs);
}

void SimLoader::announce() {
    if (stage_ != Stage::Announcing) {
        announceTimer_->setInterval(0);
        return;
    }
    ++announcements_;
    send(variant_ == Variant::UH ? QByteArray("UH") : QByteArray("UN"), 0);
}

void SimLoader::receive(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    received_ += bytes.left(kReceivedKeep - received_.size());
    QByteArray rest = bytes;
    consume(rest);
}

void SimLoader::consume(QByteArray& bytes) {
    const qint64 now = pump_.nowMs();
    while (!bytes.isEmpty()) {
        switch (stage_) {
            case Stage::Announcing: {
                // Everything before the first 'u' is logged and dropped; without any 'u', the
                // whole buffer is.
                const int u = int(bytes.indexOf('u'));
                if (u != 0) {
                    const QByteArray skipped = u < 0 ? bytes : bytes.left(u);
                    log_.add(now, true, QStringLiteral("ignored before the handshake"), skipped);
                    bytes.remove(0, skipped.size());
                    break;
                }
                bytes.remove(0, 1);
                stage_ = Stage::Header1;
                announceTimer_->setInterval(0);
                log_.add(now, true, QStringLiteral("handshake"), "u");
                send("Ok", answerDelayMs_);
                break;
            }
            case Stage::Header1:
            case Stage::Header2: {
                // header_ holds both pairs: Header1 fills it to two bytes and Header2 to four. A
                // partial pair waits for the next receive.
                const int want = (stage_ == Stage::Header1 ? 2 : 4) - int(header_.size());
                header_ += bytes.left(want);
                bytes.remove(0, std::min<qsizetype>(want, bytes.size()));
                if (header_.size() < (stage_ == Stage::Header1 ? 2 : 4)) break;
                log_.add(now, true, QStringLiteral("header pair"), header_.right(2));
                if (stage_ == Stage::Header1) {
                    stage_ = Stage::Header2;
                } else {
                    const auto b = [this](int i) { return int(quint8(header_[i])); };
                    // The count uses header bytes 0 and 2, modulo 256. For example, 0x10 and 0x20
                    // give (16 + 39) % 256 = 55, or 47 on a UN device.
                    unitsExpected_ = (b(0) + ((b(2) + 7) % 256)) % 256;
                    if (variant_ == Variant::UN) unitsExpected_ -= 8;
                    log_.add(now, true,
                             QStringLiteral("header asks for %1 units").arg(unitsExpected_));
                    stage_ = Stage::Blocks;
                    // The four header bytes are reported as firmware before any block arrives.
                    firmwareChanged();
                }
                send("Ok", answerDelayMs_);
                break;
            }
            case Stage::Blocks: {
                const int want = kBlockSize - int(pending_.size());
                pending_ += bytes.left(want);
                bytes.remove(0, std::min<qsizetype>(want, bytes.size()));
                // A block is handled only once all kBlockSize bytes are held; later bytes in the
                // buffer start the next block.
                if (pending_.size() == kBlockSize) finishBlock();
                break;
            }
        }
    }
}

void SimLoader::finishBlock() {
    BlockRecord block;
    block.timeMs = pump_.nowMs();
    block.data = pending_;
    pending_.clear();
    block.answers = QByteArrayList{"Ok"};
    // Each arriving block uses up one script entry, accepted or not. An empty entry sends nothing
    // and counts as refused.
    if (!script_.empty()) {
        block.answers = script_.front();
        script_.pop_front();
    }
    block.accepted = !block.answers.isEmpty() && block.answers.back() == "Ok";
    // Taken before this block is counted, so only a block arriving after the count was already met
    // is marked as beyond it.
    const bool beyond = complete();
    log_.add(block.timeMs, true,
             QStringLiteral("block %1%2, answered %3")
                 .arg(blocks_.size() + 1)
                 .arg(beyond ? QStringLiteral(" (beyond the unit count)") : QString())
                 .arg(QString::fromLatin1(block.answers.join(' '))));
    int delay = answerDelayMs_;
    // Answers are spaced by answerGapMs_. With a delay of 0 and a gap of 200, the answers "FA",
    // "FA", "Ok" go out at 0, 200 and 400 ms.
    for (const QByteArray& a : block.answers) {
        send(a, delay);
        delay += answerGapMs_;
    }
    blocks_.push_back(block);
    if (block.accepted) {
        accepted_ += block.data;
        unitsAccepted_ += kUnitsPerBlock;
        firmwareChanged();
        if (complete() && !beyond)
            log_.add(block.timeMs, true, QStringLiteral("transfer complete"));
    }
}

QByteArray SimLoader::firmware() const {
    return header_ + accepted_;
}

void SimLoader::firmwareChanged() {
    if (onFirmware_) onFirmware_(firmware());
}

}  // namespace zat::sim
