/*
 * Runs the loader's firmware transfer against the simulator's loading mode, SimLoader, wired to a
 * fake port. Each case builds a file from two header bytes and a number of blocks, and may script
 * the device's replies to some blocks. It checks that the transfer ends Done with the expected
 * flash and link error counts, and that the device holds the header and the kept blocks. It also
 * checks that the bytes the device received match what it recorded.
 */
#include <gtest/gtest.h>

#include "firmware_transfer.h"
#include "loader_fixture.h"
#include "sim_loader.h"

using namespace zat;
using namespace zat::test;
using loader::FirmwareTransfer;
using sim::SimLoader;

namespace {

constexpr int kBlock = FirmwareTransfer::kBlockBytes;

class SimulatedLoadingModeTest : public LoaderFixture {};

}  // namespace

// The loader against the simulator's loading mode, written from the protocol on its own:
// what the simulated device ends up with must be the file, as far as the units go.
TEST_F(SimulatedLoadingModeTest, FirmwareArrivesAsFarAsTheUnitsGo) {
    // blocksKept is how many of the file's blocks the device holds at the end. flashErrors and
    // linkErrors are the counts the loader's report must show.
    struct Case {
        SimLoader::Variant variant;
        unsigned char b0, b2;
        int fileBlocks;
        std::vector<QByteArrayList> script;
        int blocksKept;
        int flashErrors, linkErrors;
    };
    // With no script, a UH device keeps all 31 blocks and a UN device keeps 30. The scripted cases
    // mix "RE" and "FA" answers into the blocks of a 4-block file.
    const std::vector<Case> cases = {
        {SimLoader::Variant::UH, 0xF0, 0x01, 31, {}, 31, 0, 0},
        {SimLoader::Variant::UN, 0xF0, 0x01, 31, {}, 30, 0, 0},
        {SimLoader::Variant::UH, 0x09, 0x00, 4, {{"RE"}, {"FA", "FA", "FA", "Ok"}}, 2, 3, 1},
        {SimLoader::Variant::UN, 0x11, 0x00, 4, {{"FA", "Ok"}, {"RE"}, {"RE"}}, 2, 1, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n++);
        // Each case gets its own clock, port, dialogs and loader, so no state carries over from
        // the one before.
        SimClock clock;
        FakeSerialPort port(clock);
        ScriptedDialogs dialogs;
        loader::Loader loader(port, clock, dialogs, dir.path());
        SimLoader device(clock, {}, c.variant);
        // The loader's writes go to the simulator's sink, and what the simulator sends is fed into
        // the port for the loader to read.
        sim::attach(
            device, [&](sim::ByteSink f) { port.setOnTransmit(std::move(f)); },
            [&](const QByteArray& b) { port.feed(b); });
        device.scriptBlocks(c.script);

        const QByteArray file = firmwareFile(c.b0, c.b2, c.fileBlocks * kBlock);
        writeFile(QStringLiteral("sim.u"), file);
        loader.start();
        loader.clickCmd(0);
        // The file must be queued before clickOpenFile, which asks the dialogs for it.
        dialogs.queueFile(path(QStringLiteral("sim.u")));
        loader.clickOpenFile();

        const auto& r = loader.transfer().report();
        EXPECT_EQ(r.end, FirmwareTransfer::End::Done);
        EXPECT_EQ(r.flashErrors, c.flashErrors);
        EXPECT_EQ(r.linkErrors, c.linkErrors);
        // The unit count the device was told to expect matches the count the loader reports.
        EXPECT_EQ(device.unitsExpected(), r.unitCount);
        EXPECT_EQ(device.firmware(), file.left(4 + c.blocksKept * kBlock));
        // The device received the 'u', the 4 header bytes, then the data of each entry of its
        // blocks() in order, and nothing else.
        EXPECT_EQ(
            device.received(), QByteArray("u") + device.firmware().left(4) + [&] {
                QByteArray all;
                for (const auto& b : device.blocks()) all += b.data;
                return all;
            }());
        // Only the box that says the firmware went in.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].icon, Dialogs::Icon::Information);
        EXPECT_TRUE(loader.form().Command_open_file_.enabled());
    }
}
