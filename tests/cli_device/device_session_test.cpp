/*
 * Tests DeviceSession, the link behind the device commands, against a fake serial port and a
 * simulated device or modem, all on one simulated clock so every wait passes in virtual time. Rig
 * builds these pieces and wires the port to either the device or a modem placed in front of it.
 * The session is opened first, then status, read, write, dial, sendSms or setClock run.
 * Parameterised suites feed in the failure modes of the device, the modem and the line, including
 * a lost line and an interrupt. Each failure must end with a single-line message and within the
 * time limit shared by the whole run.
 */
#include "device_session.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <memory>

#include "case_name.h"
#include "cli_command.h"
#include "device_commands.h"
#include "fake_serial_port.h"
#include "form.h"
#include "modem_text.h"
#include "sim_clock.h"
#include "sim_device.h"
#include "sim_modem.h"

// The device commands' session on the simulated clock, a fake port and the simulated
// device or modem: the ways an exchange can end, in virtual time.

namespace zat::cli {
namespace {

using test::FakeSerialPort;
using test::SimClock;

// The session's time limit in virtual milliseconds. Several tests allow it plus 100 ms as the
// latest end.
constexpr int kTimeoutMs = 30000;

// Members are built in the order they are declared: the clock first, then the port and the device,
// which use the clock, and the session last, which uses both port and clock.
struct Rig {
    explicit Rig(bool withModem = false) {
        if (withModem) {
            // The modem is given the device, and the port is attached to the modem instead, so
            // bytes pass through the modem before they reach the device.
            modem = std::make_unique<sim::SimModem>(clock, sim::ByteSink{}, device);
            connect(*modem);
        } else {
            connect(device);
        }
    }
    // Clearing the port's transmit callback runs before any member is destroyed, so the port holds
    // no sink set by attach while the modem and device go away.
    ~Rig() { port.setOnTransmit({}); }

    void connect(sim::SimPeer& peer) {
        // attach hands the peer's sink to the first lambda, which makes it the port's transmit
        // target. The second lambda feeds the peer's bytes into the port for the session to read.
        sim::attach(
            peer, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
            [this](const QByteArray& b) { port.feed(b); });
    }

    // Only the port name and the CSD flag are set. The other fields keep their defaults, so open
    // picks the cable or modem settings checked in the tests below.
    LinkSettings link(bool csd = false) const {
        LinkSettings s;
        s.portName = QStringLiteral("COM1");
        s.csd = csd;
        return s;
    }

    // What the command would say on failure ("" when it succeeded).
    template <typename F>
    QString failureOf(F&& f) {
        // Only CommandError is turned into a message. Any other exception escapes and fails the
        // test.
        try {
            f();
        } catch (const CommandError& e) {
            return e.message();
        }
        return {};
    }

