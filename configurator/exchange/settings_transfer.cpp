#include "device_exchange.h"
#include "exchange_messages.h"
#include "form.h"
#include "hex_text.h"
#include "image_text.h"
#include "reply_text.h"
#include "serial_link.h"
#include "zat_error.h"

// Reading the settings image from the device and writing it back.

namespace zat::exchange {

namespace {
constexpr int kImageBytes = 1024;
constexpr int kBlockBytes = 64;
constexpr int kBlocks = kImageBytes / kBlockBytes;
constexpr int kBlockPauseMs = 500;
}  // namespace

// ---- Read -----------------------------------------------------------------------------------

void DeviceExchange::requestRead() {
    abandonVerification();
    imageOnly_ = false;
    // The settings the read replaces are cleared only when its reply has been accepted
    // (clearForRead): a read that fails, or a save made while it runs, must find the
    // settings as they were.
    form_.link_ok = false;
    view_.readQueued(true);
    clockFramesLeft_ = 0;
    pump_.pumpEvents();
    form_.receive_command = true;
    step_ = ExchangeStep::Reading;
}

void DeviceExchange::readDeviceImage() {
    abandonVerification();
    form_.link_ok = false;
    view_.readQueued(false);
    pump_.pumpEvents();
    imageOnly_ = true;
    form_.receive_command = true;
    step_ = ExchangeStep::Reading;
}

bool DeviceExchange::portOpen() const {
    return link_.portOpen();
}

void DeviceExchange::handleReadReply() {
    QString& buffer = form_.Buffer;
    const qsizetype p = buffer.indexOf(msg::kReadReplyStart);
    if (p < 0) return;
    phase_ = Phase::Read;

    // The buffer's length less the marker's position counted from 1: the characters after
    // the first one of the marker (a reply of k whole bytes so far gives 3k - 1).
    const qsizetype n = buffer.size() - (p + 1);
    int percent = 100;
    if (n < 100) {
        percent = 5;
    } else if (n < msg::kReadReplyChars) {
        percent = reply_text::progressPercent(n * 100, msg::kReadReplyChars);
    }
    view_.readProgress(percent);
    progressed(percent);
    pump_.pumpEvents();

    const qsizetype e = buffer.indexOf(msg::kReadReplyEnd, p);
    if (e < 0) {
        phase_ = Phase::Other;
        return;  // the reply is still coming
    }
    const qsizetype end = e + msg::kReadReplyEnd.size();
    // Whether the reply came doubled is judged on the reply itself, start marker to end
    // marker: bytes that arrived after it must not make a plain reply look doubled.
    const QString taken = buffer.mid(p);
    if (end - p <= msg::kDoubledReplyChars) {
        form_.Receive_EEPROM = taken;
    } else {
        // Every byte after the start marker came twice: keep the first of each pair.
        QString single = msg::kReadReplyStart;
        single.reserve(msg::kReadReplyChars + msg::kReadReplyEnd.size());
        const qsizetype bytes = taken.size() / msg::kCharsPerByte;
        for (qsizetype k = 4; k < bytes; k += 2) single += taken.mid(k * 3, 3);
        form_.Receive_EEPROM = single;
    }
    reply_text::consume(buffer, end);
    pump_.pumpEvents();

    const QString& reply = form_.Receive_EEPROM;
    unsigned sum = 0;
    for (int k = msg::kReplyImageFirstByte; k < msg::kReplyChecksumByte; ++k)
        sum = (sum + reply_text::byteAt(reply, 0, k)) & 0xFF;
    if (sum != reply_text::byteAt(reply, 0, msg::kReplyChecksumByte)) {
        if (verifyingRead()) {
            phase_ = Phase::Other;
            finishVerification(WriteVerification::Outcome::BadChecksum);
            return;
        }
        imageOnly_ = false;
        view_.readRefused();
        ++counters_.readsBadChecksum;
        phase_ = Phase::Other;
        step_ = ExchangeStep::Idle;
        emitEvent(ExchangeEvent::ReadBadChecksum);
        notify([](DeviceObserver& o) { o.readRefused(); });
        return;
    }
    if (verifyingRead()) {
        checkReadBack();
        phase_ = Phase::Other;
        return;
    }
    if (imageOnly_) {
        // Kept for the one who asked; the window stays as it is.
        imageOnly_ = false;
        deviceImage_ = image::imageFromSpacedText(reply);
        view_.imageRead();
        pump_.pumpEvents();
        phase_ = Phase::Other;
        step_ = ExchangeStep::Idle;
        emitEvent(ExchangeEvent::DeviceImageRead);
        notify([this](DeviceObserver& o) { o.readAccepted(deviceImage_); });
        return;
    }
    // "OK" only once the settings have taken the image: the decoder refuses an image as a
    // whole, and its error goes to the error path.
    applyAcceptedImage();
    view_.readShown();
    pump_.pumpEvents();
    ++counters_.readsOk;
    phase_ = Phase::Other;
    step_ = ExchangeStep::Idle;
    emitEvent(ExchangeEvent::ReadOk);
    const QByteArray accepted = image::imageFromSpacedText(reply);
    notify([&](DeviceObserver& o) { o.readAccepted(accepted); });
}

void DeviceExchange::applyAcceptedImage() {
    // An image the decoder would refuse is refused before the window is cleared; then the
    // clearing and the decoding follow each other with no events between.
    options_.checkEeprom(form_);
    view_.clearForRead();
    options_.plotEeprom(form_);
}

// ---- Write ----------------------------------------------------------------------------------

void DeviceExchange::requestWrite() {
    abandonVerification();
    imageOnly_ = false;
    form_.link_ok = false;
    view_.writeQueued();
    clockFramesLeft_ = 0;
    pump_.pumpEvents();
    form_.send_command = true;
    step_ = ExchangeStep::Writing;
}

void DeviceExchange::send_all_parameters() {
    // Called on its own, the write waits in its pauses whatever the setting.
    Resumable steps = writeSteps(true);
    steps.rethrowIfFailed();
}

void DeviceExchange::startWrite() {
    phase_ = Phase::Write;
    Resumable steps = writeSteps(!options_.answerAtOnce);
    if (!steps.done()) {
        // Answering at once: the write goes on from its pause timer; the tick stays
        // running until it is through.
        writeSteps_ = std::move(steps);
        return;
    }
    steps.rethrowIfFailed();
    phase_ = Phase::Other;
    form_.send_command = false;
}

void DeviceExchange::resumeWrite() {
    writeSteps_.resume();
    if (!writeSteps_.done()) return;
    Resumable steps = std::move(writeSteps_);
    try {
        steps.rethrowIfFailed();
        form_.send_command = false;
    } catch (const ZatError& e) {
        errorPath(e);
    }
    endTick();
}

namespace {

// The pause after a block: in place on the link's pause timer (the window), or, when the
// exchange answers at once, on a timer of its own that takes the write up again.
struct BlockPause {
    link::SerialLink& link;
    Timer& timer;
    bool inPlace;
    int ms;

