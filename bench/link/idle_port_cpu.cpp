// CPU time of the configurator's link while it waits: the port (a pseudo-terminal) is open
// through the real serial port, and a timed pause of 10 s runs on the Qt event loop with
// no traffic. Prints the CPU time as a share of the wall time; exits 1 above 1%.
//   link_idle_cpu [pause-ms]
#include <pty.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>

#include "../common/process_time.h"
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

    zat::bench::ProcessTime idle;
    idle.start();
    link.pause(pauseMs);
    const double wallS = idle.wallSeconds();
    const double cpuS = idle.cpuSeconds();
    const double share = 100.0 * cpuS / wallS;
    std::printf(
        "port %s open, timed pause of %d ms: wall %.3f s, cpu %.4f s, %.3f%% of wall time\n",
        qPrintable(device), pauseMs, wallS, cpuS, share);
    ::close(master);
    return share < 1.0 ? 0 : 1;
}
