#include "device_session.h"

#include <algorithm>
#include <csignal>
#include <utility>
#include <vector>

#include "cli_command.h"
#include "device_exchange.h"
#include "exchange_messages.h"
#include "form.h"
#include "image_differences.h"
#include "image_text.h"
#include "interrupt_watch.h"
#include "serial_link.h"
#include "serial_port.h"
#include "setting_labels.h"
#include "zat_error.h"

namespace zat::cli {

using exchange::DeviceExchange;
using Awaited = DeviceExchange::Awaited;

using WaitResult = DeviceExchange::WaitResult;

namespace {
// What a wait cut short by the time limit throws; the messages say more than this.
const QString kLimitText = QStringLiteral("time limit reached");
// What a wait cut short by a signal throws.
const QString kInterruptText = QStringLiteral("interrupted");
}  // namespace

// The boxes the handlers would show: kept, so that the command can say what went wrong.
// Nobody is there to answer a question; the only ones are the exit's, never asked here.
class DeviceSession::RecordingDialogs : public Dialogs {
  public:
    void message(const QString& text, const QString&, Icon) override { messages.push_back(text); }
    Answer question(const QString&, const QString&, bool) override { return Answer::No; }
    QString chooseFile(const FileRequest&) override { return {}; }

    std::vector<QString> messages;
};

DeviceSession::DeviceSession(SerialPort& port, EventPump& pump, int timeoutMs)
    : port_(port),
      rawPump_(pump),
      watch_(pump, port),
      pump_(watch_),
      timeoutMs_(timeoutMs),
      dialogs_(std::make_unique<RecordingDialogs>()),
      form_(std::make_unique<model::Form>()) {
    form_->setEventPump(&pump_);
    // The window holds the factory configuration when it first shows.
    form_->Command_flat_Click();
    presenter_ = std::make_unique<app::ExchangePresenter>(*form_);
    link_ = std::make_unique<link::SerialLink>(*form_, port_, pump_, *dialogs_);
    // Each problem of an SMS step is reported; the modem's failure codes are read from the
    // link when a step ends.
    link_->setOnModemProblem([this](const QString& text) { modemFailures_ << text; });
}

DeviceSession::~DeviceSession() {
    // The exchange and the link unhook themselves from the form; the form goes last.
    exchange_.reset();
    link_.reset();
}

void DeviceSession::progress(const QString& text) {
    if (onProgress_) onProgress_(text);
}

void DeviceSession::progressed(exchange::ExchangeStep, int percent) {
    if (stage_.isEmpty() || percent == lastPercent_) return;
    lastPercent_ = percent;
    progress(stage_ + QStringLiteral(": %1%").arg(percent));
}

void DeviceSession::statusReceived(const exchange::DeviceStatus& status) {
    lastStatus_ = status;
    lastVersion_ = status.firmwareVersion;
    // A device that keeps talking keeps a monitor going.
    if (job_ == Job::Monitor) {
        deadlineMs_ = rawPump_.nowMs() + timeoutMs_;
        beginLimit();
    }
    if (onStatusFrame_) onStatusFrame_();
}

void DeviceSession::readAccepted(const QByteArray& image) {
    readImage_ = image;
}

void DeviceSession::clockReplied(const exchange::DeviceClock& clock) {
    clockText_ = clock.text;
}

// ---- Port and modem -----------------------------------------------------------------------

void DeviceSession::runModemStep(const QString& stage, const QString& limitText,
                                 const std::function<void()>& handler) {
    progress(stage);
    const std::size_t before = dialogs_->messages.size();
    pump_.setLimit(kModemStepLimitMs, limitText);
    if (interruptedBy_ != 0 && !hangingUp_) pump_.interrupt(kInterruptText);
    handler();
    pump_.clearLimit();
    failIfLineLost(stage);
    const bool boxed = dialogs_->messages.size() > before;
    if (interruptedBy_ != 0 && !hangingUp_)
        throw InterruptedError(
            QStringLiteral("interrupted (%1) while %2: nothing was sent to the device")
                .arg(signalName(interruptedBy_), stage),
            interruptedBy_);
    if (!link_->modemFailure().isEmpty()) throwModemFailure();
    // The window's own (Russian) text follows the English stage it stopped.
    if (boxed) throw CommandError(stage + QStringLiteral(": ") + dialogs_->messages.back());
}

void DeviceSession::throwModemFailure() const {
    throw CommandError(QStringLiteral("%1: %2").arg(
        settings_.portName,
        modemFailureShellText(link_->modemFailure(), link_->modemFailureAfterDial())));
}

bool DeviceSession::callMayBeUp() const {
    return link_->callMayBeUp();
}

void DeviceSession::interrupt(int signal) {
    if (interruptedBy_ != 0) return;
    interruptedBy_ = signal;
    // The hang-up under way is what an interrupt would start anyway: it goes on.
    if (!hangingUp_) pump_.interrupt(kInterruptText);
}

void DeviceSession::throwInterrupted() const {
    const exchange::ExchangeCounters c =
        exchange_ ? exchange_->counters() : exchange::ExchangeCounters{};
    QString state;
    switch (job_) {
        case Job::Read:
            state = QStringLiteral("while reading the settings: nothing was changed in the device");
            break;
        case Job::Write:
            if (readingBack())
                state = QStringLiteral(
                    "while the written settings were read back: the device acknowledged them, "
                    "but the write was not checked; verify the device");
            else if (c.writesStarted > 0)
                state = QStringLiteral(
                    "during the write: the device may hold part of the new settings; write the "
                    "file again");
            else
                state = QStringLiteral("before the write: nothing was sent to the device");
            break;
        case Job::Status:
        case Job::Monitor:
            state = QStringLiteral(
                "while waiting for a status frame: nothing was changed in the device");
            break;
        case Job::Clock:
            state = c.clockRequests > 0
                        ? QStringLiteral(
                              "after the clock request went out: the device clock may "
                              "have been set; check it")
                        : QStringLiteral(
                              "before the clock request: nothing was changed in the "
                              "device");
            break;
    }
    throw InterruptedError(
        QStringLiteral("interrupted (%1) %2").arg(signalName(interruptedBy_), state),
        interruptedBy_);
}

bool DeviceSession::lineLost() const {
    return port_.lineLost();
}

void DeviceSession::failIfLineLost(const QString& during, const QString& outcome) const {
    if (!port_.lineLost()) return;
    QString text = QStringLiteral(
                       "lost the line on %1 while %2 (the port closed under us: "
                       "device, adapter or cable gone)")
                       .arg(settings_.portName, during);
    if (!outcome.isEmpty()) text += QStringLiteral("; ") + outcome;
    throw CommandError(text);
}

void DeviceSession::open(const LinkSettings& settings) {
    settings_ = settings;
    model::Form& f = *form_;
    // The check box's click applies its mode's row of settings; cable mode is the row of
    // the clear box, not the window's start state.
    f.Check_csd_mode.setValue(settings.csd ? 1 : 0);
    link_->Check_csd_mode_Click();
    if (settings.settings) f.txtComSet.setText(*settings.settings);
    if (settings.flow) f.Combo_com.setListIndex(*settings.flow);
    f.cmbPort.setListIndex(settings.portNumber - 1);

    const QString stage = settings.csd ? QStringLiteral("opening %1 and initialising the modem")
                                       : QStringLiteral("opening %1");
    const std::size_t before = dialogs_->messages.size();
    try {
        runModemStep(stage.arg(settings.portName),
                     QStringLiteral("the modem on %1 did not take the initialisation commands "
                                    "within %2 s (check the modem, its cable and --flow)")
                         .arg(settings.portName)
                         .arg(kModemStepLimitMs / 1000),
                     [this] { link_->Cmd_Click(0); });
    } catch (const CommandError& e) {
        if (port_.isOpen()) throw;
        const bool boxed = dialogs_->messages.size() > before;
        throw CommandError(
            QStringLiteral("cannot open %1: %2")
                .arg(settings.portName, boxed ? dialogs_->messages.back() : e.message()));
    }
    if (!port_.isOpen())
        throw CommandError(QStringLiteral("cannot open %1").arg(settings.portName));
}

void DeviceSession::dial(const QString& number) {
    form_->Text_zat_phone.setText(number);
    runModemStep(QStringLiteral("dialling %1").arg(number),
                 QStringLiteral("the modem on %1 did not take the dial command within %2 s")
                     .arg(settings_.portName)
                     .arg(kModemStepLimitMs / 1000),
                 [this] { link_->Cmd_atd_Click(); });
}

void DeviceSession::hangUp() {
    stopExchange();
    // The modem refused the dial: there is no call, and it is in command mode already.
    if (!link_->callMayBeUp()) return;
    hangingUp_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{hangingUp_};
    runModemStep(QStringLiteral("hanging up"),
                 QStringLiteral("the modem on %1 did not take the hang-up commands within %2 s")
                     .arg(settings_.portName)
                     .arg(kModemStepLimitMs / 1000),
                 [this] { link_->Cmd_ath_Click(); });
}

QStringList DeviceSession::sendSms(const QString& number, const QString& text) {
    form_->Text_zat_phone.setText(number);
    form_->Text_sms.setText(text);
    modemFailures_.clear();
    runModemStep(QStringLiteral("sending the SMS to %1").arg(number),
                 QStringLiteral("the modem on %1 did not take the SMS within %2 s")
                     .arg(settings_.portName)
                     .arg(kModemStepLimitMs / 1000),
                 [this] { link_->Command_send_sms_Click(); });
    return modemFailures_;
}

void DeviceSession::drainOutput() {
    // Nothing more can be done for bytes the port will not send.
    waitForOutputSent(pump_, port_, kDrainLimitMs);
}

// ---- The exchange ---------------------------------------------------------------------------

void DeviceSession::startExchange(bool readOnFirstFrame) {
    exchange::ExchangeOptions options;
    // Output for scripts: the same decimal point whatever the locale.
    options.locale = QLocale::c();
    options.readOnFirstFrame = readOnFirstFrame;
    // A script waits for no timer: every complete message is answered at once.
    options.answerAtOnce = true;
    // A slow device has until the time limit to send the written settings back.
    options.verifyFrameLimit = 0;
    // The exchange before goes first: it unhooks itself from the form and the link.
    exchange_.reset();
    exchange_ =
        std::make_unique<DeviceExchange>(*form_, *presenter_, *link_, pump_, *dialogs_, options);
    exchange_->addObserver(this);
    exchange_->setOnEvent([this](exchange::ExchangeEvent e) {
        // Only a clock reply after the request counts: one the device sent before it does
        // not show the time just set.
        if (e == exchange::ExchangeEvent::ClockRequestSent)
            clockRepliesBefore_ = exchange_->counters().clockReplies;
    });
}

void DeviceSession::stopExchange() {
    // No more ticks: the modem's command answers must not meet a poll half way.
    exchange_.reset();
}

void DeviceSession::beginLimit() {
    pump_.setLimit(int(std::max<qint64>(0, deadlineMs_ - rawPump_.nowMs())), kLimitText);
}

QString DeviceSession::deviceVersion() const {
    return lastVersion_;
}

QString DeviceSession::lastClockText() const {
    return clockText_;
}

void DeviceSession::noAnswer(const QString& what) const {
    const QString seconds = QString::number(timeoutMs_ / 1000.0);
    QString text;
    if (exchange_->counters().statusFrames == 0) {
        text = QStringLiteral("no answer from the device within %1 s: no status frame came on %2")
                   .arg(seconds, settings_.portName);
        if (settings_.csd) {
            const QString heard = form_->Text_at.text().simplified();
            text += heard.isEmpty()
                        ? QStringLiteral(" (the modem said nothing)")
                        : QStringLiteral(" (the call may not be up; the modem last said \"%1\")")
                              .arg(heard.right(40));
        }
    } else {
        text = QStringLiteral("the device did not %1 within %2 s").arg(what, seconds);
    }
    const QString& error = exchange_->lastError();
    if (!error.isEmpty() && error != kLimitText)
        text += QStringLiteral("; last error: %1").arg(exchange_->lastError());
    throw CommandError(text);
}

void DeviceSession::begin(Job job) {
    job_ = job;
    outcome_.reset();
    lastPercent_ = -1;
    if (job == Job::Read) readImage_.clear();
    clockRepliesBefore_ = -1;
    // The first status frame of the run starts a read by itself, as when the window meets a
    // device; a write brings its own settings and must not have them replaced first.
    const bool firstFrameReads = !form_->autoload_done;
    startExchange(job == Job::Read);
    switch (job) {
        case Job::Read:
            // A later read is asked for as the installer asks: "Считать настройки".
            if (!firstFrameReads) exchange_->requestRead();
            stage_ = QStringLiteral("reading");
            break;
        case Job::Write:
            exchange_->setVerifyWrites(verifyWrites_);
            exchange_->requestWrite();
            stage_ = QStringLiteral("writing");
            break;
        case Job::Status:
        case Job::Monitor:
            break;
        case Job::Clock:
            exchange_->requestClock();
            break;
    }
    progress(job == Job::Status ? QStringLiteral("waiting for a status frame")
                                : QStringLiteral("waiting for the device"));
    // One limit for the whole run: a read before a write leaves the write what it did not
    // use. A monitor's limit runs from its last frame instead.
    const qint64 now = rawPump_.nowMs();
    if (runDeadlineMs_ < 0) runDeadlineMs_ = now + timeoutMs_;
    deadlineMs_ = job == Job::Monitor ? now + timeoutMs_ : runDeadlineMs_;
    beginLimit();
    // Stopped before it began: it ends at once.
    if (interruptedBy_ != 0) pump_.interrupt(kInterruptText);
}

bool DeviceSession::settled() {
    if (outcome_) return true;
    const exchange::ExchangeCounters& now = exchange_->counters();
    std::optional<WaitResult> r;
    switch (job_) {
        case Job::Read:
            if (now.readsOk > 0)
                r = WaitResult::Done;
            else if (now.readsBadChecksum > 0)
                r = WaitResult::Failed;
            else if (now.readErrors > 0)
                r = WaitResult::Error;
            break;
        case Job::Write:
            if (now.acknowledgements > 0) {
                // With the check on, the write ends when the settings read back are judged.
                if (!verifyWrites_)
                    r = WaitResult::Done;
                else if (now.verifiesOk > 0)
                    r = WaitResult::Done;
                else if (now.verifiesFailed > 0)
                    r = WaitResult::Failed;
                else if (now.readErrors > 0)
                    r = WaitResult::Error;
            } else if (now.refusals > 0)
                r = WaitResult::Failed;
            else if (now.writeErrors > 0)
                r = WaitResult::Error;
            break;
        case Job::Status:
            if (now.statusFrames > 0) r = WaitResult::Done;
            break;
        case Job::Monitor:
            if (now.statusFrames >= monitorFrames_) r = WaitResult::Done;
            break;
        case Job::Clock:
            if (clockRepliesBefore_ >= 0 && now.clockReplies > clockRepliesBefore_)
                r = WaitResult::Done;
            break;
    }
    // A wait inside the tick (a paced send) that the limit cut short took the tick's error
    // path: that is the time running out, not a fault of the device.
    if (r == WaitResult::Error && exchange_->lastError() == kLimitText) r = WaitResult::TimedOut;
    // A lost line, a signal and a modem that says the call failed end the wait at once;
    // finish() says why. A monitor stopped by a signal ends as after its last frame.
    if (!r && port_.lineLost()) r = WaitResult::Error;
    if (!r && interruptedBy_ != 0) r = job_ == Job::Monitor ? WaitResult::Done : WaitResult::Error;
    if (!r && !link_->modemFailure().isEmpty()) r = WaitResult::Error;
    if (!r && rawPump_.nowMs() >= deadlineMs_) r = WaitResult::TimedOut;
    if (r) outcome_ = int(*r);
    return outcome_.has_value();
}

bool DeviceSession::readingBack() const {
    return job_ == Job::Write && verifyWrites_ && exchange_->counters().acknowledgements > 0;
}

void DeviceSession::waitSettled() {
    while (!settled())
        rawPump_.waitUntil([this] { return settled(); },
                           int(std::max<qint64>(0, deadlineMs_ - rawPump_.nowMs())));
}

void DeviceSession::finish() {
    endLimit();
    stage_.clear();
    const auto r = WaitResult(outcome_.value_or(int(WaitResult::TimedOut)));
    switch (job_) {
        case Job::Read:
            failIfLineLost(QStringLiteral("reading the settings"),
                           QStringLiteral("nothing was read"));
            break;
        case Job::Write:
            if (readingBack())
                failIfLineLost(QStringLiteral("reading the settings back"),
                               QStringLiteral("the device acknowledged the write, but it was not "
                                              "checked: verify the device"));
            failIfLineLost(QStringLiteral("writing the settings"),
                           exchange_->counters().writesStarted > 0
                               ? QStringLiteral("the write did not finish: write again")
                               : QStringLiteral("nothing was sent"));
            break;
        case Job::Status:
        case Job::Monitor:
            failIfLineLost(QStringLiteral("waiting for a status frame"));
            break;
        case Job::Clock:
            failIfLineLost(QStringLiteral("setting the clock"));
            break;
    }
    if (interruptedBy_ != 0 && job_ != Job::Monitor) throwInterrupted();
    if (!link_->modemFailure().isEmpty()) throwModemFailure();
    if (r == WaitResult::Done) {
        // An accepted read reply empties the version label, which the window fills again
        // at the next status frame; a command that ends at the reply takes it from the last.
        if (job_ == Job::Read && form_->Label_version.caption().isEmpty())
            form_->Label_version.setCaption(lastVersion_);
        return;
    }
    switch (job_) {
        case Job::Read:
            if (r == WaitResult::Failed)
                throw CommandError(QStringLiteral(
                    "the device's settings arrived with a wrong checksum: nothing was read"));
            if (r == WaitResult::Error)
                throw CommandError(QStringLiteral("the device's settings could not be taken: %1")
                                       .arg(exchange_->lastError()));
            noAnswer(QStringLiteral("send its settings"));
        case Job::Write:
            if (readingBack()) {
                checkVerification(r);
                return;
            }
            if (r == WaitResult::Failed)
                throw CommandError(QStringLiteral("the device refused the settings"));
            if (r == WaitResult::Error)
                throw CommandError(QStringLiteral("the settings could not be sent: %1")
                                       .arg(exchange_->lastError()));
            noAnswer(exchange_->counters().writesSent > 0
                         ? QStringLiteral("acknowledge the settings")
                         : QStringLiteral("take the settings"));
        case Job::Status:
        case Job::Monitor:
            noAnswer(QStringLiteral("send a whole status frame"));
        case Job::Clock:
            noAnswer(exchange_->counters().clockRequests > 0
                         ? QStringLiteral("answer the clock request")
                         : QStringLiteral("take the clock request"));
    }
}

void DeviceSession::read() {
    begin(Job::Read);
    waitSettled();
    finish();
}

void DeviceSession::write(bool verify) {
    verifyWrites_ = verify;
    begin(Job::Write);
    waitSettled();
    finish();
}

void DeviceSession::checkVerification(WaitResult r) {
    using Outcome = exchange::WriteVerification::Outcome;
    const exchange::WriteVerification& v = exchange_->lastVerification();
    if (r == WaitResult::Done) return;
    if (r == WaitResult::Error)
        throw CommandError(QStringLiteral("the device acknowledged the settings, but those it "
                                          "sent back could not be taken: %1")
                               .arg(exchange_->lastError()));
    switch (v.outcome) {
        case Outcome::Different: {
            const QStringList settings = image::settingsAtDifferingBytes(v.written, v.readBack);
            throw CommandError(
                QStringLiteral("the device acknowledged the settings but holds others: %1 "
                               "differ from what was written")
                    .arg(describeSettings(settings)));
        }
        case Outcome::BadChecksum:
            throw CommandError(QStringLiteral(
                "the device acknowledged the settings, but those it sent back came with a "
                "wrong checksum: the write could not be checked"));
        case Outcome::NoReply:
            throw CommandError(QStringLiteral(
                "the device acknowledged the settings but did not send them back: the write "
                "could not be checked"));
        default:
            break;
    }
    noAnswer(QStringLiteral("send the written settings back"));
}

QByteArray DeviceSession::readImage() const {
    return readImage_;
}

QByteArray DeviceSession::readBackImage() const {
    return exchange_ ? exchange_->lastVerification().readBack : QByteArray();
}

exchange::DeviceStatus DeviceSession::status() {
    begin(Job::Status);
    waitSettled();
    finish();
    return lastStatus_.value_or(exchange::DeviceStatus{});
}

QString DeviceSession::setClock() {
    begin(Job::Clock);
    waitSettled();
    finish();
    return clockText_;
}

}  // namespace zat::cli