    bool await_ready() {
        if (!inPlace) return false;
        link.pause(ms);
        return true;
    }
    void await_suspend(std::coroutine_handle<>) { timer.setInterval(ms); }
    void await_resume() {}
};

}  // namespace

Resumable DeviceExchange::writeSteps(bool pauseInPlace) {
    // The image is built before anything goes out: once the header is on the line the
    // device takes the next 1025 bytes as an image, whatever they are.
    options_.fillSendEeprom(form_);
    const auto image = hex_text::fromCompactHex(form_.SEND_EEPROM);
    if (!image || image->size() != kImageBytes) {
        throw ZatError(errnum::kBadData,
                       QStringLiteral("Образ настроек не из %1 байт").arg(kImageBytes));
    }
    const quint8 checksum = hex_text::byteSum(*image);
    sentImage_ = *image;

    link_.pacedSend(msg::writeHeader());
    ++counters_.writesStarted;
    emitEvent(ExchangeEvent::WriteHeaderSent);
    view_.writeProgress(0);
    progressed(0);
    pump_.pumpEvents();
    view_.writeUnderWay();
    view_.writeProgress(1);
    progressed(1);
    pump_.pumpEvents();

    for (int b = 1; b <= kBlocks; ++b) {
        link_.sendWhole(image->mid((b - 1) * kBlockBytes, kBlockBytes));
        co_await BlockPause{link_, *timerBlockPause_, pauseInPlace, kBlockPauseMs};
        const int percent = reply_text::progressPercent(100 * b, kBlocks);
        view_.writeProgress(percent);
        progressed(percent);
        pump_.pumpEvents();
    }
    link_.sendWhole(QByteArray(1, char(checksum)));
    view_.writeProgress(100);
    progressed(100);
    pump_.pumpEvents();
    ++counters_.writesSent;
    emitEvent(ExchangeEvent::WriteSent);
}

bool DeviceExchange::handleWriteAnswer(const QString& marker, bool acknowledged) {
    const qsizetype p = form_.Buffer.indexOf(marker);
    if (p < 0) return false;
    reply_text::consume(form_.Buffer, p + marker.size());
    view_.writeAnswered(acknowledged);
    pump_.pumpEvents();
    return true;
}

}  // namespace zat::exchange
