// zatcfg line against simulator programs plugged in on a schedule: the time one device takes
// from appearing to done (backup read, write, read-back), and the time N devices take that
// appear one after another within a spread, from the first appearing to the last done; the
// CPU time and the peak memory of the zatcfg process. Target: all <= 1.2 x one.
// Exits 1 when the target is missed or a device is not done.
//   zatcfg_line [--devices N] [--spread-ms MS] [--status-ms MS] [--one-runs N]
// The status period defaults to the device's own (2000 ms).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Sim {
    QProcess process;
    ~Sim() {
        process.terminate();
        if (!process.waitForFinished(5000)) process.kill();
    }
};

struct LineRun {
    bool ok = false;
    double seconds = 0;  // first device appearing to the line's end
    double cpu = 0;      // s, user + system of zatcfg
    double peakMiB = 0;  // zatcfg's peak resident memory
    int done = 0;        // devices reported ok
    QString output;
    std::vector<double> durations;  // s, each device's own, from the report
};

// Runs zatcfg ARGS as a child of ours, so that its own resource use can be had.
bool runZatcfg(const QStringList& args, const QString& outPath, rusage* usage, int* status) {
    std::vector<QByteArray> bytes;
    bytes.push_back(QByteArray(ZAT_ZATCFG_PROGRAM));
    for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes) argv.push_back(b.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int fd =
            ::open(QFile::encodeName(outPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return ::wait4(pid, status, 0, usage) == pid;
}

// N devices appearing evenly within spreadMs, the first startDelayMs from now (time enough
// to start the simulators and zatcfg first).
LineRun runLine(int devices, int spreadMs, int statusMs) {
    LineRun r;
    QTemporaryDir dir;
    QProcess factory;
    factory.start(QStringLiteral(ZAT_ZATCFG_PROGRAM),
                  {QStringLiteral("factory"), QStringLiteral("-o"),
                   dir.filePath(QStringLiteral("base.php"))});
    if (!factory.waitForFinished(10000) || factory.exitCode() != 0) return r;
    QDir().mkpath(dir.filePath(QStringLiteral("bench")));
    const int startDelayMs = 1500 + devices * 60;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<Sim>> sims;
    for (int i = 0; i < devices; ++i) {
        const qint64 at = startDelayMs + (devices > 1 ? qint64(i) * spreadMs / (devices - 1) : 0);
        auto sim = std::make_unique<Sim>();
        QStringList args = {QStringLiteral("--link"),
                            dir.filePath(QStringLiteral("bench/dev%1").arg(i, 2, 10, QChar(u'0'))),
                            QStringLiteral("--appear-after-ms"),
                            QString::number(std::max<qint64>(1, at - clock.elapsed())),
                            QStringLiteral("--exit-after-ms"),
                            QStringLiteral("120000")};
        if (statusMs > 0) args << QStringLiteral("--status-ms") << QString::number(statusMs);
        sim->process.start(QStringLiteral(ZAT_SIM_PROGRAM), args);
        if (!sim->process.waitForStarted(5000)) return r;
        sims.push_back(std::move(sim));
    }
    if (clock.elapsed() > startDelayMs - 300) {
        std::fprintf(stderr, "the simulators took too long to start\n");
        return r;
    }
    // The line is waiting before the first device appears.
    QThread::msleep(std::max<qint64>(0, startDelayMs - 300 - clock.elapsed()));
    rusage usage{};
    int status = 0;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    const bool ran = runZatcfg({QStringLiteral("line"), dir.filePath(QStringLiteral("base.php")),
                                QStringLiteral("--watch"), dir.filePath(QStringLiteral("bench/*")),
                                QStringLiteral("--always-write"), QStringLiteral("--report"),
                                dir.filePath(QStringLiteral("r.csv")), QStringLiteral("--count"),
                                QString::number(devices)},
                               out, &usage, &status);
    r.seconds = double(clock.elapsed() - startDelayMs) / 1000.0;
    QFile f(out);
    if (f.open(QIODevice::ReadOnly)) r.output = QString::fromUtf8(f.readAll());
    for (const QString& line : r.output.split(u'\n'))
        if (line.contains(QStringLiteral(": ok: "))) ++r.done;
    r.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    r.peakMiB = double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    QFile report(dir.filePath(QStringLiteral("r.csv")));
    if (report.open(QIODevice::ReadOnly)) {
        const QStringList rows = QString::fromUtf8(report.readAll()).split(u'\n');
        const qsizetype column = rows.first().split(u',').indexOf(QStringLiteral("duration_ms"));
        for (qsizetype k = 1; k < rows.size(); ++k)
            if (!rows[k].isEmpty())
                r.durations.push_back(rows[k].split(u',').value(column).toDouble() / 1000.0);
        std::sort(r.durations.begin(), r.durations.end());
    }
    r.ok = ran && WIFEXITED(status) && WEXITSTATUS(status) == 0 && r.done == devices;
    return r;
}

int intOption(const QStringList& args, const char* name, int fallback) {
    const qsizetype i = args.indexOf(QLatin1String(name));
    return i >= 0 && i + 1 < args.size() ? args[i + 1].toInt() : fallback;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int devices = intOption(args, "--devices", 30);
    const int spreadMs = intOption(args, "--spread-ms", 2000);
    const int statusMs = intOption(args, "--status-ms", 0);
    const int oneRuns = std::max(1, intOption(args, "--one-runs", 3));
    // Each device's backup read, write and read-back go to the shared backup folder unless
    // told otherwise: the benchmark keeps them in a folder of its own.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());

    // A device alone takes from 12 s to one status period more: the check read after the
    // write waits for the device's next period. Its time is the median of several runs.
    std::vector<LineRun> ones;
    for (int k = 0; k < oneRuns; ++k) {
        ones.push_back(runLine(1, 0, statusMs));
        const LineRun& one = ones.back();
        std::printf("one device, run %d: %6.2f s  (zatcfg CPU %.2f s, peak %.1f MiB)%s\n", k + 1,
                    one.seconds, one.cpu, one.peakMiB, one.ok ? "" : "  FAILED");
        if (!one.ok) {
            std::fprintf(stderr, "%s", qPrintable(one.output));
            return 1;
        }
    }
    std::vector<double> oneTimes;
    for (const LineRun& one : ones) oneTimes.push_back(one.seconds);
    std::sort(oneTimes.begin(), oneTimes.end());
    const double oneTime = oneTimes[oneTimes.size() / 2];
    const LineRun all = runLine(devices, spreadMs, statusMs);
    std::printf(
        "%d devices appearing within %.1f s: %6.2f s from the first appearing to the "
        "last done  (zatcfg CPU %.2f s, peak %.1f MiB)%s\n",
        devices, spreadMs / 1000.0, all.seconds, all.cpu, all.peakMiB, all.ok ? "" : "  FAILED");
    if (!all.ok) {
        std::fprintf(stderr, "%s", qPrintable(all.output));
        return 1;
    }
    if (!all.durations.empty())
        std::printf("each device's own time among them: min %.2f s, median %.2f s, max %.2f s\n",
                    all.durations.front(), all.durations[all.durations.size() / 2],
                    all.durations.back());
    const double ratio = all.seconds / oneTime;
    std::printf("all / one (median %.2f s): %.3f (target <= 1.2)\n", oneTime, ratio);
    return ratio <= 1.2 ? 0 : 1;
}
