#include "device_exchange.h"

#include <algorithm>
#include <optional>

#include "cp1251.h"
#include "exchange_messages.h"
#include "form.h"
#include "image_decoder.h"
#include "image_encoder.h"
#include "reply_text.h"
#include "serial_link.h"
#include "zat_error.h"

// The exchange tick and what it does with status frames, clock replies and the clock
// button. Reading and writing the settings are in settings_transfer.cpp.

namespace zat::exchange {

namespace {

// Where a status frame stands in the buffer: its start marker and the character after
// its end marker.
struct FrameSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    bool tooShort = false;  // the end marker stands where the fields belong
};

constexpr qsizetype chars(int bytes) {
    return qsizetype(bytes) * msg::kCharsPerByte;
}

// The first status frame whose end marker has arrived. The frame ends at the first end
// marker after its start marker. When that marker stands among the six state bytes, those
// bytes may simply hold the marker's values (a supply of 7.8 V and inputs 1 and 3 in alarm
// give 45 4E 05 09): a frame whose end marker also follows its fields is whole, and one
// whose bytes after the fields have not all come yet is waited for. An end marker inside
// the version text (printable characters) always means a frame too short for its fields.
std::optional<FrameSpan> locateStatusFrame(const QString& buffer) {
    const qsizetype p = buffer.indexOf(msg::kStatusStart);
    if (p < 0) return std::nullopt;
    const qsizetype q = buffer.indexOf(msg::kStatusEnd, p);
    if (q < 0) return std::nullopt;
    const qsizetype endLength = msg::kStatusEnd.size();
    const qsizetype fieldsEnd = p + chars(msg::kStatusFieldBytes);
    if (q >= fieldsEnd) return FrameSpan{p, q + endLength, false};
    const qsizetype stateBytes = p + chars(msg::kAnalogByte);
    if (q >= stateBytes) {
        if (buffer.size() < fieldsEnd + endLength) return std::nullopt;  // wait for the rest
        if (QStringView(buffer).mid(fieldsEnd, endLength) == msg::kStatusEnd)
            return FrameSpan{p, fieldsEnd + endLength, false};
    }
    return FrameSpan{p, q + endLength, true};
}

}  // namespace

DeviceExchange::DeviceExchange(model::Form& form, ExchangeView& view, link::SerialLink& link,
                               EventPump& pump, Dialogs& dialogs, ExchangeOptions options)
    : form_(form),
      view_(view),
      link_(link),
      pump_(pump),
      dialogs_(dialogs),
      options_(std::move(options)),
      timerPeriod_(pump.createTimer()),
      timerTimeOut_(pump.createTimer()),
      timerSoon_(pump.createTimer()),
      timerBlockPause_(pump.createTimer()) {
    if (!options_.fillSendEeprom) options_.fillSendEeprom = image::fill_send_eeprom;
    if (!options_.plotEeprom) options_.plotEeprom = image::plot_eeprom;
    if (!options_.checkEeprom) options_.checkEeprom = image::check_eeprom;
    if (!options_.readOnFirstFrame) form_.autoload_done = true;
    timerPeriod_->setOnTick([this] { Timer_period_Timer(); });
    timerTimeOut_->setOnTick([this] { Timer_time_out_Timer(); });
    view_.attach(*this);
    if (options_.answerAtOnce) {
        timerSoon_->setOnTick([this] {
            timerSoon_->setInterval(0);
            Timer_period_Timer();
        });
        timerBlockPause_->setOnTick([this] {
            timerBlockPause_->setInterval(0);
            resumeWrite();
        });
        link_.setOnReceived([this] { requestTick(); });
        // A status frame may already be waiting in the buffer.
        requestTick();
    } else {
        timerPeriod_->setInterval(kPeriodMs);
    }
    link_.setOnLineLost([this] { reportLineLost(link_.lossDescription()); });
}

DeviceExchange::~DeviceExchange() {
    if (options_.answerAtOnce) link_.setOnReceived({});
    link_.setOnLineLost({});
    view_.detach();
}

void DeviceExchange::emitEvent(ExchangeEvent e) {
    if (onEvent_) onEvent_(e);
}

