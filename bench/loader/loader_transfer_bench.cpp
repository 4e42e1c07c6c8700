// Timed harness: a 31-block firmware transfer through the loader's transfer code, the
// real serial port and the Qt event loop, into the simulator program's loading mode on a
// pseudo-terminal. Prints wall and CPU time of the whole click and of the part after the
// device's announcement.
//
//   loader_transfer_bench [SIMULATOR] [RUNS]

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../common/process_time.h"
#include "loader.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"

namespace {

// Answers nothing: the harness hands the file to the transfer directly.
class NoDialogs : public zat::Dialogs {
  public:
    void message(const QString& text, const QString&, Icon) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    Answer question(const QString&, const QString&, bool) override { return Answer::No; }
    QString chooseFile(const FileRequest&) override { return {}; }
};

struct Run {
    bool ok = false;
    double wall = 0, cpu = 0;            // the whole click, announcement wait included
    double wallAfter = 0, cpuAfter = 0;  // from the announcement to the end
};

// With `verify` the simulator also writes what it received to a file, which is compared
// with the firmware afterwards; it saves that file after every block, so verified runs
// are not timed.
Run runOnce(const QString& simulator, const QString& dir, const QByteArray& file, bool verify) {
    Run run;
    const QString path = dir + QStringLiteral("/fw.u");
    const QString received = dir + QStringLiteral("/received.u");
    QFile::remove(received);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return run;
        f.write(file);
    }
    QProcess sim;
    QStringList simArgs = {QStringLiteral("--loader"), QStringLiteral("UH"),
                           QStringLiteral("--announce-ms"), QStringLiteral("20")};
    if (verify) simArgs << QStringLiteral("--loader-out") << received;
    sim.start(simulator, simArgs);
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) return run;
    qputenv("ZAT_COM1", sim.readLine().trimmed());

    zat::QtEventPump pump;
    zat::QtSerialPort port;
    NoDialogs dialogs;
    zat::loader::Loader loader(port, pump, dialogs, dir);
    loader.start();
    loader.clickCmd(0);
    if (!port.isOpen()) return run;
    loader.transfer().setOptions({10000});

    zat::bench::ProcessTime time;
    double wallAtAnnouncement = -1;
    double cpuAtAnnouncement = 0;
    loader.form().txt_buffer.observers().add([&] {
        if (wallAtAnnouncement < 0 && loader.transfer().running() &&
            loader.buffer().contains("UH")) {
            wallAtAnnouncement = time.wallSeconds();
            cpuAtAnnouncement = time.cpuSeconds();
        }
    });
    time.start();
    const auto report = loader.transfer().run(path);
    const double wallEnd = time.wallSeconds();
    const double cpuEnd = time.cpuSeconds();

    run.ok = report.end == zat::loader::FirmwareTransfer::End::Done && wallAtAnnouncement >= 0 &&
             report.unitsSent == 248 && report.blocksWritten == 31;
    if (verify) {
        // The last block is not waited for: give the simulator a moment to take it.
        const auto got = [&] {
            QFile f(received);
            return f.open(QIODevice::ReadOnly) && f.readAll() == file;
        };
        QTimer tick;
        tick.start(10);
        pump.waitUntil(got, 5000);
        run.ok = run.ok && got();
    }
    run.wall = wallEnd;
    run.cpu = cpuEnd;
    run.wallAfter = wallEnd - wallAtAnnouncement;
    run.cpuAfter = cpuEnd - cpuAtAnnouncement;
    sim.terminate();
    sim.waitForFinished(5000);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString simulator = args.size() > 1 ? args[1] : QStringLiteral(ZAT_DEVICE_SIM);
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 5;

    QByteArray file("\xF0\x00\x01\x00", 4);  // 248 units: 31 blocks
    for (int i = 0; i < 31 * 1040; ++i) file += char((i * 11 + i / 997) & 0xFF);

    QTemporaryDir dir;
    std::vector<double> after;
    const Run check = runOnce(simulator, dir.path(), file, true);
    std::printf("verified run: the simulator received the whole file: %s\n",
                check.ok ? "yes" : "NO");
    bool allOk = check.ok;
    std::printf("run  ok  wall_s  cpu_s  cpu/wall | after announcement: wall_s  cpu_s  cpu/wall\n");
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(simulator, dir.path(), file, false);
        allOk = allOk && r.ok;
        after.push_back(r.wallAfter);
        std::printf("%3d  %-3s %6.3f  %5.3f  %7.1f%% | %24.3f  %5.3f  %7.1f%%\n", i + 1,
                    r.ok ? "yes" : "NO", r.wall, r.cpu, r.wall > 0 ? 100 * r.cpu / r.wall : 0.0,
                    r.wallAfter, r.cpuAfter,
                    r.wallAfter > 0 ? 100 * r.cpuAfter / r.wallAfter : 0.0);
    }
    std::sort(after.begin(), after.end());
    std::printf("median wall after the announcement: %.3f s\n", after[after.size() / 2]);
    return allOk ? 0 : 1;
}
