// Several ports in one event loop: each port's work runs as a task that awaits its
// device, and the waits of one port never hold up another.
#include "port_task.h"

#include <gtest/gtest.h>

#include <memory>

#include "cli_command.h"
#include "fake_serial_port.h"
#include "form.h"
#include "sim_clock.h"
#include "sim_device.h"

namespace zat::cli {
namespace {

using test::FakeSerialPort;
using test::SimClock;

constexpr int kTimeoutMs = 30000;

// One device on its own line, on the clock all ports share.
struct Line {
    explicit Line(SimClock& clock, int n)
        : port(clock), device(clock), session(port, clock, kTimeoutMs) {
        sim::attach(
            device, [this](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
            [this](const QByteArray& b) { port.feed(b); });
        device.setStatusIntervalMs(2000);
        LinkSettings s;
        s.portName = QStringLiteral("COM%1").arg(n);
        session.open(s);
    }
    ~Line() { port.setOnTransmit({}); }

    FakeSerialPort port;
    sim::SimDevice device;
    DeviceSession session;
};

PortTask writeTask(DeviceSession& s) {
    s.form().Text_short1.setText(QStringLiteral("Hall"));
    co_await s.job(DeviceSession::Job::Write);
    co_await s.job(DeviceSession::Job::Read);  // a second job on the same port
    co_return s.form().Text_short1.text();
}

TEST(PortTasks, WritesToFourDevicesTakeAsLongAsOne) {
    SimClock clock;
    std::vector<std::unique_ptr<Line>> lines;
    for (int n = 1; n <= 4; ++n) lines.push_back(std::make_unique<Line>(clock, n));
    lines[2]->device.setWriteAnswer(sim::WriteAnswer::Refuse);

    std::vector<PortTask> tasks;
    std::vector<DeviceSession*> sessions;
    for (auto& l : lines) {
        tasks.push_back(writeTask(l->session));
        sessions.push_back(&l->session);
    }
    std::vector<PortTask*> taskPointers;
    for (auto& t : tasks) taskPointers.push_back(&t);
    const qint64 start = clock.nowMs();
    runTasks(clock, sessions, taskPointers);

    for (int i : {0, 1, 3}) {
        EXPECT_EQ(tasks[std::size_t(i)].result(), QStringLiteral("Hall")) << i;
        EXPECT_EQ(lines[std::size_t(i)]->device.writes().size(), 1u) << i;
    }
    try {
        tasks[2].result();
        ADD_FAILURE() << "the refused write counts as done";
    } catch (const CommandError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("refused"))) << e.message().toStdString();
    }
    // First frame (up to 2 s), the write's 8 s, then a read at the next frame: once, not
    // four times over.
    EXPECT_LT(clock.nowMs() - start, 2000 + 8300 + 2000 + 500);
}

TEST(PortTasks, ASilentDeviceEndsAtItsLimitWithoutHoldingUpTheOthers) {
    SimClock clock;
    Line good(clock, 1);
    Line silent(clock, 2);
    silent.device.setSilent(true);
    auto statusTask = [](DeviceSession& s) -> PortTask {
        co_await s.job(DeviceSession::Job::Status);
        co_return s.deviceVersion();
    };
    PortTask a = statusTask(good.session);
    PortTask b = statusTask(silent.session);
    qint64 goodDoneAt = -1;
    good.session.setOnStatusFrame([&] {
        if (goodDoneAt < 0) goodDoneAt = clock.nowMs();
    });
    runTasks(clock, {&good.session, &silent.session}, {&a, &b});
    EXPECT_EQ(a.result(), QStringLiteral("2i0.1"));
    EXPECT_LT(goodDoneAt, 2100);
    EXPECT_THROW(b.result(), CommandError);
    EXPECT_GE(clock.nowMs(), kTimeoutMs);
    EXPECT_LE(clock.nowMs(), kTimeoutMs + 100);
}

}  // namespace
}  // namespace zat::cli