void DeviceExchange::addObserver(DeviceObserver* o) {
    if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void DeviceExchange::removeObserver(DeviceObserver* o) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void DeviceExchange::reportLineLost(const QString& description) {
    if (lossReported_) return;
    lossReported_ = true;
    const ExchangeStep interrupted = step_;
    step_ = ExchangeStep::Idle;
    notify([&](DeviceObserver& o) { o.lineLost(interrupted, description); });
}

// ---- The tick -------------------------------------------------------------------------------

void DeviceExchange::Timer_period_Timer() {
    // A write runs for seconds inside one tick and pumps events all the while; the tick is
    // written for one pass at a time.
    if (inTick_) {
        if (options_.answerAtOnce) {
            tickWanted_ = true;  // looked at when the running tick ends
        } else {
            ++counters_.skippedTicks;
        }
        return;
    }
    inTick_ = true;
    tickWanted_ = false;
    phase_ = Phase::Other;
    const int framesBefore = counters_.statusFrames;
    try {
        tick();
    } catch (const ZatError& e) {
        errorPath(e);
    }
    // A tick answers one status frame; another may be waiting behind it.
    if (options_.answerAtOnce && counters_.statusFrames > framesBefore) tickWanted_ = true;
    // A write waiting in its pauses ends the tick when it is through.
    if (!writing()) endTick();
}

void DeviceExchange::endTick() {
    phase_ = Phase::Other;
    inTick_ = false;
    // What arrived meanwhile (the acknowledgement, the next status frame) is handled now.
    if (tickWanted_) requestTick();
}

void DeviceExchange::requestTick() {
    tickWanted_ = true;
    if (!inTick_ && timerSoon_->interval() == 0) timerSoon_->setInterval(1);
}

void DeviceExchange::tick() {
    capBuffer();
    handleClockReply();
    handleReadReply();
    if (handleWriteAnswer(msg::kWriteAck, true)) {
        ++counters_.acknowledgements;
        step_ = ExchangeStep::Idle;
        emitEvent(ExchangeEvent::WriteAcknowledged);
        notify([](DeviceObserver& o) { o.writeAcknowledged(); });
        if (options_.verifyWrites) startVerification();
    }
    if (handleWriteAnswer(msg::kWriteRefusal, false)) {
        ++counters_.refusals;
        step_ = ExchangeStep::Idle;
        emitEvent(ExchangeEvent::WriteRefused);
        notify([](DeviceObserver& o) { o.writeRefused(); });
    }
    handleStatusFrame();
}

void DeviceExchange::capBuffer() {
    QString& buffer = form_.Buffer;
    if (buffer.size() <= msg::kBufferMaxChars) return;
    // A device that floods the line with status frames fills the buffer between two ticks;
    // a read reply among them is kept with what follows it, so that the cut cannot throw
    // it away. The frames before it are older than any the tick answers. Three characters
    // per byte: every cut keeps whole bytes.
    const qsizetype p = buffer.indexOf(msg::kReadReplyStart);
    if (p >= 0) {
        const qsizetype e = buffer.indexOf(msg::kReadReplyEnd, p);
        const qsizetype replyEnd = e >= 0 ? e + msg::kReadReplyEnd.size() : buffer.size();
        // Even doubled, a reply fits in what the cut keeps; one that has not ended within
        // that length never will.
        if (replyEnd - p <= msg::kBufferKeepChars) {
            const qsizetype tail =
                std::min(buffer.size() - replyEnd, msg::kBufferKeepChars - (replyEnd - p));
            buffer = buffer.mid(p, replyEnd - p) + buffer.right(tail);
            return;
        }
        buffer = buffer.right(msg::kBufferKeepChars);
        phase_ = Phase::Read;
        throw ZatError(errnum::kBadData,
                       QStringLiteral("Ответ устройства на чтение настроек пришёл не целиком "
                                      "(нет конца ответа). Настройки не считаны: нажмите "
                                      "\"Считать настройки\" ещё раз; проверьте кабель"));
    }
    buffer = buffer.right(msg::kBufferKeepChars);
}

void DeviceExchange::errorPath(const ZatError& e) {
    ++counters_.tickErrors;
    if (phase_ == Phase::Read) ++counters_.readErrors;
    if (phase_ == Phase::Write) ++counters_.writeErrors;
    lastError_ = e.description();
    // A failed read or write is over; a read-back that failed ends its check as well.
    const ExchangeStep step = step_;
    if (phase_ != Phase::Other) step_ = ExchangeStep::Idle;
    if (e.number() == errnum::kLineLost) {
        // The link has put the window in its closed-port state and told the installer;
        // an exchange made free here would only send requests into a closed port.
        form_.Buffer.clear();
        emitEvent(ExchangeEvent::TickError);
        reportLineLost(e.description());
        notify([&](DeviceObserver& o) { o.tickFailed(step, e.description()); });
        return;
    }
    view_.exchangeFree();
    pump_.pumpEvents();
    dialogs_.message(e.description(), QString(), Dialogs::Icon::None);
    form_.Buffer.clear();
    pump_.pumpEvents();
    emitEvent(ExchangeEvent::TickError);
    notify([&](DeviceObserver& o) { o.tickFailed(step, e.description()); });
}

// ---- Clock ----------------------------------------------------------------------------------

void DeviceExchange::handleClockReply() {
    QString& buffer = form_.Buffer;
    const qsizetype p = buffer.indexOf(msg::kClockReply);
    const qsizetype replyEnd = p + chars(msg::kClockReplyBytes);
    // One character beyond the reply must have come as well.
    if (p < 0 || buffer.size() < replyEnd + 1) return;
    const QByteArray text =
        reply_text::bytesAt(buffer, int(p), msg::kClockTextFirstByte, msg::kClockTextBytes);
    lastClockText_ = cp1251::decode(text);
    view_.clockShown(lastClockText_);
    clockFramesLeft_ = kClockFrames;
    pump_.pumpEvents();
    reply_text::consume(buffer, replyEnd);
    ++counters_.clockReplies;
    if (step_ == ExchangeStep::SettingClock) step_ = ExchangeStep::Idle;
    emitEvent(ExchangeEvent::ClockReply);
    const DeviceClock clock{lastClockText_, deviceClockTime(lastClockText_)};
    notify([&](DeviceObserver& o) { o.clockReplied(clock); });
}

void DeviceExchange::requestClock() {
    form_.link_ok = false;
    timerTimeOut_->setInterval(0);
    timerTimeOut_->setInterval(kClockTimeOutMs);
    view_.clockQueued();
    clockFramesLeft_ = 0;
    form_.set_time = true;
    step_ = ExchangeStep::SettingClock;
}

void DeviceExchange::Timer_time_out_Timer() {
    timerTimeOut_->setInterval(0);
    pump_.pumpEvents();
    // No status frame since the click: the device is gone, the exchange is free again
    // (while the port is open: with the port closed a request could only go nowhere).
    if (!form_.link_ok && link_.portOpen()) {
        view_.exchangeFree();
        if (step_ == ExchangeStep::SettingClock) step_ = ExchangeStep::Idle;
    }
}

// ---- Status frames --------------------------------------------------------------------------

void DeviceExchange::dropOlderStatusFrames() {
    // The device may send frames faster than they are answered; the answer and the status
    // column belong to the newest, or they fall ever further behind the device.
    for (;;) {
        const auto first = locateStatusFrame(form_.Buffer);
        if (!first) return;
        const auto next = locateStatusFrame(form_.Buffer.mid(first->end));
        if (!next) return;
        reply_text::consume(form_.Buffer, first->end);
    }
}

void DeviceExchange::handleStatusFrame() {
    dropOlderStatusFrames();
    auto frame = locateStatusFrame(form_.Buffer);
    if (!frame) return;
    if (!form_.autoload_done) {
        form_.autoload_done = true;
        requestRead();
        pump_.pumpEvents();
        // Events ran meanwhile; find the frame again rather than trust old positions.
        frame = locateStatusFrame(form_.Buffer);
        if (!frame) return;
    }
    form_.link_ok = true;
    form_.est_shnur = true;
    lossReported_ = false;
    const bool keepClock = clockFramesLeft_ > 0;
    if (keepClock) --clockFramesLeft_;
    view_.statusFrameArrived(keepClock);

    const QString& buffer = form_.Buffer;
    const int start = int(frame->start);
    const QString version = frameVersion(buffer, start);
    const bool hasVersion = buffer.size() - start >= msg::kVersionMinChars;
    if (const auto shown = view_.showFrameVersion(
            keepClock, hasVersion ? std::optional<QString>(version) : std::nullopt))
        lastVersion_ = *shown;
    if (frame->tooShort) {
        throw ZatError(errnum::kBadData,
                       QStringLiteral("Кадр состояния устройства короче своих полей"));
    }
    StatusFields f;
    f.analogTenths = reply_text::byteAt(buffer, start, msg::kAnalogByte);
    f.supplyTenths = reply_text::byteAt(buffer, start, msg::kSupplyByte);
    f.inputs = reply_text::byteAt(buffer, start, msg::kInputsByte);
    f.temperature = reply_text::byteAt(buffer, start, msg::kTemperatureByte);
    f.outputs = reply_text::byteAt(buffer, start, msg::kOutputsByte);
    f.guard = reply_text::byteAt(buffer, start, msg::kGuardByte);
    view_.statusShown(f, options_.locale);
    lastStatus_ = f;
    reply_text::consume(form_.Buffer, frame->end);
    ++counters_.statusFrames;
    emitEvent(ExchangeEvent::StatusFrame);
    const DeviceStatus status = deviceStatus(f, version);
    notify([&](DeviceObserver& o) { o.statusReceived(status); });
    countFrameForVerification();
    answerStatusFrame();
}

void DeviceExchange::answerStatusFrame() {
    // Exactly one message per status frame, the pending requests in this priority.
    if (form_.receive_command) {
        link_.pacedSend(msg::readRequest());
        form_.receive_command = false;
        ++counters_.readRequests;
        emitEvent(ExchangeEvent::ReadRequestSent);
    } else if (form_.send_command) {
        startWrite();
    } else if (form_.set_time) {
        link_.pacedSend(msg::clockRequest(pump_.localNow()));
        form_.set_time = false;
        ++counters_.clockRequests;
        emitEvent(ExchangeEvent::ClockRequestSent);
    } else if (form_.set_output_command) {
        const quint8 value = view_.takeOutputByte();
        link_.pacedSend(msg::outputHeader() + char(value));
        form_.set_output_command = false;
        ++counters_.outputRequests;
        emitEvent(ExchangeEvent::OutputRequestSent);
    } else {
        sendPoll();
    }
}

void DeviceExchange::sendPoll() {
    link_.sendWhole(msg::poll());
    ++counters_.polls;
    view_.pollSent(verification_.outcome == WriteVerification::Outcome::Pending);
    pump_.pumpEvents();
    emitEvent(ExchangeEvent::PollSent);
}

// ---- Waiting without a window ---------------------------------------------------------------

DeviceExchange::WaitResult DeviceExchange::waitFor(Awaited what, int timeoutMs,
                                                   ExchangeCounters since) {
    auto outcome = [&]() -> std::optional<WaitResult> {
        const ExchangeCounters& now = counters_;
        switch (what) {
            case Awaited::Read:
                if (now.readsOk > since.readsOk) return WaitResult::Done;
                if (now.readsBadChecksum > since.readsBadChecksum) return WaitResult::Failed;
                if (now.readErrors > since.readErrors) return WaitResult::Error;
                break;
            case Awaited::Write:
                if (now.acknowledgements > since.acknowledgements) return WaitResult::Done;
                if (now.refusals > since.refusals) return WaitResult::Failed;
                if (now.writeErrors > since.writeErrors) return WaitResult::Error;
                break;
            case Awaited::Status:
                if (now.statusFrames > since.statusFrames) return WaitResult::Done;
                break;
            case Awaited::Clock:
                if (now.clockReplies > since.clockReplies) return WaitResult::Done;
                break;
            case Awaited::Verify:
                if (now.verifiesOk > since.verifiesOk) return WaitResult::Done;
                if (now.verifiesFailed > since.verifiesFailed) return WaitResult::Failed;
                if (now.readErrors > since.readErrors) return WaitResult::Error;
                break;
        }
        return std::nullopt;
    };
    std::optional<WaitResult> result;
    pump_.waitUntil(
        [&] {
            result = outcome();
            return result.has_value();
        },
        timeoutMs);
    return result.value_or(WaitResult::TimedOut);
}

}  // namespace zat::exchange
