/*
 * Drives a simulated modem through a host line and checks the exact bytes it answers with: AT
 * commands with and without echo, data dials that link a simulated device, the "+++" escape and
 * its guard times, text-mode SMS and a call the far end drops. The fixture's line, device and
 * modem share one clock that moves only when a test calls pause or afterMs, so every delay is
 * checked to the millisecond. Tests whose cases need a fresh modem build their own line, device
 * and modem inside the loop.
 */
#include "sim_modem.h"

#include <gtest/gtest.h>

#include "cp1251.h"
#include "host_line.h"
#include "sim_device.h"

using namespace zat;
using namespace zat::sim;
using zat::test::hex;
using zat::test::HostLine;

namespace {

class SimModemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dev.setStatusIntervalMs(2000);
        // Must run before any send: from here the modem receives what send() writes, and its
        // output is what take() and afterMs() return.
        line.attachTo(modem);
    }

    // One character at a time, as the configurator's paced send writes.
    void paced(const QByteArray& text) {
        for (char c : text) line.send(QByteArray(1, c));
    }
    void pause(int ms) { line.clock.advance(ms); }

    // Types the dial at 200 ms per character and then gives the connect 5 s; the ASSERT ends the
    // helper if data mode was not reached, and take() empties the line so callers start clean.
    void dialAndConnect(const QByteArray& number = "+380671234567") {
        for (char c : "ATD" + number + "\r") {
            line.send(QByteArray(1, c));
            pause(200);
        }
        pause(5000);
        ASSERT_TRUE(modem.inDataMode());
        line.take();
    }

    // Declared first because members are built in declaration order: dev and modem take
    // line.clock, which must already exist.
    HostLine line;
    SimDevice dev{line.clock};
    SimModem modem{line.clock, {}, dev};
};

