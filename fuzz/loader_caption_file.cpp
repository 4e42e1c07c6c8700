// The loader's caption file reader on any file contents: the loader starts in a folder that
// holds the input as its caption file, as an installer's edited file would be read.
#include "loader_caption_file.h"

#include <QTemporaryDir>

#include "fake_serial_port.h"
#include "fuzz_support.h"
#include "loader.h"
#include "sim_clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTemporaryDir dir;
    if (!dir.isValid()) return 0;
    if (!zat::fuzz::writeFile(dir.filePath(zat::loader::kCaptionFileName), data, size)) return 0;

    zat::test::SimClock clock;
    zat::test::FakeSerialPort port(clock);
    zat::fuzz::SilentDialogs dialogs;
    zat::loader::Loader loader(port, clock, dialogs, dir.path());
    loader.start();
    return 0;
}
