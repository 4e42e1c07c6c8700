// Whatever arrives on the line, the simulated peers keep running and recover.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "host_line.h"
#include "sim_device.h"
#include "sim_loader.h"
#include "sim_modem.h"

using namespace zat;
using namespace zat::sim;
using zat::test::hex;
using zat::test::HostLine;

namespace {

// Random bytes in random pieces, with the headers and commands mixed in so that the
// parsers enter every state, not only the idle one.
int feedNoise(HostLine& line, quint32 seed, int total) {
    QRandomGenerator rng(seed);
    const QByteArray seeds[] = {hex("0101020A0C0E"),
                                hex("0101030 80B0C"),
                                hex("010101010208"),
                                hex("010101090B0D"),
                                "AT+CMGF=1\r",
                                "AT+CMGS=\"1\"\r",
                                "+++",
                                "u",
                                "\r"};
    int sent = 0;
    while (sent < total) {
        QByteArray piece;
        if (rng.bounded(8) == 0) {
            piece = seeds[rng.bounded(int(std::size(seeds)))];
        } else {
            piece.resize(1 + rng.bounded(300));
            for (auto& c : piece) c = char(rng.bounded(256));
        }
        line.send(piece);
        sent += int(piece.size());
        line.clock.advance(rng.bounded(50));
    }
    return sent;
}

TEST(SimRobustness, DeviceSurvivesNoiseAndAnswersAfterwards) {
    for (quint32 seed : {1u, 2u, 3u}) {
        HostLine line;
        SimDevice dev(line.clock);
        dev.setStatusIntervalMs(300);
        line.attachTo(dev);
        feedNoise(line, seed, 200000);
        // Any request left half-way runs out; then the device is back in step.
        line.clock.advance(6000);
        line.take();
        dev.setStatusIntervalMs(0);
        line.send(hex("010101090B0D"));
        EXPECT_EQ(line.take().size(), 1069) << seed;
    }
}

TEST(SimRobustness, ModemAndLoaderSurviveNoise) {
    for (quint32 seed : {4u, 5u}) {
        HostLine line;
        SimLoader loader(line.clock, {});
        SimModem modem(line.clock, {}, loader);
        modem.setConnectDelayMs(10);
        line.attachTo(modem);
        feedNoise(line, seed, 100000);
        line.clock.advance(5000);
        line.take();
        // Out of any SMS text, then a plain command is answered.
        line.send("\x1B\rAT\r");
        EXPECT_TRUE(line.afterMs(100).endsWith("\r\nOK\r\n")) << seed;

        HostLine direct;
        SimLoader bare(direct.clock, {});
        direct.attachTo(bare);
        const int sent = feedNoise(direct, seed, 100000);
        direct.clock.advance(5000);
        EXPECT_EQ(bare.received().size(), sent);
    }
}

}  // namespace
