#pragma once

#include <QByteArray>
#include <vector>

#include "fake_serial_port.h"
#include "sim_clock.h"
#include "sim_peer.h"

namespace zat::test {

// The host's end of the line in these tests: the fake port on the simulated clock, with a
// simulated peer attached behind it.
struct HostLine {
    struct Arrival {
        qint64 timeMs;
        QByteArray bytes;
    };

    SimClock clock;
    FakeSerialPort port{clock};
    std::vector<Arrival> arrivals;

    void attachTo(sim::SimPeer& peer) {
        sim::attach(
            peer, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
            [this](const QByteArray& b) {
                arrivals.push_back({clock.nowMs(), b});
                port.feed(b);
            });
    }
    // The host writes, as the programs do through their port.
    void send(const QByteArray& bytes) { port.write(bytes); }
    // Everything that reached the host and was not taken yet.
    QByteArray take() {
        clock.pumpEvents();
        return port.readAll();
    }
    QByteArray afterMs(qint64 ms) {
        clock.advance(ms);
        return take();
    }
};

inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

}  // namespace zat::test
