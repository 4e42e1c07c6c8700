// Timings of the device exchange against the simulator program on a pseudo-terminal, over
// the real serial port and the Qt event loop:
//   - a write: from its header to its checksum byte, as the exchange sent them and as the
//     device received them (floor 16 x 500 ms; target within 3 %);
//   - a read: from the read request to "L    OK" (target under 2.2 s at a 2 s tick);
//   - CPU time of this process while linked and idle (target under 0.5 % of wall time).
// Prints the figures; exits 1 when a target is missed.
//   exchange_timing [--idle-s N] [--reads N] [--writes N] [--sim PATH]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../common/process_time.h"
#include "device_exchange.h"
#include "exchange_presenter.h"
#include "form.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"
#include "serial_link.h"

namespace {

using zat::exchange::DeviceExchange;
using zat::exchange::ExchangeEvent;

// Dialogs that never wait for a person: each message goes to standard error, every question is
// answered No and no file is ever chosen.
class PrintedDialogs : public zat::Dialogs {
  public:
    void message(const QString& text, const QString& title, Icon) override {
        std::fprintf(stderr, "message %s: %s\n", qPrintable(title), qPrintable(text));
    }
    Answer question(const QString&, const QString&, bool) override { return Answer::No; }
    QString chooseFile(const FileRequest&) override { return {}; }
};

// Durations in milliseconds; min and max give 0 when nothing was added, so the final check also
// requires the write and read lists to be non-empty.
struct Stats {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double min() const { return ms.empty() ? 0 : *std::min_element(ms.begin(), ms.end()); }
    double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

// Times (ms since the simulator's start) of the device's log entries whose text starts so.
std::vector<double> logTimes(const QString& path, const QString& what) {
    std::vector<double> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    // Captures whole seconds, exactly three millisecond digits and the entry's text; "device
    // 12.345 <- write header" gives 12 * 1000 + 345 = 12345 ms for the prefix "write header".
    static const QRegularExpression line(QStringLiteral("^device\\s+(\\d+)\\.(\\d{3}) <- (.*)$"));
    while (!f.atEnd()) {
        const auto m = line.match(QString::fromUtf8(f.readLine()).trimmed());
        if (m.hasMatch() && m.captured(3).startsWith(what))
            out.push_back(m.captured(1).toDouble() * 1000 + m.captured(2).toDouble());
    }
    return out;
}

// Reads the argument after the first occurrence of name; when name is absent or is the last
// argument, fallback is used, and a non-numeric value reads as 0.
int argValue(const QStringList& args, const QString& name, int fallback) {
    const int i = int(args.indexOf(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int idleS = argValue(args, QStringLiteral("--idle-s"), 60);
    const int reads = argValue(args, QStringLiteral("--reads"), 3);
    const int writes = argValue(args, QStringLiteral("--writes"), 2);
    const int simIndex = int(args.indexOf(QStringLiteral("--sim")));
    const QString simulator = simIndex >= 0 && simIndex + 1 < args.size()
                                  ? args[simIndex + 1]
                                  : QStringLiteral(ZAT_SIM_PROGRAM);

    QTemporaryDir dir;
    const QString logPath = dir.path() + QStringLiteral("/sim.log");
    QProcess sim;
    // The simulator logs what the device receives into logPath, which logTimes reads at the end;
    // its first output line is the terminal path taken just below.
    sim.start(simulator, {QStringLiteral("--log"), logPath, QStringLiteral("--image"),
                          dir.path() + QStringLiteral("/image.hex")});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(simulator));
        return 2;
    }
    const QString terminal = QString::fromLocal8Bit(sim.readLine()).trimmed();

    zat::QtEventPump pump;
    // Only the variable ZAT_COM1 resolves, to the simulator's terminal; every other variable gives
    // an empty string.
    zat::QtSerialPort port(
        zat::com_ports::ComPortMap(QStringLiteral("/nonexistent-dev"), [&](const QString& var) {
            return var == QLatin1String("ZAT_COM1") ? terminal : QString();
        }));
    PrintedDialogs dialogs;
    zat::model::Form form;
    form.setEventPump(&pump);
    form.fl_m();
    form.cmbPort.setListIndex(0);
    form.Combo_com.setListIndex(0);
    zat::link::SerialLink link(form, port, pump, dialogs);
    zat::app::ExchangePresenter presenter(form);
    DeviceExchange exchange(form, presenter, link, pump, dialogs);

    QElapsedTimer clock;
    // Only differences between readings of this clock are kept, so where it starts does not
    // matter.
    clock.start();
    qint64 readSentAt = -1, headerAt = -1;
    Stats readMs, writeMs;
    // Each ReadOk is paired with the latest ReadRequestSent and each WriteSent with the latest
    // WriteHeaderSent; an end that comes before any start is dropped, since both marks begin at
    // -1. Nanoseconds divided by 1e6 give milliseconds.
    exchange.setOnEvent([&](ExchangeEvent e) {
        const qint64 now = clock.nsecsElapsed();
        switch (e) {
            case ExchangeEvent::ReadRequestSent:
                readSentAt = now;
                break;
            case ExchangeEvent::ReadOk:
                if (readSentAt >= 0) readMs.add(double(now - readSentAt) / 1e6);
                break;
            case ExchangeEvent::WriteHeaderSent:
                headerAt = now;
                break;
            case ExchangeEvent::WriteSent:
                if (headerAt >= 0) writeMs.add(double(now - headerAt) / 1e6);
                break;
            default:
                break;
        }
    });

    form.Cmd[0].click();
    // The click must have opened the port; otherwise the run ends with 2 before any waiting.
    if (!port.isOpen()) return 2;
    using W = DeviceExchange::WaitResult;
    using A = DeviceExchange::Awaited;
    // The first frame's own read, then clicked ones.
    if (exchange.waitFor(A::Read, 15000) != W::Done) {
        std::fprintf(stderr, "first read failed: %s\n", qPrintable(exchange.lastError()));
        return 2;
    }
    // Starts at 1 because the read awaited above already counts as one, so --reads 3 requests two
    // more.
    for (int i = 1; i < reads; ++i) {
        exchange.requestRead();
        if (exchange.waitFor(A::Read, 15000) != W::Done) return 2;
    }
    for (int i = 0; i < writes; ++i) {
        exchange.requestWrite();
        if (exchange.waitFor(A::Write, 30000) != W::Done) return 2;
    }

    // Linked and idle: the tick polls every status frame.
    const int pollsBefore = exchange.counters().polls;
    zat::bench::ProcessTime idle;
    idle.start();
    // The predicate is never true, so the pump runs for the full idleS seconds; with the default
    // 60 s, 0.12 s of CPU would be a share of 0.2 %, under the 0.5 % target.
    pump.waitUntil([] { return false; }, idleS * 1000);
    const double wallS = idle.wallSeconds();
    const double cpuS = idle.cpuSeconds();
    const double share = 100.0 * cpuS / wallS;
    const int idlePolls = exchange.counters().polls - pollsBefore;

    // The device log is read only after the simulator has been asked to stop and waited for up to
    // 5 s.
    sim.terminate();
    sim.waitForFinished(5000);
    const std::vector<double> headers = logTimes(logPath, QStringLiteral("write header"));
    const std::vector<double> bodies = logTimes(logPath, QStringLiteral("write body"));
    Stats deviceWriteMs;
    // Headers and bodies are paired in order of appearance; entries beyond the shorter list are
    // ignored.
    for (std::size_t i = 0; i < std::min(headers.size(), bodies.size()); ++i)
        deviceWriteMs.add(bodies[i] - headers[i]);

    // 16 steps of 500 ms give 8000 ms; the 3 % margin checked below allows up to 8240 ms.
    const double floorMs = 16 * 500.0;
    std::printf(
        "write, header to checksum byte, as sent:     min %.1f ms, max %.1f ms (%zu writes; "
        "floor %.0f ms, +%.2f %% at most)\n",
        writeMs.min(), writeMs.max(), writeMs.ms.size(), floorMs,
        100.0 * (writeMs.max() - floorMs) / floorMs);
    std::printf(
        "write, header to checksum byte, as received: min %.0f ms, max %.0f ms (device log, "
        "whole ms; +%.2f %% at most)\n",
        deviceWriteMs.min(), deviceWriteMs.max(),
        100.0 * (deviceWriteMs.max() - floorMs) / floorMs);
    std::printf(
        "read, request sent to \"L    OK\":             min %.1f ms, max %.1f ms (%zu reads, "
        "2000 ms tick)\n",
        readMs.min(), readMs.max(), readMs.ms.size());
    std::printf("linked and idle for %.1f s: cpu %.4f s = %.3f %% of wall time, %d polls\n", wallS,
                cpuS, share, idlePolls);

    // Both write measures, the slowest read (under 2200 ms) and the idle CPU share must pass; with
    // no writes or reads recorded, the run fails even though min and max are 0.
    const bool ok = writeMs.max() <= floorMs * 1.03 && deviceWriteMs.max() <= floorMs * 1.03 &&
                    readMs.max() < 2200 && share < 0.5 && !writeMs.ms.empty() && !readMs.ms.empty();
    return ok ? 0 : 1;
}
