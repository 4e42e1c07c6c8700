// CPU time of the configurator's link while it waits: the port (a pseudo-terminal) is open
// through the real serial port, and a timed pause of 10 s runs on the Qt event loop with
// no traffic. Prints the CPU time as a share of the wall time; exits 1 above 1%.
//   link_idle_cpu [pause-ms]
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "form.h"
#include "qt_event_pump.h"
#include "qt_serial_port.h"
#include "serial_link.h"

namespace {

class NoDialogs : public zat::Dialogs {
  public:
    void message(const QString& text, const QString& title, Icon) override {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    Answer question(const QString&, const QString&, bool) override { return Answer::No; }
    QString chooseFile(const FileRequest&) override { return {}; }
};

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int pauseMs = argc > 1 ? std::atoi(argv[1]) : 10000;

    int master = -1, slave = -1;
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 2;
    }
    ::close(slave);
    const QString device = QString::fromLocal8Bit(name);

    zat::QtEventPump pump;
    zat::QtSerialPort port(zat::com_ports::ComPortMap(
        QStringLiteral("/dev"),
        [&](const QString& var) { return var == "ZAT_COM1" ? device : QString(); }));
    NoDialogs dialogs;
    zat::model::Form form;
    form.setEventPump(&pump);
    zat::link::SerialLink link(form, port, pump, dialogs);
    form.cmbPort.setListIndex(0);
    form.Combo_com.setListIndex(0);
    form.Cmd[0].click();
    if (!port.isOpen()) return 2;

    QElapsedTimer wall;
    const double cpu0 = cpuSeconds();
    wall.start();
    link.pause(pauseMs);
    const double wallS = double(wall.elapsed()) / 1e3;
    const double cpuS = cpuSeconds() - cpu0;
    const double share = 100.0 * cpuS / wallS;
    std::printf(
        "port %s open, timed pause of %d ms: wall %.3f s, cpu %.4f s, %.3f%% of wall time\n",
        qPrintable(device), pauseMs, wallS, cpuS, share);
    ::close(master);
    return share < 1.0 ? 0 : 1;
}
