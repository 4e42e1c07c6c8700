#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "device_link.h"

namespace zat::test {

// What a program run as a process left behind.
struct ProcessOutcome {
    int exitCode = -1;  // -1: it crashed or did not end within the time allowed
    QByteArray out;
    QString err;
    qint64 elapsedMs = 0;
};

// Runs the program with args in workingDir and waits up to a minute for it to end (then
// kills it).
ProcessOutcome runProcess(
    const QString& program, const QStringList& args, const QString& workingDir,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

class Simulator;

// Runs the program as runProcess does, and kills the simulator lossAfterMs after the start:
// a device that vanishes in the middle of an exchange. elapsedMs is then the time from the
// loss to the program's end. A program that ended before the loss gives exitCode -1, with
// what it said in err.
ProcessOutcome runUntilDeviceVanishes(const QString& program, const QStringList& args,
                                      const QString& workingDir, Simulator& sim, int lossAfterMs);

// The contents of a file; empty when it cannot be read.
QByteArray readBytes(const QString& path);

// The device simulator program on a pseudo-terminal for the life of the object; tty() is a
// link of the object's own to the terminal the simulator prints first (empty when it did not
// start; see DeviceLink). It ends by itself
// after two minutes, should a test leave it running.
class Simulator {
  public:
    explicit Simulator(const QStringList& args);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    const QString& tty() const { return tty_.path(); }
    // Sends the simulator a signal (SIGUSR1 trips input 1).
    void signal(int sig) const;
    // Kills the simulator at once (SIGKILL), as a device that vanishes: its end of the
    // terminal closes under the program.
    void kill();

  private:
    QProcess process_;
    DeviceLink tty_;
};

}  // namespace zat::test
