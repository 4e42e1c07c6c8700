#pragma once

#include <QByteArray>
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
};

}  // namespace zat::loader