    SimClock clock;
    FakeSerialPort port{clock};
    sim::SimDevice device{clock};
    std::unique_ptr<sim::SimModem> modem;
    DeviceSession session{port, clock, kTimeoutMs};
};

TEST(DeviceSessionTest, OpensTheCableWithTheCableRowAndOverridesFromTheCommandLine) {
    Rig plain;
    plain.session.open(plain.link());
    // Defaults for the cable: 115200 baud, no parity, 8 data bits, 1 stop bit, handshaking 0.
    EXPECT_EQ(plain.port.settings(), QStringLiteral("115200,n,8,1"));
    EXPECT_EQ(plain.port.handshaking(), 0);

    Rig given;
    LinkSettings s = given.link();
    // Port number, line settings and flow control given on the command line each replace the
    // defaults.
    s.portNumber = 7;
    s.settings = QStringLiteral("57600,e,7,2");
    s.flow = 3;
    given.session.open(s);
    EXPECT_EQ(given.port.portNumber(), 7);
    EXPECT_EQ(given.port.settings(), QStringLiteral("57600,e,7,2"));
    EXPECT_EQ(given.port.handshaking(), 3);
}

TEST(DeviceSessionTest, StatusGivesTheFieldsOfTheFrameAsValues) {
    Rig rig;
    sim::DeviceStatus st;
    st.version = "2h5.3";
    // 0x81 has bits 0 and 7 set, which gives input1 and input8 in alarm. Likewise 0x05 for outputs
    // sets bits 0 and 2, which gives output1 and output3 on.
    st.inputsAlarm = 0x81;
    st.temperature = sim::DeviceStatus::temperatureByte(-5);
    st.outputs = 0x05;
    st.guard = true;
    // Tenths become decimals: 123 is reported as supply=12.3, and 7 as analog=0.7.
    st.supplyTenths = 123;
    st.analogTenths = 7;
    rig.device.setStatus(st);
    rig.session.open(rig.link());
    const exchange::DeviceStatus r = rig.session.status();
    EXPECT_EQ(r.firmwareVersion, QStringLiteral("2h5.3"));
    EXPECT_EQ(statusText(r),
              QStringLiteral("version=2h5.3\n"
                             "input1=alarm\ninput2=normal\ninput3=normal\ninput4=normal\n"
                             "input5=normal\ninput6=normal\ninput7=normal\ninput8=alarm\n"
                             "output1=on\noutput2=off\noutput3=on\n"
                             "guard=on\ntemperature=-5\nsupply=12.3\nanalog=0.7\n"));
    const QJsonObject o =
        QJsonDocument::fromJson(
            statusJson(r, QDateTime(QDate(2031, 12, 13), QTime(8, 9, 10)), QStringLiteral("COM1"))
                .toUtf8())
            .object();
    EXPECT_EQ(o.value("version").toString(), QStringLiteral("2h5.3"));
    EXPECT_EQ(o.value("port").toString(), QStringLiteral("COM1"));
    EXPECT_TRUE(o.value("input1").isBool() && o.value("input1").toBool());
    EXPECT_TRUE(o.value("input2").isBool() && !o.value("input2").toBool());
    EXPECT_TRUE(o.value("output3").toBool());
    EXPECT_FALSE(o.value("output2").toBool());
    EXPECT_TRUE(o.value("guard").isBool() && o.value("guard").toBool());
    EXPECT_EQ(o.value("temperature").toInt(999), -5);
    EXPECT_DOUBLE_EQ(o.value("supply").toDouble(), 12.3);
    EXPECT_DOUBLE_EQ(o.value("analog").toDouble(), 0.7);
    const QDateTime time = QDateTime::fromString(o.value("time").toString(), Qt::ISODateWithMs);
    EXPECT_EQ(time, QDateTime(QDate(2031, 12, 13), QTime(8, 9, 10)))
        << o.value("time").toString().toStdString();
    // The 15 fields are 8 inputs, 3 outputs, guard, temperature, supply and analog.
    EXPECT_EQ(o.size(), 18);  // time, port, version and the 15 fields

    // No sensor value: null, not an empty text.
    st.temperature = 128;
    rig.device.setStatus(st);
    const exchange::DeviceStatus none = rig.session.status();
    EXPECT_FALSE(none.temperature.has_value());
    EXPECT_TRUE(statusText(none).contains(QStringLiteral("\ntemperature=\n")));
    EXPECT_TRUE(
        QJsonDocument::fromJson(statusJson(none, QDateTime::currentDateTime(), "COM1").toUtf8())
            .object()
            .value("temperature")
            .isNull());
}

TEST(DeviceSessionTest, ReadTakesTheDevicesImageIntoTheSettings) {
    Rig rig;
    rig.session.open(rig.link());
    // One read request reaches the device, and the image it returns fills the session's form.
    rig.session.read();
    EXPECT_EQ(rig.device.readRequests(), 1);
    const model::Form& f = rig.session.form();
    EXPECT_EQ(f.Label_ok.caption(), QStringLiteral("L    OK"));
    // The built-in device image names its owners; the factory configuration does not.
    EXPECT_FALSE(f.phone[1].text().isEmpty());
}

// One way an exchange can end: how the device is set up, the command to run, and the text the
// failure message must contain.
struct EndCase {
    const char* what;
    std::function<void(sim::SimDevice&)> device;
    std::function<void(DeviceSession&)> run;
    const char* failure;  // what the message must say
};

class ExchangeEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(ExchangeEnds, WithOneClearLineWithinTheLimit) {
    const EndCase& c = GetParam();
    Rig rig;
    c.device(rig.device);
    rig.session.open(rig.link());
    const qint64 start = rig.clock.nowMs();
    const QString failure = rig.failureOf([&] { c.run(rig.session); });
    EXPECT_TRUE(failure.contains(QString::fromUtf8(c.failure))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(u'\n'));
    // Virtual time from just after open to the end must stay within the limit plus 100 ms.
    EXPECT_LE(rig.clock.nowMs() - start, kTimeoutMs + 100);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeEnds,
    ::testing::Values(
        EndCase{"silent device", [](sim::SimDevice& d) { d.setSilent(true); },
                [](DeviceSession& s) { s.status(); },
                "no answer from the device within 30 s: no status frame came on COM1"},
        EndCase{"refused write",
                [](sim::SimDevice& d) { d.setWriteAnswer(sim::WriteAnswer::Refuse); },
                [](DeviceSession& s) { s.write(); }, "the device refused the settings"},
        EndCase{"write never acknowledged",
                [](sim::SimDevice& d) { d.setWriteAnswer(sim::WriteAnswer::None); },
                [](DeviceSession& s) { s.write(); },
                "the device did not acknowledge the settings within 30 s"},
        EndCase{"read with a wrong checksum",
                [](sim::SimDevice& d) { d.setReadReplyMode(sim::ReadReplyMode::BadChecksum); },
                [](DeviceSession& s) { s.read(); }, "wrong checksum: nothing was read"},
        EndCase{"read reply cut short",
                [](sim::SimDevice& d) { d.setReadReplyMode(sim::ReadReplyMode::Truncated); },
                [](DeviceSession& s) { s.read(); },
                "the device did not send its settings within 30 s"},
        EndCase{"clock request not answered",
                [](sim::SimDevice& d) { d.setClockReplyOnRequest(false); },
                [](DeviceSession& s) { s.setClock(); },
                "the device did not answer the clock request within 30 s"}),
    [](const auto& info) { return test::caseName(info.param.what); });

TEST(DeviceSessionTest, AModemThatTakesNoBytesEndsTheOpeningAtItsLimit) {
    // Hardware flow control with the modem switched off: the output queue never empties.
    Rig rig(true);
    // The port stops taking bytes before open, so the modem initialisation can never be sent.
    rig.port.setStalled(true);
    const QString failure = rig.failureOf([&] { rig.session.open(rig.link(true)); });
    EXPECT_TRUE(failure.contains(QStringLiteral("did not take the initialisation commands")))
        << failure.toStdString();
    // The opening gives up exactly at the modem step limit, not at the whole run's 30 s.
    EXPECT_EQ(rig.clock.nowMs(), DeviceSession::kModemStepLimitMs);
}

TEST(DeviceSessionTest, DialsThroughTheModemAndHangsUp) {
    Rig rig(true);
    rig.session.open(rig.link(true));
    // A CSD link opens at 9600,n,8,1 with handshaking 2, whatever the cable defaults are.
    EXPECT_EQ(rig.port.settings(), QStringLiteral("9600,n,8,1"));
    EXPECT_EQ(rig.port.handshaking(), 2);
    rig.session.dial(QStringLiteral("+380671234567"));
    // The status frame crosses the dialled call, so this version comes from the simulated device
    // behind the modem.
    EXPECT_EQ(rig.session.status().firmwareVersion, QStringLiteral("2i0.1"));
    rig.session.hangUp();
    ASSERT_EQ(rig.modem->calls().size(), 1u);
    EXPECT_EQ(rig.modem->calls()[0].number, QByteArray("+380671234567"));
    EXPECT_FALSE(rig.modem->inCall());
}

struct ModemCodeCase {
    const char* code;
    std::function<void(sim::SimModem&)> modem;
};

class ModemCodes : public ::testing::TestWithParam<ModemCodeCase> {};

// A call that does not come up ends the command within a second of the modem's code,
// naming it; the modem is in command mode already, so nothing is sent to hang up.
TEST_P(ModemCodes, EndTheCommandAtOnceNamingTheCode) {
    const ModemCodeCase& c = GetParam();
    Rig rig(true);
    c.modem(*rig.modem);
    rig.session.open(rig.link(true));
    const QString failure = rig.failureOf([&] {
        rig.session.dial(QStringLiteral("5"));
        rig.session.status();
    });
    EXPECT_TRUE(failure.contains(
        QStringLiteral("the modem answered %1 to the dial").arg(QLatin1String(c.code))))
        << failure.toStdString();
    // Collects the times at which the modem sent this code. It must have been sent once, and the
    // command must end within 1000 ms of it.
    QList<qint64> codeTimes;
    for (const sim::LogEntry& e : rig.modem->log().entries())
        if (!e.fromHost && e.what == QLatin1String(c.code)) codeTimes << e.timeMs;
    ASSERT_EQ(codeTimes.size(), 1);
    EXPECT_LE(rig.clock.nowMs() - codeTimes[0], 1000);
    EXPECT_FALSE(rig.session.callMayBeUp());
    // Clearing the written bytes first means the check below sees only what hangUp sends.
    rig.port.clearWritten();
    rig.session.hangUp();
    EXPECT_TRUE(rig.port.writtenBytes().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModemCodes,
    ::testing::Values(
        ModemCodeCase{"BUSY", [](sim::SimModem& m) { m.setDialResult("BUSY"); }},
        ModemCodeCase{"NO CARRIER", [](sim::SimModem& m) { m.setDialResult("NO CARRIER"); }},
        ModemCodeCase{"NO ANSWER", [](sim::SimModem& m) { m.setDialResult("NO ANSWER"); }},
        // Faster than the dial's own pause: the code comes while it still waits.
        ModemCodeCase{"NO DIALTONE",
                      [](sim::SimModem& m) {
                          m.setDialResult("NO DIALTONE");
                          // A connect delay of 500 ms makes the code arrive while the session is
                          // still in its pause after dialling.
                          m.setConnectDelayMs(500);
                      }},
        ModemCodeCase{"ERROR",
                      [](sim::SimModem& m) { m.setAnswer("ATD", sim::ModemAnswer::Error); }}),
    [](const auto& info) { return test::caseName(info.param.code); });

TEST(DeviceSessionTest, AModemThatRefusesItsInitialisationEndsTheOpeningAtOnce) {
    Rig rig(true);
    // The modem answers ATZ with ERROR, so the opening fails at that step.
    rig.modem->setAnswer("ATZ", sim::ModemAnswer::Error);
    const QString failure = rig.failureOf([&] { rig.session.open(rig.link(true)); });
    EXPECT_TRUE(failure.contains(QStringLiteral("the modem answered ERROR to the command")))
        << failure.toStdString();
    // Three "AT" with their seconds, then "ATZ" and its answer: not the second after it.
    EXPECT_LT(rig.clock.nowMs(), 3000 + 500);
}

struct SmsCase {
    const char* what;
    std::function<void(sim::SimModem&)> modem;
    QStringList failures;
};

class SmsThroughTheModem : public ::testing::TestWithParam<SmsCase> {};

TEST_P(SmsThroughTheModem, ReportsEveryStepTheModemFailed) {
    const SmsCase& c = GetParam();
    Rig rig(true);
    rig.session.open(rig.link(true));
    // The modem is set up after open, so the failure hits the SMS steps and not the
    // initialisation.
    c.modem(*rig.modem);
    // sendSms returns the failed steps as a list, empty when every step succeeded. A step that
    // depends on an earlier one also fails and is listed too.
    EXPECT_EQ(rig.session.sendSms(QStringLiteral("+380671234567"), QStringLiteral("Xenzwi6f")),
              c.failures);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmsThroughTheModem,
    ::testing::Values(SmsCase{"working modem", [](sim::SimModem&) {}, {}},
                      SmsCase{
                          "no text mode",
                          [](sim::SimModem& m) { m.setAnswer("AT+CMGF", sim::ModemAnswer::Error); },
                          // Without text mode the send command and the text fail too.
                          {link::modem_text::kNoTextMode, link::modem_text::kNoSmsPrompt,
                           link::modem_text::kNoSmsSentOk}},
                      SmsCase{"no confirmation",
                              [](sim::SimModem& m) { m.setSmsSendAnswer(sim::ModemAnswer::Error); },
                              {link::modem_text::kNoSmsSentOk}},
                      SmsCase{"silent modem",
                              [](sim::SimModem& m) { m.setSilent(true); },
                              {link::modem_text::kNoTextMode, link::modem_text::kNoSmsPrompt,
                               link::modem_text::kNoSmsSentOk}}),
    [](const auto& info) { return test::caseName(info.param.what); });

TEST(DeviceSessionTest, TheSmsReachesTheModemAsTyped) {
    Rig rig(true);
    rig.session.open(rig.link(true));
    EXPECT_TRUE(
        rig.session.sendSms(QStringLiteral("0671234567"), QStringLiteral("Привет")).isEmpty());
    ASSERT_EQ(rig.modem->sms().size(), 1u);
    EXPECT_EQ(rig.modem->sms()[0].number, QByteArray("0671234567"));
    EXPECT_EQ(rig.modem->sms()[0].addressType, 129);
    // Six letters arrive as six bytes, so the modem gets the text one byte per character and not
    // as UTF-8.
    EXPECT_EQ(rig.modem->sms()[0].text, QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"));
}

struct LossCase {
    const char* what;
    std::function<void(sim::SimDevice&)> device;
    qint64 lossAtMs;
    std::function<void(DeviceSession&)> run;
    const char* failure;
};

class LineLost : public ::testing::TestWithParam<LossCase> {};

TEST_P(LineLost, EndsTheCommandAtOnceNamingThePort) {
    const LossCase& c = GetParam();
    Rig rig;
    c.device(rig.device);
    rig.session.open(rig.link());
    // The port closes at lossAtMs of virtual time while the command is under way.
    rig.port.loseLineLater(c.lossAtMs);
    const QString failure = rig.failureOf([&] { c.run(rig.session); });
    EXPECT_TRUE(failure.contains(QString::fromUtf8(c.failure))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(u'\n'));
    // Not a moment of waiting after the loss, whatever the time limit.
    EXPECT_LE(rig.clock.nowMs() - c.lossAtMs, 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineLost,
    ::testing::Values(
        LossCase{"mid-read", [](sim::SimDevice& d) { d.setPacing(32, 100); }, 4000,
                 [](DeviceSession& s) { s.read(); },
                 "lost the line on COM1 while reading the settings (the port closed under us: "
                 "device, adapter or cable gone); nothing was read"},
        LossCase{"mid-write", [](sim::SimDevice&) {}, 5000, [](DeviceSession& s) { s.write(); },
                 "lost the line on COM1 while writing the settings"},
        LossCase{"waiting for a frame", [](sim::SimDevice& d) { d.setSilent(true); }, 3000,
                 [](DeviceSession& s) { s.status(); },
                 "lost the line on COM1 while waiting for a status frame"}),
    [](const auto& info) { return test::caseName(info.param.what); });

TEST(DeviceSessionTest, ADialCutShortByItsLimitEndsItsLineBeforeTheHangUp) {
    Rig rig(true);
    rig.session.open(rig.link(true));
    rig.port.clearWritten();
    // The modem stops taking bytes in the middle of the dial line, then takes them again.
    rig.port.setStalled(true);
    const QString failure = rig.failureOf([&] { rig.session.dial(QStringLiteral("+38067")); });
    EXPECT_TRUE(failure.contains(QStringLiteral("did not take the dial command")))
        << failure.toStdString();
    rig.port.setStalled(false);
    rig.session.hangUp();
    const QByteArray sent = rig.port.writtenBytes();
    // Only "A" of the dial line got out. It is ended with a carriage return before the "+++"
    // escape, so the modem does not read the escape as part of the dial command.
    EXPECT_TRUE(sent.startsWith("A\r+++")) << sent.toStdString();
    EXPECT_FALSE(rig.modem->inCall());
}

TEST(DeviceSessionTest, TextTheModemWouldTakeAsCommandsIsRefusedBeforeAnythingIsSent) {
    Rig rig(true);
    rig.session.open(rig.link(true));
    rig.port.clearWritten();
    // A quote with CR, a ';' and a Ctrl-Z (\x1a) could each start or chain another AT command, so
    // each number or text must be refused.
    for (const auto& [number, text] :
         std::initializer_list<std::pair<QString, QString>>{{"+38067\"\rATD0", "Xenzwi6f"},
                                                            {"+38067;+CFUN=0", "Xenzwi6f"},
                                                            {"+380671234567",
                                                             "ARM\x1a"
                                                             "ATD0"}}) {
        EXPECT_FALSE(rig.failureOf([&] { rig.session.sendSms(number, text); }).isEmpty());
    }
    EXPECT_FALSE(rig.failureOf([&] { rig.session.dial(QStringLiteral("+38067;")); }).isEmpty());
    // Nothing at all reaches the port: each refusal happens before a single byte is written.
    EXPECT_TRUE(rig.port.writtenBytes().isEmpty()) << rig.port.writtenBytes().toStdString();
    EXPECT_TRUE(rig.modem->sms().empty());
    EXPECT_TRUE(rig.modem->calls().empty());
}

// The time limit is the whole run's: a read before a write leaves the write what it did
// not use, so a device that never acknowledges ends the run at the limit from its start.
TEST(DeviceSessionTest, TheTimeLimitCoversEveryExchangeOfTheRun) {
    Rig rig;
    rig.device.setWriteAnswer(sim::WriteAnswer::None);
    rig.session.open(rig.link());
    const qint64 start = rig.clock.nowMs();
    rig.session.read();
    // The read takes more than a second, and that time counts against the write that follows.
    ASSERT_GT(rig.clock.nowMs() - start, 1000);
    const QString failure = rig.failureOf([&] { rig.session.write(); });
    EXPECT_TRUE(failure.contains(QStringLiteral("did not acknowledge"))) << failure.toStdString();
    EXPECT_LE(rig.clock.nowMs() - start, kTimeoutMs + 100);
}

// A device that sends its frames quickly but takes its time over the read-back is waited
// for as long as the limit leaves, not a fixed number of frames.
TEST(DeviceSessionTest, ASlowReadBackIsWaitedForWithinTheLimit) {
    Rig rig;
    // Status frames come every 200 ms but the answer takes 2500 ms. write(true) with read-back
    // must keep waiting for it within the limit.
    rig.device.setStatusIntervalMs(200);
    rig.device.setAnswerDelayMs(2500);
    rig.session.open(rig.link());
    const QString failure = rig.failureOf([&] { rig.session.write(true); });
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    // After the read-back the session holds the 1024-byte image the device sent.
    EXPECT_EQ(rig.session.readBackImage().size(), 1024);
}

struct InterruptCase {
    const char* what;
    qint64 atMs;  // after the job began
    std::function<void(DeviceSession&)> run;
    const char* state;
};

class Interrupted : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(Interrupted, EndsTheJobAtOnceSayingWhatTheDeviceMayHold) {
    const InterruptCase& c = GetParam();
    Rig rig;
    rig.session.open(rig.link());
    // The timer is made on the simulated clock, so the SIGTERM reaches the session at exactly atMs
    // of virtual time into the job.
    const std::unique_ptr<Timer> sigTimer = rig.clock.createTimer();
    sigTimer->setOnTick([&] {
        sigTimer->setInterval(0);
        rig.session.interrupt(SIGTERM);
    });
    sigTimer->setInterval(int(c.atMs));
    const qint64 start = rig.clock.nowMs();
    try {
        c.run(rig.session);
        ADD_FAILURE() << "not interrupted";
    } catch (const InterruptedError& e) {
        EXPECT_EQ(e.signal(), SIGTERM);
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.state))) << e.message().toStdString();
    }
    // The job must end within 10 ms of the interrupt, and the message must say what the device may
    // now hold.
    EXPECT_LE(rig.clock.nowMs() - start, c.atMs + 10);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Interrupted,
    ::testing::Values(
        InterruptCase{"mid-write", 4000, [](DeviceSession& s) { s.write(); },
                      "interrupted (SIGTERM) during the write: the device may hold part of the "
                      "new settings; write the file again"},
        InterruptCase{"before the write", 500, [](DeviceSession& s) { s.write(); },
                      "before the write: nothing was sent to the device"},
        InterruptCase{"mid-read", 500, [](DeviceSession& s) { s.read(); },
                      "while reading the settings: nothing was changed in the device"}),
    [](const auto& info) { return test::caseName(info.param.what); });

}  // namespace
}  // namespace zat::cli
