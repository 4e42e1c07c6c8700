#include "device_exchange.h"
#include "exchange_messages.h"
#include "form.h"
#include "image_differences.h"
#include "image_text.h"

// Checking a write: the settings read back after the acknowledgement, compared with the
// image sent.

namespace zat::exchange {

using Outcome = WriteVerification::Outcome;

void DeviceExchange::startVerification() {
    verification_ = WriteVerification{};
    verification_.outcome = Outcome::Pending;
    verification_.written = sentImage_;
    framesSinceVerifyRequest_ = 0;
    step_ = ExchangeStep::ReadingBack;
    view_.verificationStarted();
    // The read request goes out with the next status frame, as a click of "Считать
    // настройки" would send it, but the window is not cleared: it holds what was written.
    form_.receive_command = true;
}

bool DeviceExchange::verifyingRead() const {
    return verification_.outcome == Outcome::Pending && !form_.receive_command;
}

void DeviceExchange::countFrameForVerification() {
    if (!verifyingRead()) return;
    // A read reply under way is waited for; it is handled before the frame in every tick.
    if (form_.Buffer.contains(msg::kReadReplyStart)) return;
    const int limit = options_.verifyFrameLimit;
    if (++framesSinceVerifyRequest_ > limit && limit > 0) finishVerification(Outcome::NoReply);
}

void DeviceExchange::abandonVerification() {
    // A new read or write makes a check still waiting for its read-back meaningless.
    if (verification_.outcome == Outcome::Pending) verification_.outcome = Outcome::None;
}

void DeviceExchange::checkReadBack() {
    const QByteArray readBack = image::imageFromSpacedText(form_.Receive_EEPROM);
    verification_.readBack = readBack;
    verification_.differences = image::differingBytes(verification_.written, readBack);
    if (!verification_.differences.empty()) {
        finishVerification(Outcome::Different);
        return;
    }
    // The settings now are those the device holds.
    options_.plotEeprom(form_);
    view_.readBackShown();
    finishVerification(Outcome::Same);
}

void DeviceExchange::finishVerification(Outcome outcome) {
    verification_.outcome = outcome;
    if (step_ == ExchangeStep::ReadingBack) step_ = ExchangeStep::Idle;
    const bool same = outcome == Outcome::Same;
    view_.verifyFinished(same);
    pump_.pumpEvents();
    if (same) {
        ++counters_.verifiesOk;
        emitEvent(ExchangeEvent::VerifyOk);
    } else {
        ++counters_.verifiesFailed;
        emitEvent(ExchangeEvent::VerifyFailed);
    }
    notify([this](DeviceObserver& o) { o.verifyFinished(verification_); });
}

}  // namespace zat::exchange
