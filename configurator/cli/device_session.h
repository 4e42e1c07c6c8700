#pragma once

#include <QString>
#include <QStringList>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

#include "device_events.h"
#include "device_exchange.h"
#include "device_status.h"
#include "dialogs.h"
#include "exchange_presenter.h"
#include "limited_event_pump.h"
#include "line_watching_pump.h"

namespace zat {
class SerialPort;
}
namespace zat::model {
class Form;
}
namespace zat::link {
class SerialLink;
}
namespace zat::exchange {
class DeviceExchange;
}

namespace zat::cli {

// The port controls as the installer would set them in the window before "Соединиться".
struct LinkSettings {
    int portNumber = 1;  // cmbPort: COM1..COM16 through the port map
    QString portName;    // how the installer named the port, for messages
    bool csd = false;    // Check_csd_mode: a GSM modem on the port
    // Replace what the mode's row puts into txtComSet and Combo_com.
    std::optional<QString> settings;
    std::optional<int> flow;
};

// One run of the configurator without its window: the form holding the factory
// configuration, the serial link and the device exchange, driven through the same handlers
// the window's buttons run. Every step that waits is bounded: the exchanges together by the
// time limit given, counted from the start of the first one (a monitor: from its last
// frame); each modem step (initialisation, dial, hang-up, SMS) by kModemStepLimitMs, which
// only a modem that takes no bytes at all can reach. A failure code of the modem (BUSY, NO
// CARRIER, ...) ends the step or job under way at once. Failures throw CommandError with
// one line that says what went wrong. What the device sent comes from the exchange's typed
// events, never from the window's captions or grids.
class DeviceSession : private exchange::DeviceObserver {
  public:
    static constexpr int kModemStepLimitMs = 30000;

    DeviceSession(SerialPort& port, EventPump& pump, int timeoutMs);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    model::Form& form() { return *form_; }
    // Stages and progress ("reading: 45%") for a terminal.
    void setOnProgress(std::function<void(const QString&)> f) { onProgress_ = std::move(f); }

    // "Соединиться": opens the port with the mode's settings; in CSD mode the modem is
    // initialised.
    void open(const LinkSettings& settings);
    // "Позвонить" to the number, then "Отбой".
    void dial(const QString& number);
    void hangUp();

    // The exchanges. Each starts the exchange and waits for its outcome.
    // The settings of the device into the form.
    void read();
    // The image of the last read (1024 bytes); empty before one.
    QByteArray readImage() const;
    // The form's settings into the device; a refusal is a failure. With verify, the
    // settings are then read back and must be the image sent (a difference is a failure
    // that names the settings); the time limit covers both.
    void write(bool verify = false);
    // After a verified write: what the device sent back.
    QByteArray readBackImage() const;
    exchange::DeviceStatus status();
    // The last status frame of the run; none before one came.
    const std::optional<exchange::DeviceStatus>& lastStatus() const { return lastStatus_; }
    // Sets the device clock to the PC's clock; returns the time the device then reports.
    QString setClock();
    // The device's firmware version text, once a status frame has shown it.
    QString deviceVersion() const;
    // The time the device reported in its last clock reply.
    QString lastClockText() const;

    // ---- The same exchanges without waiting in place, for several ports at once -------
    // Monitor: status frames until `frames` of them have come (see setMonitorFrames); its
    // time limit runs from the last frame.
    enum class Job { Read, Write, Status, Clock, Monitor };
    void setMonitorFrames(int frames) { monitorFrames_ = frames; }
    // Whether the next Write job reads the settings back and compares them (write(true)).
    void setVerifyWrites(bool on) { verifyWrites_ = on; }
    // Starts the exchange for the job and returns at once; the time limit runs from here.
    void begin(Job job);
    // Whether the job has its outcome, or its time is up.
    bool settled();
    // Milliseconds (on the pump's clock) at which the running job's time is up.
    qint64 deadlineMs() const { return deadlineMs_; }
    // Ends a settled job: returns when it succeeded, throws CommandError saying why not.
    void finish();
    // `co_await session.job(Job::Read)` in a PortTask: begins the job, and the run that
    // drives the tasks resumes the task once the job has settled (then finishing it).
    struct JobAwaiter {
        DeviceSession& session;
        Job job;
        bool await_ready() {
            session.begin(job);
            return false;
        }
        void await_suspend(std::coroutine_handle<> h) { session.waiting_ = h; }
        void await_resume() { session.finish(); }
    };
    JobAwaiter job(Job j) { return {*this, j}; }
    // The task waiting for this session's job, taken by the run that resumes it.
    std::coroutine_handle<> takeWaiting() { return std::exchange(waiting_, {}); }
    bool hasWaiting() const { return bool(waiting_); }
    // The status frames seen by the running exchange (monitor follows them).
    void setOnStatusFrame(std::function<void()> f) { onStatusFrame_ = std::move(f); }
    EventPump& rawPump() { return rawPump_; }
    // The port closed under the session (device, adapter or cable gone).
    bool lineLost() const;

