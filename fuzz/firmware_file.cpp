// The firmware file reader on any file: the loader sends it to a simulated device in its
// loading mode (header pairs, then 1040-byte blocks as far as the header's units and the
// file go). The transfer ends, one way or another, without the program failing.
#include <QTemporaryDir>

#include "fake_serial_port.h"
#include "fuzz_support.h"
#include "loader.h"
#include "sim_clock.h"
#include "sim_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    const QString path = dir.filePath(QStringLiteral("fuzz.u"));
    if (!zat::fuzz::writeFile(path, data, size)) return 0;

    zat::test::SimClock clock;
    zat::test::FakeSerialPort port(clock);
    zat::fuzz::SilentDialogs dialogs;
    zat::loader::Loader loader(port, clock, dialogs, dir.path());
    zat::sim::SimLoader device(clock, {});
    zat::sim::attach(
        device, [&](zat::sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
        [&](const QByteArray& b) { port.feed(b); });
    loader.start();
    loader.clickCmd(0);
    dialogs.file = path;
    loader.clickOpenFile();
    port.setOnTransmit({});
    return 0;
}
