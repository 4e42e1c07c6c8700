// Wall time of zatcfg read and write against the simulator program on pseudo-terminals,
// beside the time the device takes to show itself and the time the exchange needs on the
// line. Each run writes a line trace (--trace), from which come:
//   first frame   when the device's first whole status frame had arrived (trace clock,
//                 which starts as the program starts)
//   line          read: first byte of the request to the end marker of the reply;
//                 write: first byte of the header to the acknowledgement
// Targets: read wall <= first frame + 0.3 s; write wall <= first frame + 8.3 s (read without
// its backup, write without the backup read before and the check read after).
// Then one write to N simulators at once, against a single write.
// Prints the figures; exits 1 when a target is missed.
//   zatcfg_timing [--runs N] [--status-ms MS] [--ports N]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

struct Sim {
    QProcess process;
    QString tty;
    bool start(const QStringList& args) {
        process.start(QStringLiteral(ZAT_SIM_PROGRAM), args);
        if (!process.waitForStarted(5000) || !process.waitForReadyRead(5000)) return false;
        tty = QString::fromLocal8Bit(process.readLine().trimmed());
        return !tty.isEmpty();
    }
    ~Sim() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
    }
};

struct Run {
    bool ok = false;
    double wall = 0;        // s, the whole program
    double firstFrame = 0;  // s on the trace clock
    double line = 0;        // s, the exchange on the line
    QString err;
};

struct TraceLine {
    double t;
    bool out;
    QByteArray bytes;
};

std::vector<TraceLine> readTrace(const QString& path) {
    std::vector<TraceLine> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    static const QRegularExpression re(
        QStringLiteral("^\\s*([0-9.]+) \\S+ (->|<-) ([0-9A-F ]+)\\|"));
    while (!f.atEnd()) {
        const auto m = re.match(QString::fromUtf8(f.readLine()));
        if (!m.hasMatch()) continue;
        lines.push_back({m.captured(1).toDouble(), m.captured(2) == QLatin1String("->"),
                         QByteArray::fromHex(m.captured(3).toLatin1())});
    }
    return lines;
}

// When `marker` was whole in the bytes received from `from` on.
std::optional<double> receivedAt(const std::vector<TraceLine>& lines, double from,
                                 const QByteArray& marker) {
    QByteArray in;
    for (const TraceLine& l : lines) {
        if (l.out || l.t < from) continue;
        in += l.bytes;
        if (in.contains(marker)) return l.t;
    }
    return std::nullopt;
}

std::optional<double> firstSentAfter(const std::vector<TraceLine>& lines, double from) {
    for (const TraceLine& l : lines)
        if (l.out && l.t >= from) return l.t;
    return std::nullopt;
}

Run runZatcfg(const QStringList& args, const QString& trace, bool write) {
    Run r;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(ZAT_ZATCFG_PROGRAM),
            args + QStringList{QStringLiteral("--trace"), trace});
    if (!p.waitForFinished(120000)) {
        p.kill();
        r.err = QStringLiteral("did not end");
        return r;
    }
    r.wall = double(t.nsecsElapsed()) / 1e9;
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return r;

    const auto lines = readTrace(trace);
    const auto frame = receivedAt(lines, 0, QByteArray::fromHex("45 4E 05 09"));
    if (!frame) return r;
    r.firstFrame = *frame;
    const auto request = firstSentAfter(lines, *frame);
    if (!request) return r;
    const auto end = receivedAt(
        lines, *request, write ? QByteArray("AC\x03\x01", 4) : QByteArray("TAIL\x01\x02\x03", 7));
    if (!end) return r;
    r.line = *end - *request;
    r.ok = true;
    return r;
}

void print(const char* what, const Run& r, double target) {
    std::printf(
        "%-6s wall %7.3f s   first frame %6.3f s   wall - first frame %6.3f s (target "
        "<= %.1f)   on the line %7.4f s\n",
        what, r.wall, r.firstFrame, r.wall - r.firstFrame, target, r.line);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 3;
    int statusMs = 2000;  // the device's own period
    int ports = 4;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--runs")) runs = args[i + 1].toInt();
        if (args[i] == QLatin1String("--status-ms")) statusMs = args[i + 1].toInt();
        if (args[i] == QLatin1String("--ports")) ports = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    const QString sms = QString::number(statusMs);
    std::printf("zatcfg against zat_device_sim, status frame every %d ms, %d runs each\n", statusMs,
                runs);
    bool missed = false;

    double worstRead = 0;
    double worstWrite = 0;
    for (int k = 0; k < runs; ++k) {
        // A fresh simulator each time: the program meets the device as it starts talking.
        Sim sim;
        if (!sim.start({QStringLiteral("--status-ms"), sms, QStringLiteral("--image"),
                        dir.filePath(QStringLiteral("device.bin"))})) {
            std::fprintf(stderr, "the simulator did not start\n");
            return 2;
        }
        const QString file = dir.filePath(QStringLiteral("read.php"));
        const Run read = runZatcfg({QStringLiteral("read"), QStringLiteral("--no-backup"),
                                    QStringLiteral("--port"), sim.tty, QStringLiteral("-o"), file},
                                   dir.filePath(QStringLiteral("read.trace")), false);
        if (!read.ok) {
            std::fprintf(stderr, "read failed: %s\n", qPrintable(read.err));
            return 2;
        }
        print("read", read, 0.3);
        worstRead = std::max(worstRead, read.wall - read.firstFrame);
        const Run write =
            runZatcfg({QStringLiteral("write"), QStringLiteral("--no-backup"),
                       QStringLiteral("--no-verify"), QStringLiteral("--port"), sim.tty, file},
                      dir.filePath(QStringLiteral("write.trace")), true);
        if (!write.ok) {
            std::fprintf(stderr, "write failed: %s\n", qPrintable(write.err));
            return 2;
        }
        print("write", write, 8.3);
        worstWrite = std::max(worstWrite, write.wall - write.firstFrame);
    }
    if (worstRead > 0.3 || worstWrite > 8.3) missed = true;
    std::printf(
        "worst: read first frame + %.3f s (target 0.3), write first frame + %.3f s "
        "(target 8.3)\n",
        worstRead, worstWrite);

    if (ports > 1) {
        std::vector<std::unique_ptr<Sim>> sims;
        QStringList write = {QStringLiteral("write"), QStringLiteral("--no-backup"),
                             QStringLiteral("--no-verify")};
        for (int i = 0; i < ports; ++i) {
            sims.push_back(std::make_unique<Sim>());
            if (!sims.back()->start({QStringLiteral("--status-ms"), sms})) return 2;
            write << QStringLiteral("--port") << sims.back()->tty;
        }
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(ZAT_ZATCFG_PROGRAM),
                write << dir.filePath(QStringLiteral("read.php")));
        p.waitForFinished(120000);
        const double wall = double(t.nsecsElapsed()) / 1e9;
        const bool ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        std::printf("write to %d simulators at once: wall %.3f s, %s\n", ports, wall,
                    ok ? "all acknowledged" : "FAILED");
        std::fputs(p.readAllStandardOutput().constData(), stdout);
        // One write's floor, one status period to the first frame, and the same margin.
        if (!ok || wall > statusMs / 1000.0 + 8.3) missed = true;
    }
    return missed ? 1 : 0;
}
