/*
 * Checks SimLoader through a HostLine on the simulated clock. The loader announces itself until
 * the host answers "u", then takes a four-byte header in two pairs, answering "Ok" to each. It
 * derives the expected unit count from the header and its variant, answers each block as scripted,
 * and keeps the accepted blocks as firmware. A silent loader sends nothing at all.
 */
#include "sim_loader.h"

#include <gtest/gtest.h>

#include "host_line.h"

using namespace zat;
using namespace zat::sim;
using zat::test::hex;
using zat::test::HostLine;

namespace {

// Blocks of kBlockSize bytes whose pattern is shifted by 31 for each block number, so blocks 1 and
// 2 differ.
QByteArray block(int n) {
    QByteArray b(SimLoader::kBlockSize, '\0');
    for (int i = 0; i < b.size(); ++i) b[i] = char((i + 31 * n) & 0xFF);
    return b;
}

class SimLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override { line.attachTo(loader); }

    // Handshake and both header pairs, each answer checked on its own.
    void handshake(const QByteArray& header) {
        // Lets the first announcement go out before answering.
        line.afterMs(1000);
        line.send("u");
        ASSERT_EQ(line.afterMs(10), QByteArray("Ok"));
        // The first pair arrives one byte at a time and is answered only once both bytes are in.
        line.send(header.left(1));
        line.send(header.mid(1, 1));
        ASSERT_EQ(line.afterMs(10), QByteArray("Ok"));
        line.send(header.mid(2, 2));
        ASSERT_EQ(line.afterMs(10), QByteArray("Ok"));
    }

    HostLine line;
    SimLoader loader{line.clock, {}, SimLoader::Variant::UH};
};

TEST_F(SimLoaderTest, AnnouncesUntilTheHostAnswers) {
    loader.setAnnounceIntervalMs(500);
    EXPECT_EQ(line.afterMs(1600), QByteArray("UHUHUH"));
    // Anything but "u" is ignored.
    line.send("xyz");
    EXPECT_EQ(line.afterMs(500), QByteArray("UH"));
    EXPECT_FALSE(loader.handshakeDone());
    line.send("u");
    EXPECT_EQ(line.take(), QByteArray("Ok"));
    EXPECT_TRUE(line.afterMs(5000).isEmpty());
    EXPECT_TRUE(loader.handshakeDone());
    EXPECT_EQ(loader.announcements(), 4);
    EXPECT_EQ(loader.received(), QByteArray("xyzu"));
}

TEST_F(SimLoaderTest, UnitCountFromTheHeaderAndVariant) {
    struct Case {
        SimLoader::Variant variant;
        QByteArray header;
        int units;
    };
    const Case cases[] = {
        {SimLoader::Variant::UH, hex("1000E800"), 255},
        {SimLoader::Variant::UH, hex("F0000100"), 248},
        {SimLoader::Variant::UN, hex("F0000100"), 240},
    };
    for (const Case& c : cases) {
        HostLine host;
        SimLoader l(host.clock, {}, c.variant);
        host.attachTo(l);
        // The announcement names the variant.
        EXPECT_EQ(host.afterMs(1000), c.variant == SimLoader::Variant::UH ? "UH" : "UN");
        host.send(QByteArray("u") + c.header);  // all at once: still three answers
        EXPECT_EQ(host.take(), QByteArray("OkOkOk"));
        EXPECT_EQ(l.header(), c.header);
        // The same header F0000100 gives 248 units under UH and 240 under UN.
        EXPECT_EQ(l.unitsExpected(), c.units);
    }
}

TEST_F(SimLoaderTest, ScriptedBlockAnswersAndTheFirmwareKept) {
    // Two blocks (16 units): the first is damaged once, the second fails to write three times.
    loader.scriptBlocks({{"RE"}, {"Ok"}, {"FA", "FA", "FA", "Ok"}});
    const QByteArray header = hex("08000100");  // 8 + (1 + 7) = 16 units
    handshake(header);
    EXPECT_EQ(loader.unitsExpected(), 16);

    line.send(block(1).left(1000));
    // No answer until the whole block is in.
    EXPECT_TRUE(line.afterMs(100).isEmpty());
    line.send(block(1).mid(1000));
    EXPECT_EQ(line.take(), QByteArray("RE"));
    line.send(block(1));
    EXPECT_EQ(line.take(), QByteArray("Ok"));
    EXPECT_FALSE(loader.complete());

    // Each answer comes alone, so a host comparing its whole buffer sees each one.
    line.send(block(2));
    EXPECT_EQ(line.take(), QByteArray("FA"));
    // Each further answer to the same block arrives within the next 200 ms.
    EXPECT_EQ(line.afterMs(200), QByteArray("FA"));
    EXPECT_EQ(line.afterMs(200), QByteArray("FA"));
    EXPECT_EQ(line.afterMs(200), QByteArray("Ok"));
    EXPECT_TRUE(loader.complete());

    ASSERT_EQ(loader.blocks().size(), 3u);
    EXPECT_FALSE(loader.blocks()[0].accepted);
    EXPECT_EQ(loader.blocks()[0].data, loader.blocks()[1].data);
    EXPECT_EQ(loader.blocks()[2].answers, (QByteArrayList{"FA", "FA", "FA", "Ok"}));
    // The firmware keeps the header and only the accepted blocks, while received() below keeps
    // every byte, including the damaged first sending.
    EXPECT_EQ(loader.firmware(), header + block(1) + block(2));
    EXPECT_EQ(loader.unitsAccepted(), 16);
    EXPECT_EQ(loader.received(), QByteArray("u") + header + block(1) + block(1) + block(2));
}

TEST_F(SimLoaderTest, ReportsFirmwareAsItArrives) {
    std::vector<int> sizes;
    loader.setOnFirmware([&](const QByteArray& f) { sizes.push_back(int(f.size())); });
    handshake(hex("08000100"));
    line.send(block(1) + block(2).left(10));
    line.take();
    // Reported after the 4-byte header and after block 1 (4 + 1040); the 10 bytes of block 2 alone
    // report nothing.
    EXPECT_EQ(sizes, (std::vector<int>{4, 4 + 1040}));
}

TEST_F(SimLoaderTest, SilentLoaderNeverAnnounces) {
    loader.setSilent(true);
    // Neither announces nor answers "u".
    EXPECT_TRUE(line.afterMs(10000).isEmpty());
    line.send("u");
    EXPECT_TRUE(line.afterMs(1000).isEmpty());
}

}  // namespace
