#pragma once

#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "device_events.h"
#include "device_status.h"
#include "dialogs.h"
#include "event_pump.h"
#include "exchange_view.h"
#include "resumable.h"

namespace zat {
class ZatError;
}

namespace zat::model {
class Form;
}

namespace zat::link {
class SerialLink;
}

namespace zat::exchange {

struct ExchangeOptions {
    // Whose decimal separator the voltages of the status report use.
    QLocale locale = QLocale::system();
    // The first status frame of the run starts a read by itself. A tool that writes a
    // configuration it brought along turns this off, or the read would replace it first.
    bool readOnFirstFrame = true;
    // The image procedures; empty means the image encoder (fill_send_eeprom) and decoder
    // (plot_eeprom) of the settings image.
    std::function<void(model::Form&)> fillSendEeprom;
    std::function<void(model::Form&)> plotEeprom;
    // When the tick runs. Off (the window): on Timer_period, every 2000 ms. On (the
    // command line): as soon as bytes have arrived, so a complete status frame is answered
    // and a complete reply handled at once, and the pauses between the blocks of a write
    // wait on a timer of their own while other ports and events are served. The bytes on
    // the wire, their order, the 500 ms pauses and every check are the same either way.
    bool answerAtOnce = false;
    // Refuses (throws) a read reply the decoder would refuse, before the window is cleared
    // for it; empty means the image decoder's own check (check_eeprom).
    std::function<void(model::Form&)> checkEeprom;
    // After the device acknowledges a write, read the settings back with the next status
    // frame and compare them byte for byte with the image sent (see DeviceExchange).
    bool verifyWrites = false;
    // Status frames after the read-back request within which its reply must have begun, or
    // the check counts it as none; 0: no such count (a tool with a time limit of its own
    // waits for a slow device as long as that limit leaves).
    int verifyFrameLimit = 4;  // DeviceExchange::kVerifyFrameLimit
};

// Things the exchange has done, for a window or a tool that follows it.
enum class ExchangeEvent {
    StatusFrame,  // a status frame was shown in the CSD status grid
    ReadRequestSent,
    ReadOk,           // "L    OK": decoded into the settings
    ReadBadChecksum,  // "L    :- (": nothing decoded
    WriteHeaderSent,
    WriteSent,          // the checksum byte has gone out
    WriteAcknowledged,  // "S    OK"
    WriteRefused,       // "S    :- ("
    ClockRequestSent,
    ClockReply,  // the device's time has been shown
    OutputRequestSent,
    PollSent,
    TickError,        // the tick took its error path
    VerifyOk,         // the settings read back are the image written
    VerifyFailed,     // they differ, came with a wrong checksum, or never came
    DeviceImageRead,  // readDeviceImage(): the device's image came whole (not shown)
};

// How often each thing has happened since the exchange was made.
struct ExchangeCounters {
    int statusFrames = 0;
    int readRequests = 0;
    int readsOk = 0;
    int readsBadChecksum = 0;
    int readErrors = 0;  // a read reply that ended in the error path (cut short, undecodable)
    int writesStarted = 0;
    int writesSent = 0;
    int writeErrors = 0;  // a write that ended in the error path (the encoder refused)
    int acknowledgements = 0;
    int refusals = 0;
    int clockRequests = 0;
    int clockReplies = 0;
    int outputRequests = 0;
    int polls = 0;
    int tickErrors = 0;    // every error path, the above included
    int skippedTicks = 0;  // ticks that fell due while a tick was still running
    int verifiesOk = 0;
    int verifiesFailed = 0;
};

// The device's exchange: the periodic tick that answers every status frame of the device
// with exactly one message (the pending request, else a poll), recognises the device's
// replies in Buffer, and the click actions of the three exchange buttons.
//
// It owns Timer_period (2000 ms, running from construction: every tick runs the exchange
// tick) and Timer_time_out (the clock button's 40 s time-out). What the window shows of it
// goes through an ExchangeView (the window's presenter, which also binds the exchange
// buttons to the requests). The tick traps ZatError: the exchange is free again, the
// description is shown, Buffer is cleared.
//
// Without a window (a command-line tool): call a click action, then waitFor() the outcome.
class DeviceExchange {
  public:
    static constexpr int kPeriodMs = 2000;
    static constexpr int kClockTimeOutMs = 40000;

    DeviceExchange(model::Form& form, ExchangeView& view, link::SerialLink& link, EventPump& pump,
                   Dialogs& dialogs, ExchangeOptions options = {});
    ~DeviceExchange();
    DeviceExchange(const DeviceExchange&) = delete;
    DeviceExchange& operator=(const DeviceExchange&) = delete;

    // ---- Handlers ----------------------------------------------------------------------
    // The exchange tick; a tick that falls due while another is still running is skipped.
    void Timer_period_Timer();
    void Timer_time_out_Timer();
    // Requests (the exchange buttons' clicks): each leaves its request pending for the next
    // status frame. A read also starts by itself at the first status frame.
    void requestRead();
    void requestWrite();
    void requestClock();
    // The write itself: image, header, 16 blocks of 64 bytes with 500 ms pauses, checksum.
    // Returns when the checksum byte has gone out.
    void send_all_parameters();
    // Reads the device's settings without putting them into the window: the reply goes
    // out with the next status frame as for "Считать настройки", and a whole image ends in
    // DeviceImageRead with deviceImage(); a damaged one in ReadBadChecksum ("L    :- (").
    // A write that knows nothing of the device it would replace starts with this.
    void readDeviceImage();
    const QByteArray& deviceImage() const { return deviceImage_; }
    // Whether the port is open (a request can reach a device).
    bool portOpen() const;
    // Whether a write is under way in its pauses (only when answering at once).
    bool writing() const { return writeSteps_.valid(); }

