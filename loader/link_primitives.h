#pragma once

#include <QByteArray>
#include <coroutine>
#include <functional>
#include <memory>

#include "event_pump.h"
#include "serial_port.h"

namespace zat::loader {

// Thrown out of any wait once the program is ending, so that every handler waiting on
// the stack unwinds; each click handler catches it and returns quietly.
struct ProgramEnding {};

// The waits the loader is built from: paced send, one write of a whole block, the timed
// pause on the one pause timer, and waiting for an answer. Every wait blocks in the event
// loop (receive events, ticks and clicks run meanwhile) and never spins.
class LinkPrimitives {
  public:
    LinkPrimitives(SerialPort& port, EventPump& pump);
    LinkPrimitives(const LinkPrimitives&) = delete;
    LinkPrimitives& operator=(const LinkPrimitives&) = delete;

    SerialPort& port() { return port_; }
    EventPump& pump() { return pump_; }

    // Delivers the events that are due now.
    void pumpEvents();
    // Delivers events until pred() holds or, with timeoutMs >= 0, that long has passed.
    // Returns pred().
    bool waitFor(const std::function<bool()>& pred, int timeoutMs = -1);
    // Each byte written alone once the output queue has run empty.
    void pacedSend(const QByteArray& bytes);
    // The whole of bytes in one write once the output queue has run empty; false when
    // the queue did not empty within timeoutMs.
    bool writeWhole(const QByteArray& bytes, int timeoutMs = -1);
    // A wait of ms milliseconds on Timer_pause. A pause started while another is pending
    // restarts the one timer, and both end with its tick.
    void pause(int ms);

    // ---- Waiting for the device without waiting in place ---------------------------------
    // How waitForAnswer waits: in place, as waitFor (the window, and one transfer alone), or
    // by stopping the transfer that awaits it; the loop that runs several transfers then
    // sees it parked and resumes it once the answer is there or its time is up.
    void setWaitInPlace(bool inPlace) { waitInPlace_ = inPlace; }
    struct AnswerWait {
        LinkPrimitives& link;
        std::function<bool()> pred;
        int timeoutMs;
        bool ok = false;

        bool await_ready();
        void await_suspend(std::coroutine_handle<> h);
        bool await_resume();
    };
    // `co_await waitForAnswer(pred, ms)`: true when pred() holds, false when ms passed first.
    AnswerWait waitForAnswer(std::function<bool()> pred, int timeoutMs = -1) {
        return {*this, std::move(pred), timeoutMs};
    }
    bool parked() const { return bool(parked_.handle); }
    // Whether the parked wait may go on: its answer is there or its time is up.
    bool parkedReady() const;
    // When the parked wait's time is up (-1: never).
    qint64 parkedDeadline() const { return parked_.deadline; }
    // Takes the parked transfer up again.
    void resumeParked();

    // The program is ending: every wait now and later throws ProgramEnding.
    void endProgram() { ending_ = true; }
    bool ending() const { return ending_; }

  private:
    void onPauseTick();

    SerialPort& port_;
    EventPump& pump_;
    std::unique_ptr<Timer> pauseTimer_;  // Timer_pause
    bool pauseEnd_ = false;              // pause_end
    bool ending_ = false;
    bool waitInPlace_ = true;
    struct Parked {
        std::coroutine_handle<> handle;
        std::function<bool()> pred;
        qint64 deadline = -1;
        bool* ok = nullptr;
    };
    Parked parked_;
};

}  // namespace zat::loader
