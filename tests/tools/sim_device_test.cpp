/*
 * Drives SimDevice through a HostLine whose fake port and peer share one simulated clock, so timed
 * behaviour is checked by advancing the clock rather than by waiting. The tests cover the periodic
 * status frame field by field, the 1069-byte read reply and its altered variants, and checksummed
 * writes and their refusals. They also cover clock and output requests, messages split anywhere
 * among garbage, the timeout for an abandoned write, and paced replies. Offsets and sums are
 * recomputed here, so the simulator is checked against the layout rather than against itself. The
 * last two tests check the default image layout and image files in binary and hex form.
 */
#include "sim_device.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "device_image.h"
#include "host_line.h"

using namespace zat;
using namespace zat::sim;
using zat::test::hex;
using zat::test::HostLine;

namespace {

// Sum of the bytes modulo 256, written out here rather than taken from the simulator.
int byteSum(const QByteArray& bytes, int from, int to) {
    // Sums the bytes from from through to, both inclusive; the quint8 cast keeps bytes above 0x7F
    // positive where char is signed.
    int sum = 0;
    for (int i = from; i <= to; ++i) sum = (sum + quint8(bytes[i])) % 256;
    return sum;
}

QByteArray patternImage() {
    QByteArray img(1024, '\0');
    // Each byte depends on its offset (0 gives 3, 1 gives 10, 37 gives 262 & 0xFF = 6), so a
    // shifted or misplaced range shows up in a comparison.
    for (int i = 0; i < 1024; ++i) img[i] = char((i * 7 + 3) & 0xFF);
    return img;
}

class SimDeviceTest : public ::testing::Test {
  protected:
    // Every test starts with the device attached, so status frames and replies land in line.
    void SetUp() override { line.attachTo(dev); }

    // The write request as the configurator sends it: header, 16 blocks of 64 bytes with
    // 500 ms after each, then the checksum byte.
    void sendWrite(const QByteArray& image, quint8 checksum) {
        // With the clock advanced after each block, the blocks arrive 0, 500, ... 7500 ms after
        // the header, and the checksum arrives at 8000 ms.
        line.send(hex("0101020A0C0E"));
        for (int b = 0; b < 16; ++b) {
            line.send(image.mid(64 * b, 64));
            line.clock.advance(500);
        }
        line.send(QByteArray(1, char(checksum)));
    }