    // ---- Checking a write ----------------------------------------------------------------
    // With verification on, the acknowledgement of a write leaves a read pending (as
    // "Считать настройки" does, but without clearing the window) and keeps the exchange
    // buttons disabled. The read reply is then not decoded but compared with the image sent:
    // the same bytes are decoded into the window (it then holds what the device holds) and
    // the check reads "S    OK"; other bytes leave the window as it is and read "S    :- (". A
    // read-back that has not started after ExchangeOptions::verifyFrameLimit status frames
    // counts as none.
    static constexpr int kVerifyFrameLimit = 4;
    void setVerifyWrites(bool on) { options_.verifyWrites = on; }
    bool verifyWrites() const { return options_.verifyWrites; }
    const WriteVerification& lastVerification() const { return verification_; }
    // The image the last write sent (empty before one).
    const QByteArray& lastSentImage() const { return sentImage_; }

    Timer& Timer_period() { return *timerPeriod_; }
    Timer& Timer_time_out() { return *timerTimeOut_; }

    // ---- Following the exchange --------------------------------------------------------
    void setOnEvent(std::function<void(ExchangeEvent)> f) { onEvent_ = std::move(f); }
    // Typed events for an observer (several may follow; each is removed before it goes).
    void addObserver(DeviceObserver* o);
    void removeObserver(DeviceObserver* o);
    // What the exchange is doing for whoever asked.
    ExchangeStep step() const { return step_; }
    const ExchangeCounters& counters() const { return counters_; }
    // The version text and state bytes of the last status frame shown.
    const QString& lastVersion() const { return lastVersion_; }
    const StatusFields& lastStatus() const { return lastStatus_; }
    // The device's date and time of the last clock reply ("13/12/31,23:59:59").
    const QString& lastClockText() const { return lastClockText_; }
    // Description of the last error the tick trapped.
    const QString& lastError() const { return lastError_; }

    enum class Awaited {
        Read,    // Done "L    OK"; Failed "L    :- ("; Error: the reply took the error path
        Write,   // Done acknowledgement; Failed refusal; Error: the write took the error path
        Status,  // Done: a status frame has been shown
        Clock,   // Done: a clock reply has been shown
        Verify,  // Done: the read-back is the image written; Failed: it is not, or none came
    };
    enum class WaitResult { Done, Failed, Error, TimedOut };
    // Pumps events (the tick keeps running) until the awaited outcome has happened after
    // `since` (by default: the call), or timeoutMs has passed (-1: no limit).
    WaitResult waitFor(Awaited what, int timeoutMs, ExchangeCounters since);
    WaitResult waitFor(Awaited what, int timeoutMs) { return waitFor(what, timeoutMs, counters()); }

  private:
    enum class Phase { Other, Read, Write };

    void tick();
    void endTick();
    // Answering at once: runs the tick soon, from the event loop.
    void requestTick();
    // The write's steps; with pauseInPlace each pause waits where it is (the window's way),
    // otherwise the steps stop there and timerBlockPause_ takes them up again.
    Resumable writeSteps(bool pauseInPlace);
    void startWrite();
    void resumeWrite();
    void errorPath(const ZatError& e);
    void emitEvent(ExchangeEvent e);
    template <typename F>
    void notify(F&& f) {
        for (DeviceObserver* o : std::vector<DeviceObserver*>(observers_)) f(*o);
    }
    void progressed(int percent) {
        notify([&](DeviceObserver& o) { o.progressed(step_, percent); });
    }
    // The line went away under the exchange: told once per loss.
    void reportLineLost(const QString& description);

    void capBuffer();
    void handleClockReply();
    void handleReadReply();
    // The image checked, the settings it replaces cleared, the image decoded.
    void applyAcceptedImage();
    // Complete status frames older than the newest are dropped unanswered.
    void dropOlderStatusFrames();
    bool handleWriteAnswer(const QString& marker, bool acknowledged);
    void handleStatusFrame();
    void answerStatusFrame();
    void sendPoll();
    void startVerification();
    bool verifyingRead() const;
    void finishVerification(WriteVerification::Outcome outcome);
    void checkReadBack();
    void countFrameForVerification();
    void abandonVerification();

    model::Form& form_;
    ExchangeView& view_;
    link::SerialLink& link_;
    EventPump& pump_;
    Dialogs& dialogs_;
    ExchangeOptions options_;
    std::unique_ptr<Timer> timerPeriod_;
    std::unique_ptr<Timer> timerTimeOut_;
    std::unique_ptr<Timer> timerSoon_;        // answering at once: the next tick
    std::unique_ptr<Timer> timerBlockPause_;  // answering at once: a pause of the write
    std::function<void(ExchangeEvent)> onEvent_;
    std::vector<DeviceObserver*> observers_;
    ExchangeStep step_ = ExchangeStep::Idle;
    bool lossReported_ = false;  // the current loss of the line has been told
    Resumable writeSteps_;       // a write waiting in one of its pauses

    bool inTick_ = false;
    bool tickWanted_ = false;  // bytes came while a tick was running
    Phase phase_ = Phase::Other;
    ExchangeCounters counters_;
    QString lastVersion_;
    StatusFields lastStatus_;
    QString lastClockText_;
    QString lastError_;
    // The device's clock reply stays shown while the next kClockFrames status frames come,
    // to be read; then the frames' own text (the version warning) comes back.
    static constexpr int kClockFrames = 2;
    int clockFramesLeft_ = 0;
    QByteArray sentImage_;
    bool imageOnly_ = false;  // the pending read is readDeviceImage()'s
    QByteArray deviceImage_;
    WriteVerification verification_;
    int framesSinceVerifyRequest_ = 0;
};

}  // namespace zat::exchange
