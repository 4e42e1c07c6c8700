/*
 * Runs programs under test as child processes and keeps a device simulator process alive for a
 * test. runProcess waits up to 60 s for a normal run; runUntilDeviceVanishes lets the program run
 * lossAfterMs, kills the simulator and times how long the program takes to end after that. A start
 * failure or timeout returns the outcome untouched.
 */
#include "sim_process.h"

#include <signal.h>

#include <QElapsedTimer>
#include <QFile>

namespace zat::test {

ProcessOutcome runProcess(const QString& program, const QStringList& args,
                          const QString& workingDir, const QProcessEnvironment& env) {
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    ProcessOutcome r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.elapsedMs = t.elapsed();
    // An abnormal end, such as a signal, gives -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ProcessOutcome runUntilDeviceVanishes(const QString& program, const QStringList& args,
                                      const QString& workingDir, Simulator& sim, int lossAfterMs) {
    QProcess p;
    p.setWorkingDirectory(workingDir);
    p.start(program, args);
    ProcessOutcome r;
    if (!p.waitForStarted(5000)) return r;
    // A program that ends before the loss is reported only through err, with the exit code
    // untouched.
    if (p.waitForFinished(lossAfterMs)) {
        r.err = QStringLiteral("ended before the device vanished: ") +
                QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // Timing starts just before the kill, so elapsedMs measures the reaction to the loss, not the
    // whole run.
    QElapsedTimer sinceLoss;
    sinceLoss.start();
    sim.kill();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.elapsedMs = sinceLoss.elapsed();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

Simulator::Simulator(const QStringList& args) {
    // --exit-after-ms 120000 makes a simulator left behind end by itself after two minutes.
    process_.start(QStringLiteral(ZAT_BINARY_DIR "/tools/zat_device_sim"),
                   args + QStringList{QStringLiteral("--exit-after-ms"), QStringLiteral("120000")});
    // The simulator's first output line is taken as the terminal path it serves; if none comes
    // within 5 s, tty_ stays empty.
    if (process_.waitForStarted(5000) && process_.waitForReadyRead(5000))
        tty_.pointAt(QString::fromLocal8Bit(process_.readLine().trimmed()));
}

void Simulator::signal(int sig) const {
    if (process_.processId() > 0) ::kill(pid_t(process_.processId()), sig);
}

void Simulator::kill() {
    process_.kill();
    process_.waitForFinished(5000);
}

Simulator::~Simulator() {
    // terminate() asks for a normal end first; kill() follows only if that takes over 5 s.
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
}

}  // namespace zat::test