// Each case expects the echo (the command and its CR) and then the result between CR LF pairs, so
// AT and CR give back AT, CR, CR LF, OK, CR LF; lower case is accepted, an unknown command gives
// ERROR and ATO with no call gives NO CARRIER.
TEST_F(SimModemTest, AnswersCommandsWithEchoAndResultCodes) {
    struct Case {
        QByteArray command;
        QByteArray result;
    };
    const Case cases[] = {
        {"AT", "OK"},        {"ATZ", "OK"},         {"at", "OK"},
        {"AT+CMGF=1", "OK"}, {"AT+CHUP", "OK"},     {"ATH", "OK"},
        {"AT+XYZ", "ERROR"}, {"ATO", "NO CARRIER"}, {"AT+CSQ", "+CSQ: 21,0\r\n\r\nOK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.constData());
        paced(c.command + "\r");
        EXPECT_EQ(line.afterMs(100), c.command + "\r\r\n" + c.result + "\r\n");
    }
    // Lines that are not commands get no answer; LF and pieces are fine.
    line.send("hello\r");
    line.send("\nA");
    line.send("T\r\n");
    EXPECT_EQ(line.afterMs(100), QByteArray("hello\r\nAT\r\n\r\nOK\r\n"));

    paced("ATE0\r");
    line.afterMs(100);
    paced("AT\r");
    EXPECT_EQ(line.afterMs(100), QByteArray("\r\nOK\r\n"));
    // No call, so the device never spoke.
    EXPECT_EQ(dev.statusFramesSent(), 0);
}

TEST_F(SimModemTest, DataDialConnectsAndCarriesTheDeviceBothWays) {
    modem.setEcho(false);
    modem.setConnectDelayMs(3000);
    for (char c : QByteArray("ATD+380671234567\r")) {
        line.send(QByteArray(1, c));
        pause(200);
    }
    // The loop's last pause of 200 ms follows the CR, so after 2600 more it is 2800 ms: nothing
    // yet and no link; 200 more reach the 3000 ms connect delay and CONNECT 9600 appears.
    pause(2600);
    EXPECT_TRUE(line.take().isEmpty());
    EXPECT_FALSE(dev.linked());
    pause(200);
    EXPECT_EQ(line.take(), QByteArray("\r\nCONNECT 9600\r\n"));
    ASSERT_EQ(modem.calls().size(), 1u);
    EXPECT_EQ(modem.calls()[0].number, QByteArray("+380671234567"));
    EXPECT_TRUE(modem.calls()[0].connected);

    // The device speaks once the call is up, and hears the host.
    EXPECT_EQ(line.afterMs(2000).left(4), hex("4C490755"));
    // A host request reaches the device through the modem in data mode, and its 1069-byte reply is
    // on the line at once, with no clock advance.
    line.send(hex("010101090B0D"));
    const QByteArray reply = line.take();
    EXPECT_EQ(reply.size(), 1069);
    EXPECT_EQ(reply.left(4), hex("4C4F0802"));
    EXPECT_EQ(dev.readRequests(), 1);
}

// Each case builds its own line, device and modem, so a setup such as a wrong device number cannot
// carry into the next case.
TEST_F(SimModemTest, FailedDialsNeverLinkTheDevice) {
    struct Case {
        const char* name;
        std::function<void(SimModem&)> setup;
        QByteArray dial;
        QByteArray result;
    };
    const Case cases[] = {
        {"wrong number", [](SimModem& m) { m.setDeviceNumber("+380670000000"); },
         "ATD+380671234567", "NO CARRIER"},
        {"busy", [](SimModem& m) { m.setDialResult("BUSY"); }, "ATD+380671234567", "BUSY"},
        {"voice dial", [](SimModem&) {}, "ATD+380671234567;", "OK"},
        {"refused command", [](SimModem& m) { m.setAnswer("ATD", ModemAnswer::Error); },
         "ATD+380671234567", "ERROR"},
        {"dial aborted by a key", [](SimModem&) {}, "ATD+380671234567\rx", "NO CARRIER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostLine host;
        SimDevice d(host.clock);
        SimModem m(host.clock, {}, d);
        m.setEcho(false);
        host.attachTo(m);
        c.setup(m);
        // Every dial but the aborted one ends in CR; there the x follows the CR as a key pressed
        // while dialling. A trailing semicolon is a voice dial, answered OK without linking the
        // device.
        host.send(c.dial + (c.dial.endsWith('x') ? "" : "\r"));
        EXPECT_EQ(host.afterMs(10000), "\r\n" + c.result + "\r\n");
        EXPECT_FALSE(m.inCall());
        EXPECT_FALSE(d.linked());
        EXPECT_EQ(d.statusFramesSent(), 0);
    }
}

TEST_F(SimModemTest, HangUpWithTheGuardTimesEndsTheCall) {
    modem.setEcho(false);
    dialAndConnect();
    const qint64 start = line.clock.nowMs();
    // Silence, "+++", silence, ATH, AT+CHUP, AT: the configurator's hang-up.
    pause(2000);
    line.take();
    // The three plus signs arrive together after 2000 ms of silence; 999 ms later there is no OK
    // and data mode holds, and at 1000 ms the modem leaves data mode, keeps the call and says OK.
    paced("+++");
    pause(999);
    EXPECT_TRUE(line.take().indexOf("OK") < 0);
    EXPECT_TRUE(modem.inDataMode());
    pause(1);
    EXPECT_FALSE(modem.inDataMode());
    EXPECT_TRUE(modem.inCall());
    EXPECT_TRUE(line.take().endsWith("\r\nOK\r\n"));
    pause(1000);
    paced("ATH\r");
    pause(500);
    EXPECT_FALSE(modem.inCall());
    EXPECT_FALSE(dev.linked());
    paced("AT+CHUP\r");
    pause(1000);
    paced("AT\r");
    pause(1000);
    EXPECT_EQ(line.take(), QByteArray("\r\nOK\r\n\r\nOK\r\n\r\nOK\r\n"));

    EXPECT_EQ(modem.hangUps(), 1);
    // 2000 ms of silence, 1000 ms guard and 1000 ms more before ATH: the call ends when ATH
    // arrives, at start + 4000.
    EXPECT_EQ(modem.calls()[0].endMs, start + 4000);
    // Nothing of the escape reached the device, and the device is quiet now.
    EXPECT_TRUE(dev.garbage().isEmpty());
    const int frames = dev.statusFramesSent();
    EXPECT_TRUE(line.afterMs(10000).isEmpty());
    EXPECT_EQ(dev.statusFramesSent(), frames);
}

TEST_F(SimModemTest, PlusSignsWithoutGuardTimesAreData) {
    modem.setEcho(false);
    dev.setStatusIntervalMs(0);
    dialAndConnect();

    // Right after other data: not an escape.
    line.send(hex("010104080A0C"));
    paced("+++");
    pause(2000);
    paced("ATH\r");
    pause(1000);
    EXPECT_TRUE(modem.inDataMode());
    EXPECT_EQ(dev.polls(), 1);
    EXPECT_EQ(dev.garbage(), QByteArray("+++ATH\r"));

    // Silence before, but data within the guard time after: not an escape either.
    pause(2000);
    paced("+++");
    pause(500);
    line.send("Z");
    pause(2000);
    EXPECT_TRUE(modem.inDataMode());
    EXPECT_EQ(dev.garbage(), QByteArray("+++ATH\r+++Z"));
    EXPECT_TRUE(line.take().isEmpty());
}

TEST_F(SimModemTest, SendsTextModeSms) {
    paced("AT+CMGF=1\r");
    pause(2000);
    EXPECT_TRUE(line.take().contains("OK"));
    paced("AT+CMGS=\"+380671234567\",145\r");
    pause(2000);
    EXPECT_TRUE(line.take().endsWith("\r\n> "));
    const QByteArray text = cp1251::encode(QStringLiteral("Охрана 7q"));
    paced(text + "\x1A\r");
    // The paced text and Ctrl-Z take no time, so the +CMGS answer is due exactly 2000 ms after
    // them; at 1999 ms only the echo is there, without the Ctrl-Z itself.
    pause(1999);
    EXPECT_EQ(line.take(), text + "\r");  // the echo only, so far
    pause(1);
    EXPECT_EQ(line.take(), QByteArray("\r\n+CMGS: 1\r\n\r\nOK\r\n"));

    ASSERT_EQ(modem.sms().size(), 1u);
    const SmsRecord& sms = modem.sms()[0];
    EXPECT_EQ(sms.number, QByteArray("+380671234567"));
    EXPECT_EQ(sms.addressType, 145);
    EXPECT_EQ(cp1251::decode(sms.text), QStringLiteral("Охрана 7q"));

    // An empty text still goes out; a national number carries type 129.
    paced("AT+CMGS=\"0671234567\",129\r");
    pause(100);
    paced("\x1A\r");
    pause(3000);
    ASSERT_EQ(modem.sms().size(), 2u);
    EXPECT_EQ(modem.sms()[1].addressType, 129);
    EXPECT_TRUE(modem.sms()[1].text.isEmpty());
}

TEST_F(SimModemTest, SmsFailures) {
    struct Case {
        const char* name;
        std::function<void(SimModem&)> setup;
        bool textModeOk, promptShown, sentOk;
    };
    const Case cases[] = {
        {"no text mode", [](SimModem& m) { m.setAnswer("AT+CMGF", ModemAnswer::Error); }, false,
         false, false},
        {"no prompt", [](SimModem& m) { m.setAnswer("AT+CMGS", ModemAnswer::None); }, true, false,
         false},
        {"network refuses", [](SimModem& m) { m.setSmsSendAnswer(ModemAnswer::Error); }, true, true,
         false},
        {"dead modem", [](SimModem& m) { m.setSilent(true); }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostLine host;
        SimDevice d(host.clock);
        SimModem m(host.clock, {}, d);
        host.attachTo(m);
        c.setup(m);
        // Sends the bytes in one piece and returns what the modem wrote while the clock moved ms
        // milliseconds; the last step's 6000 ms outlasts the 2000 ms send delay.
        auto step = [&](const QByteArray& bytes, int ms) {
            host.send(bytes);
            return host.afterMs(ms);
        };
        // The configurator's three checks: "OK" after CMGF, "> " after CMGS, "OK" at the end.
        EXPECT_EQ(step("AT+CMGF=1\r", 2000).contains("\r\nOK\r\n"), c.textModeOk);
        EXPECT_EQ(step("AT+CMGS=\"+380671234567\",145\r", 2000).contains("> "), c.promptShown);
        EXPECT_EQ(step("Xenzwi6f\x1A\r", 6000).contains("\r\nOK\r\n"), c.sentOk);
    }
}

TEST_F(SimModemTest, FarEndDropsTheCall) {
    modem.setEcho(false);
    dialAndConnect();
    // NO CARRIER is on the line at once, and afterwards the modem is back in command mode,
    // answering AT.
    modem.dropCall();
    EXPECT_EQ(line.take(), QByteArray("\r\nNO CARRIER\r\n"));
    EXPECT_FALSE(dev.linked());
    paced("AT\r");
    EXPECT_EQ(line.afterMs(100), QByteArray("\r\nOK\r\n"));
}

}  // namespace