    // line is declared before dev so that its clock exists when dev is built from it; members are
    // built in declaration order.
    HostLine line;
    SimDevice dev{line.clock};
};

TEST_F(SimDeviceTest, SendsStatusFramesAtTheIntervalWithEveryField) {
    DeviceStatus s;
    s.version = "2h5ab";
    s.analogTenths = 123;
    s.supplyTenths = 138;
    s.inputsAlarm = 0x81;
    s.temperature = DeviceStatus::temperatureByte(-5);
    s.outputs = 0x05;
    s.guard = true;
    dev.setStatus(s);
    dev.setStatusIntervalMs(500);

    // At 500 ms intervals, 1600 ms gives frames at 500, 1000 and 1500, and not yet the fourth at
    // 2000.
    line.clock.advance(1600);
    ASSERT_EQ(line.arrivals.size(), 3u);
    EXPECT_EQ(line.arrivals[0].timeMs, 500);
    EXPECT_EQ(line.arrivals[1].timeMs, 1000);
    EXPECT_EQ(line.arrivals[2].timeMs, 1500);
    // 19 bytes: the start marker, the version, then analog 123 (0x7B), supply 138 (0x8A), inputs
    // 0x81, the temperature byte, outputs 0x05 and guard on as 0x08, then the end marker.
    const QByteArray frame = QByteArray(
                                 "LI\x07\x55"
                                 "2h5ab") +
                             hex("7B8A81FB0508") + "EN\x05\x09";
    EXPECT_EQ(line.take(), frame + frame + frame);

    // Version texts are five characters on the line; no temperature is 128.
    s.version = "2i";
    s.temperature = DeviceStatus::kNoTemperature;
    s.guard = false;
    dev.setStatus(s);
    line.clock.advance(500);
    // A short version is padded with spaces; with guard off the last field byte becomes 0x00.
    EXPECT_EQ(line.take(), QByteArray("LI\x07\x55"
                                      "2i   ") +
                               hex("7B8A81800500") + "EN\x05\x09");

    dev.setStatusIntervalMs(0);
    // An interval of zero stops the frames entirely.
    EXPECT_TRUE(line.afterMs(5000).isEmpty());
}

TEST_F(SimDeviceTest, SpeaksOnlyWhileLinkedAndNotSilent) {
    dev.setStatusIntervalMs(100);
    dev.setLinked(false);
    // QByteArray::fromHex skips the space, so this is the same six-byte read header used
    // elsewhere.
    line.send(hex("01010109 0B0D"));
    EXPECT_TRUE(line.afterMs(1000).isEmpty());
    dev.setLinked(true);
    // Linking again brings back just one status frame in 100 ms; the read heard while unlinked is
    // not answered late.
    EXPECT_EQ(line.afterMs(100).size(), msg::kStatusFrameSize);

    dev.setSilent(true);
    line.send(hex("0101010 90B0D"));
    EXPECT_TRUE(line.afterMs(1000).isEmpty());
    EXPECT_EQ(dev.readRequests(), 2);  // heard, never answered
}

TEST_F(SimDeviceTest, ReadReplyCarriesImageVoltagesChecksumAndMarkers) {
    dev.setStatusIntervalMs(0);
    dev.setImage(patternImage());
    DeviceStatus s;
    s.analogTenths = 31;
    s.supplyTenths = 127;
    dev.setStatus(s);
    // The tail bytes cycle from 0xF0 to 0xFF so that their place in the reply can be checked.
    QByteArray tail(31, '\0');
    for (int i = 0; i < 31; ++i) tail[i] = char(0xF0 + (i % 16));
    dev.setReplyTail(tail);

    line.send(hex("0101010 90B0D"));
    const QByteArray r = line.take();
    // Layout traced below: 4 marker bytes, image at 4..1027, analog at 1028, supply at 1029, tail
    // at 1030..1060, checksum at 1061 over bytes 4..1060, and 7 end bytes at 1062..1068.
    ASSERT_EQ(r.size(), 1069);
    EXPECT_EQ(r.left(4), hex("4C4F0802"));
    EXPECT_EQ(r.mid(4, 1024), patternImage());
    EXPECT_EQ(quint8(r[1028]), 31);
    EXPECT_EQ(quint8(r[1029]), 127);
    EXPECT_EQ(r.mid(1030, 31), tail);
    EXPECT_EQ(quint8(r[1061]), byteSum(r, 4, 1060));
    EXPECT_EQ(r.right(7), hex("5441494C010203"));
    EXPECT_EQ(dev.readRequests(), 1);
}

TEST_F(SimDeviceTest, ReadReplyVariants) {
    dev.setStatusIntervalMs(0);
    dev.setImage(patternImage());
    line.send(hex("0101010 90B0D"));
    const QByteArray plain = line.take();
    ASSERT_EQ(plain.size(), 1069);

    dev.setReadReplyMode(ReadReplyMode::BadChecksum);
    line.send(hex("0101010 90B0D"));
    const QByteArray bad = line.take();
    ASSERT_EQ(bad.size(), 1069);
    // Only the checksum byte differs, one above the correct sum modulo 256.
    EXPECT_EQ(quint8(bad[1061]), (byteSum(bad, 4, 1060) + 1) % 256);
    EXPECT_EQ(bad.left(1061), plain.left(1061));
    EXPECT_EQ(bad.right(7), plain.right(7));

    // Doubled: markers once, every byte between them twice; the host keeps the first of
    // each pair and finds the end marker as it stands.
    dev.setReadReplyMode(ReadReplyMode::Doubled);
    line.send(hex("0101010 90B0D"));
    const QByteArray dbl = line.take();
    // The 1058 doubled bytes are the image, two voltages, tail and checksum (1024 + 2 + 31 + 1); 4
    // + 2116 + 7 = 2127 bytes, and 2127 × 3 = 6381.
    ASSERT_EQ(dbl.size(), 4 + 2 * 1058 + 7);
    EXPECT_GT(dbl.size() * 3, 6000);  // the host tells a doubled reply by its length
    EXPECT_EQ(dbl.left(4), plain.left(4));
    EXPECT_EQ(dbl.right(7), plain.right(7));
    QByteArray firsts;
    for (int i = 4; i < dbl.size() - 7; i += 2) {
        ASSERT_EQ(dbl[i], dbl[i + 1]) << "pair at " << i;
        firsts.append(dbl[i]);
    }
    EXPECT_EQ(firsts, plain.mid(4, 1058));

    dev.setReadReplyMode(ReadReplyMode::Truncated, 500);
    line.send(hex("0101010 90B0D"));
    // The reply is cut off after 500 bytes and nothing else follows, even after ten seconds.
    EXPECT_EQ(line.afterMs(10000), plain.left(500));

    dev.setReadReplyMode(ReadReplyMode::None);
    line.send(hex("0101010 90B0D"));
    EXPECT_TRUE(line.afterMs(10000).isEmpty());
    // All five reads count as heard, including the one answered with nothing.
    EXPECT_EQ(dev.readRequests(), 5);
}

TEST_F(SimDeviceTest, AcceptedWriteStoresTheImageAndAcknowledges) {
    dev.setStatusIntervalMs(0);
    QByteArray saved;
    dev.setOnImageWritten([&](const QByteArray& img) { saved = img; });
    const QByteArray img = patternImage();
    sendWrite(img, quint8(byteSum(img, 0, 1023)));

    // The acknowledgement comes right after the checksum byte, with no further clock advance.
    EXPECT_EQ(line.take(), hex("41430301"));
    EXPECT_EQ(dev.image(), img);
    EXPECT_EQ(saved, img);
    ASSERT_EQ(dev.writes().size(), 1u);
    const WriteRecord& w = dev.writes()[0];
    EXPECT_TRUE(w.accepted);
    EXPECT_EQ(w.image, img);
    // 16 blocks and the checksum byte, each arrival after its 500 ms pause.
    ASSERT_EQ(w.arrivals.size(), 17u);
    for (int b = 0; b < 16; ++b) {
        // first is the time since the write began and second the byte count of that arrival; the
        // 17th entry, the checksum, is left unchecked here.
        EXPECT_EQ(w.arrivals[b].first, 500 * b);
        EXPECT_EQ(w.arrivals[b].second, 64);
    }
    // 16 pauses of 500 ms lie between header and checksum.
    EXPECT_EQ(w.endMs - w.startMs, 8000);

    // The next read gives back what was written.
    line.send(hex("0101010 90B0D"));
    EXPECT_EQ(line.take().mid(4, 1024), img);
}

TEST_F(SimDeviceTest, RefusesWrongChecksumOrOnRequest) {
    dev.setStatusIntervalMs(0);
    // The image before any write, used to show that refused writes leave it untouched.
    const QByteArray before = dev.image();
    const QByteArray img = patternImage();
    const quint8 sum = quint8(byteSum(img, 0, 1023));

    struct Case {
        const char* name;
        WriteAnswer mode;
        quint8 checksum;
        QByteArray answer;
    };
    // quint8(sum + 1) wraps 255 to 0, so the first case is always one off. ByChecksum refuses it,
    // Refuse refuses even a correct checksum, and None gives no answer at all.
    const Case cases[] = {
        {"checksum one too high", WriteAnswer::ByChecksum, quint8(sum + 1), hex("4E4B0206")},
        {"refusing device", WriteAnswer::Refuse, sum, hex("4E4B0206")},
        {"mute device", WriteAnswer::None, sum, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev.setWriteAnswer(c.mode);
        sendWrite(img, c.checksum);
        // afterMs(1000) gives any late answer time to arrive.
        EXPECT_EQ(line.afterMs(1000), c.answer);
        EXPECT_EQ(dev.image(), before);
        // The same device serves every case, so back() is the write just sent.
        EXPECT_FALSE(dev.writes().back().accepted);
        EXPECT_EQ(dev.writes().back().checksumReceived, c.checksum);
    }
}

TEST_F(SimDeviceTest, ChecksumWrapsModulo256) {
    dev.setStatusIntervalMs(0);
    // Bytes 0xFF and 0x02 sum to 0x01; all zeros sum to 0x00.
    QByteArray img(1024, '\0');
    // 0xFF + 0x02 = 0x101, which modulo 256 is 0x01.
    img[0] = char(0xFF);
    img[1] = char(0x02);
    sendWrite(img, 0x01);
    EXPECT_EQ(line.take(), hex("41430301"));
    sendWrite(QByteArray(1024, '\0'), 0x00);
    EXPECT_EQ(line.take(), hex("41430301"));
}

TEST_F(SimDeviceTest, ClockRequestSetsTheDeviceClockAndIsAnswered) {
    dev.setStatusIntervalMs(0);
    // The clock text is given its 31 bytes explicitly and is followed by a zero byte that ends the
    // request.
    line.send(hex("0101030 80B0C") + QByteArray("AT+CCLK=\"13/08/22,09:05:07+00\"\r", 31) +
              QByteArray(1, '\0'));
    ASSERT_EQ(dev.clockRequests().size(), 1u);
    // The two-digit year 13 is taken as 2013.
    EXPECT_EQ(dev.clockRequests()[0].time, QDateTime(QDate(2013, 8, 22), QTime(9, 5, 7)));
    const QByteArray reply = line.take();
    // 23 bytes: "CLK: ", a quote and the 17-character date and time, with no time zone and no
    // closing quote.
    EXPECT_EQ(reply, QByteArray("CLK: \"13/08/22,09:05:07"));
    EXPECT_EQ(reply.size(), 23);

    // The device clock runs on the simulated clock: 61 s after 09:05:07 is 09:06:08.
    line.clock.advance(61000);
    EXPECT_EQ(dev.clock(), QDateTime(QDate(2013, 8, 22), QTime(9, 6, 8)));
    // sendClockReply reports the current device clock without a request.
    dev.sendClockReply();
    EXPECT_EQ(line.take(), QByteArray("CLK: \"13/08/22,09:06:08"));
}

TEST_F(SimDeviceTest, MalformedClockRequestsAreRecordedButChangeNothing) {
    dev.setStatusIntervalMs(0);
    const QDateTime before = dev.clock();
    struct Case {
        const char* name;
        QByteArray text;
    };
    const Case cases[] = {
        {"no closing zero byte", QByteArray("AT+CCLK=\"13/08/22,09:05:07+00\"\r")},
        {"four-digit year", QByteArray("AT+CCLK=\"2013/08/22,09:05:07+00\"\r") + '\0'},
        {"no time zone", QByteArray("AT+CCLK=\"13/08/22,09:05:07\"\r") + '\0'},
        {"month 13", QByteArray("AT+CCLK=\"13/13/22,09:05:07+00\"\r") + '\0'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t n = dev.clockRequests().size();
        // A poll follows each, and must still be recognised.
        line.send(hex("0101030 80B0C") + c.text + hex("010104080A0C"));
        ASSERT_EQ(dev.clockRequests().size(), n + 1);
        EXPECT_FALSE(dev.clockRequests().back().time.isValid());
        EXPECT_TRUE(line.take().isEmpty());
    }
    EXPECT_EQ(dev.polls(), 4);
    EXPECT_EQ(dev.clock(), before);
}

TEST_F(SimDeviceTest, OutputRequestIsRecordedAndShowsInTheNextStatusFrame) {
    dev.setStatusIntervalMs(1000);
    // The header 010101010208 followed by the single output value byte.
    line.send(hex("01010101 0208 83"));
    ASSERT_EQ(dev.outputRequests().size(), 1u);
    EXPECT_EQ(dev.outputRequests()[0].value, 0x83);
    // 0x83 shows in the next frame as 0x03 at offset 13 and 0x08 at offset 14; 0x04 below shows as
    // 0x04 and 0x00.
    const QByteArray frame = line.afterMs(1000);
    ASSERT_EQ(frame.size(), 19);
    EXPECT_EQ(quint8(frame[13]), 0x03);  // outputs 1 and 2 on
    EXPECT_EQ(quint8(frame[14]), 0x08);  // armed

    line.send(hex("01010101 0208 04"));
    const QByteArray next = line.afterMs(1000);
    EXPECT_EQ(quint8(next[13]), 0x04);
    EXPECT_EQ(quint8(next[14]), 0x00);
}

TEST_F(SimDeviceTest, MessagesSplitAnywhereAmongGarbageAreFound) {
    dev.setStatusIntervalMs(0);
    // Garbage, including look-alikes of a header's start, around every kind of message.
    const QByteArray clockText = QByteArray("AT+CCLK=\"13/12/31,23:59:59+00\"\r") + '\0';
    // The expected garbage is the leading xyz, 0101FF, a bare 010101 just before a real read
    // header, 0000 after the clock text, and 0101 0101 0101 0409. Every byte outside a message
    // must land in garbage().
    const QByteArray stream = QByteArray("xyz") + hex("0101FF") + hex("010104080A0C") +
                              hex("010101") + hex("01010109 0B0D") + hex("0101030 80B0C") +
                              clockText + hex("0000") + hex("01010101 0208 81") +
                              hex("0101 0101 0101 0409") + hex("010104080A0C");
    // Piece sizes of 1, 2, 5, 7 and the whole stream put the cuts inside headers, texts and
    // values.
    for (int piece : {1, 2, 5, 7, int(stream.size())}) {
        SCOPED_TRACE(piece);
        // A fresh device for each piece size, with replies captured through setSendToHost instead
        // of the line; got must hold the 1069-byte read reply and the 23-byte clock reply.
        SimDevice d(line.clock);
        d.setStatusIntervalMs(0);
        QByteArray got;
        d.setSendToHost([&](const QByteArray& b) { got += b; });
        for (int i = 0; i < stream.size(); i += piece) d.receive(stream.mid(i, piece));
        EXPECT_EQ(d.polls(), 2);
        EXPECT_EQ(d.readRequests(), 1);
        ASSERT_EQ(d.clockRequests().size(), 1u);
        EXPECT_EQ(d.clockRequests()[0].time, QDateTime(QDate(2013, 12, 31), QTime(23, 59, 59)));
        ASSERT_EQ(d.outputRequests().size(), 1u);
        EXPECT_EQ(d.outputRequests()[0].value, 0x81);
        EXPECT_EQ(d.garbage(), QByteArray("xyz") + hex("0101FF 010101 0000 0101 0101 0101 0409"));
        EXPECT_EQ(got.size(), 1069 + 23);
    }
}

TEST_F(SimDeviceTest, AbandonedWriteIsDroppedAfterSilence) {
    dev.setStatusIntervalMs(0);
    // Timeline: bytes arrive at 0 and at 2900, so the 3000 ms wait counts from 2900. At 5800 the
    // wait is 2900 in; at 6000 it is 3100 in and the write is dropped without a record.
    dev.setIncompleteTimeoutMs(3000);
    const QByteArray before = dev.image();
    line.send(hex("0101020A0C0E") + QByteArray(100, 'x'));
    line.clock.advance(2900);
    line.send(QByteArray(100, 'y'));  // still coming: the wait starts again
    line.clock.advance(2900);
    EXPECT_EQ(dev.incompleteDropped(), 0);
    line.clock.advance(200);
    EXPECT_EQ(dev.incompleteDropped(), 1);
    EXPECT_TRUE(dev.writes().empty());
    EXPECT_EQ(dev.image(), before);

    // A read afterwards is a read, not more image bytes.
    line.send(hex("01010109 0B0D"));
    EXPECT_EQ(line.take().size(), 1069);
}

TEST_F(SimDeviceTest, PacedRepliesAreNeverInterleavedWithStatusFrames) {
    dev.setStatusIntervalMs(100);
    // At about 1600 bytes a second the 1069-byte reply needs about 670 ms, inside the 1500 ms
    // advanced, while status frames fall due every 100 ms.
    dev.setPacing(16, 10);  // about 1600 bytes a second
    line.clock.advance(100);
    line.send(hex("01010109 0B0D"));
    line.clock.advance(1500);
    const QByteArray all = line.take();
    const int start = int(all.indexOf(hex("4C4F0802")));
    ASSERT_GE(start, 0);
    const QByteArray reply = all.mid(start, 1069);
    EXPECT_EQ(reply.right(7), hex("5441494C010203"));
    EXPECT_EQ(quint8(reply[1061]), byteSum(reply, 4, 1060));
    // No status frame starts anywhere inside the 1069 reply bytes.
    EXPECT_EQ(reply.indexOf(hex("4C490755")), -1);
    // The reply took its time on the line.
    EXPECT_GT(line.arrivals.size(), 1069u / 16);
}

TEST(DeviceImage, DefaultImageFollowsTheLayout) {
    const QByteArray img = defaultDeviceImage();
    ASSERT_EQ(img.size(), 1024);
    // Fixed offsets of the layout. The reserved ranges below are inclusive, so {228, 248} is 21
    // zero bytes.
    EXPECT_EQ(img.mid(36, 10), QByteArray("ATD433;\r,") + '\0');
    EXPECT_EQ(img.mid(57, 19), QByteArray("ATD+380671234567;,") + '\0');
    EXPECT_EQ(img.mid(95, 19), QByteArray("ftd;\r,") + QByteArray(13, '\0'));
    EXPECT_EQ(img.mid(209, 19), QByteArray("ATD+380679876543,") + QByteArray(2, '\0'));
    EXPECT_EQ(img.mid(249, 2), QByteArray("7q"));
    EXPECT_EQ(img.mid(272, 4), QByteArray("Zon1"));
    EXPECT_EQ(img.mid(312, 4), QByteArray("Out3"));
    EXPECT_EQ(img.mid(768, 6), QByteArray("ZONA1") + '\0');
    EXPECT_EQ(quint8(img[356]), 0x62);  // -30
    const std::pair<int, int> reserved[] = {
        {228, 248}, {251, 256}, {316, 319}, {367, 369}, {371, 383}};
    for (auto [from, to] : reserved) {
        EXPECT_EQ(img.mid(from, to - from + 1), QByteArray(to - from + 1, '\0')) << from;
    }
}

TEST(DeviceImage, FilesInBothFormsRoundTrip) {
    const QString dir = QStringLiteral(ZAT_BINARY_DIR "/tools_test_images");
    QDir().mkpath(dir);
    const QByteArray img = patternImage();
    // Each form is saved and read back, and must be recognised as the form it was saved in.
    for (auto form : {ImageFileForm::Binary, ImageFileForm::HexText}) {
        const QString path = dir + (form == ImageFileForm::Binary ? "/img.bin" : "/img.hex");
        QString why;
        ASSERT_TRUE(saveImageFile(path, img, form, &why)) << why.toStdString();
        const auto loaded = loadImageFile(path, &why);
        ASSERT_TRUE(loaded) << why.toStdString();
        EXPECT_EQ(loaded->image, img);
        EXPECT_EQ(loaded->form, form);
    }
    // Spaced and lower-case hex is read too; anything else is refused with a reason.
    QFile f(dir + "/spaced.hex");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(img.toHex(' ') + "\n");
    f.close();
    EXPECT_EQ(loadImageFile(f.fileName(), nullptr)->image, img);
    // 1023 'A's are hex digits of the wrong count, 2048 'G's have the hex length but no hex
    // digits, and an empty file has neither; each is refused with a reason.
    for (const QByteArray& junk : {QByteArray(1023, 'A'), QByteArray(2048, 'G'), QByteArray()}) {
        QFile j(dir + "/junk");
        ASSERT_TRUE(j.open(QIODevice::WriteOnly));
        j.write(junk);
        j.close();
        QString why;
        EXPECT_FALSE(loadImageFile(j.fileName(), &why));
        EXPECT_FALSE(why.isEmpty());
    }
    // A missing file is refused too, and the reason pointer may be null.
    EXPECT_FALSE(loadImageFile(dir + "/missing", nullptr));
}

}  // namespace
