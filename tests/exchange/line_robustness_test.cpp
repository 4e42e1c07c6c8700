// Whatever comes down the line, the tick lives on: random bytes with valid messages mixed
// in, streams without any marker.
#include <random>

#include "device_image.h"
#include "exchange_fixture.h"
#include "exchange_messages.h"
#include "image_encoder.h"

namespace zat::exchange::test {
namespace {

class LineRobustness : public ExchangeFixture {
  protected:
    void SetUp() override {
        ExchangeFixture::SetUp();
        // The test plays the device itself: nothing answers the requests.
        port.setOnTransmit({});
    }
    qint64 tickTime(int k) const { return qint64(k) * DeviceExchange::kPeriodMs; }
    void advanceTo(qint64 t) { clock.advance(t - clock.nowMs()); }
};

QByteArray randomBytes(std::mt19937& rng, int maxCount) {
    std::uniform_int_distribution<int> count(0, maxCount), byte(0, 255);
    QByteArray out;
    for (int i = count(rng); i > 0; --i) out.append(char(byte(rng)));
    return out;
}

TEST_F(LineRobustness, RandomStreamWithFramesAndRepliesMixedIn) {
    std::mt19937 rng(20131231);
    std::uniform_real_distribution<double> chance(0, 1);
    std::uniform_int_distribution<int> byte(0, 255);

    const QByteArray imageA = sim::defaultDeviceImage();
    const QByteArray imageB = image::encodeImage(form);  // the factory configuration
    QByteArray lastGood;
    int frames = 0, goodReplies = 0, badReplies = 0;

    const int slotCount = 300;
    for (int k = 0; k < slotCount; ++k) {
        // What the device says between two ticks.
        QByteArray line = randomBytes(rng, 400);
        // After a reply the device says little before the next tick: the buffer's cap
        // keeps only the last 6600 characters, which hold a doubled reply (6381) and 73
        // bytes more.
        int junkAfter = 200;
        if (k > 0 && chance(rng) < 0.15) {
            junkAfter = 30;
            const QByteArray& image = chance(rng) < 0.5 ? imageA : imageB;
            QByteArray reply =
                sim::msg::readReply(image, {}, randomBytes(rng, 0).leftJustified(31, 0x5A));
            const bool bad = chance(rng) < 0.35;
            if (bad) reply[1061] = char(quint8(reply[1061]) + 1 + byte(rng) % 255);
            if (chance(rng) < 0.3) reply = sim::msg::doubledReadReply(reply);
            line += reply + randomBytes(rng, 20);
            if (bad) {
                ++badReplies;
            } else {
                ++goodReplies;
                lastGood = image;
            }
        }
        if (k == 0 || chance(rng) < 0.6) {
            StatusFields f{quint8(byte(rng)), quint8(byte(rng)), quint8(byte(rng)),
                           quint8(byte(rng)), quint8(byte(rng)), quint8(byte(rng))};
            line += statusFrame(f);
            ++frames;
        }
        line += randomBytes(rng, junkAfter);

        // Split into receive events at random moments between the two ticks.
        std::uniform_int_distribution<qint64> when(tickTime(k) + 5, tickTime(k + 1) - 5);
        std::vector<qint64> times;
        const int pieces = 1 + byte(rng) % 6;
        for (int i = 0; i < pieces; ++i) times.push_back(when(rng));
        std::sort(times.begin(), times.end());
        qsizetype at = 0;
        for (int i = 0; i < pieces; ++i) {
            const qsizetype len = i + 1 == pieces ? line.size() - at : (line.size() - at) / 2;
            port.feedLater(times[i] - clock.nowMs(), line.mid(at, len));
            at += len;
        }
        advanceTo(tickTime(k + 1) + 1);
    }
    advanceTo(tickTime(slotCount + 3));

    const ExchangeCounters& n = exchange->counters();
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().text.toStdString();
    EXPECT_EQ(n.tickErrors, 0);
    // Every frame answered exactly once: one six-byte message each, the first a read.
    EXPECT_EQ(n.statusFrames, frames);
    const QByteArray wire = sent();
    ASSERT_EQ(wire.size(), 6 * frames);
    EXPECT_EQ(wire.left(6), msg::readRequest());
    for (int i = 1; i < frames; ++i) ASSERT_EQ(wire.mid(6 * i, 6), msg::poll()) << i;
    // No reply with a wrong checksum reached the decoder.
    EXPECT_GT(goodReplies, 5);
    EXPECT_GT(badReplies, 5);
    EXPECT_EQ(n.readsOk, goodReplies);
    EXPECT_EQ(n.readsBadChecksum, badReplies);
    EXPECT_EQ(decodes, goodReplies);
    EXPECT_EQ(differences(decodedSettings(lastGood), settingsOf(form)), "");
}

TEST_F(LineRobustness, EndlessStreamWithoutMarkersStaysWithinTheCap) {
    form.autoload_done = true;
    const QByteArray junk(1000, '\x00');
    for (int k = 0; k < 30; ++k) {
        for (int i = 0; i < 20; ++i)
            port.feedLater(tickTime(k) + 50 + 100 * i - clock.nowMs(), junk);
        advanceTo(tickTime(k + 1) + 1);
        ASSERT_LE(form.Buffer.size(), msg::kBufferKeepChars) << k;
    }
    EXPECT_EQ(sent(), QByteArray());
    receive(statusFrame());
    advanceTo(tickTime(31) + 1);
    EXPECT_EQ(sent(), msg::poll());
}

}  // namespace
}  // namespace zat::exchange::test