    // A signal stops the command: the modem step or job under way ends at once (a monitor
    // ends as after its last frame); the hang-up that follows still runs. What the job
    // then throws (InterruptedError) says what state the device may be in.
    void interrupt(int signal);
    int interruptedBy() const { return interruptedBy_; }
    // Whether a call may be up on the port (a dial went out and the modem did not refuse
    // it): the command hangs it up at the end.
    bool callMayBeUp() const;

    // Lets what is still queued leave the port (a poll just sent) before the program ends
    // and the port closes; gives up quietly after kDrainLimitMs.
    void drainOutput();
    static constexpr int kDrainLimitMs = 5000;

    // "Отослать СМС": the modem's failure texts, in order; empty when the modem answered
    // every step.
    QStringList sendSms(const QString& number, const QString& text);

  private:
    class RecordingDialogs;

    void startExchange(bool readOnFirstFrame);
    void waitSettled();
    // A write with the check on whose acknowledgement has come: the read-back is awaited.
    bool readingBack() const;
    void throwFailure();
    void checkVerification(exchange::DeviceExchange::WaitResult r);
    void stopExchange();
    // Runs a handler of the link with a limit; a box it showed becomes the failure.
    void runModemStep(const QString& stage, const QString& limitText,
                      const std::function<void()>& handler);
    void beginLimit();
    // The job was interrupted: what state the device may be in.
    [[noreturn]] void throwInterrupted() const;
    [[noreturn]] void throwModemFailure() const;
    void endLimit() { pump_.clearLimit(); }
    [[noreturn]] void noAnswer(const QString& what) const;
    // Throws the failure of a lost line when the port has lost it.
    void failIfLineLost(const QString& during, const QString& outcome = {}) const;
    void progress(const QString& text);

    // ---- What the exchange tells ---------------------------------------------------------
    void statusReceived(const exchange::DeviceStatus& status) override;
    void progressed(exchange::ExchangeStep step, int percent) override;
    void readAccepted(const QByteArray& image) override;
    void clockReplied(const exchange::DeviceClock& clock) override;

    SerialPort& port_;
    EventPump& rawPump_;
    // A lost line ends every wait at once; the time limit bounds the rest.
    LineWatchingPump watch_;
    LimitedEventPump pump_;
    int timeoutMs_;
    std::unique_ptr<RecordingDialogs> dialogs_;
    std::unique_ptr<model::Form> form_;
    std::unique_ptr<app::ExchangePresenter> presenter_;
    std::unique_ptr<link::SerialLink> link_;
    std::unique_ptr<exchange::DeviceExchange> exchange_;
    LinkSettings settings_;
    std::function<void(const QString&)> onProgress_;
    QString stage_;  // what the progress belongs to ("reading")
    int lastPercent_ = -1;
    QString lastVersion_;
    std::optional<exchange::DeviceStatus> lastStatus_;
    QByteArray readImage_;  // the image of the last read accepted
    QString clockText_;     // the device time of the last clock reply
    QStringList modemFailures_;

    Job job_ = Job::Read;
    qint64 deadlineMs_ = 0;
    // The limit of the whole run: every job after the first shares what the first left.
    qint64 runDeadlineMs_ = -1;
    int interruptedBy_ = 0;
    bool hangingUp_ = false;
    std::optional<int> outcome_;  // a DeviceExchange::WaitResult once settled
    int clockRepliesBefore_ = -1;
    int monitorFrames_ = 1;
    bool verifyWrites_ = false;  // clock replies when the clock request went out
    std::coroutine_handle<> waiting_;
    std::function<void()> onStatusFrame_;
};

}  // namespace zat::cli
