// The image's hex-text forms and the checksum.
#include "image_text.h"

#include <gtest/gtest.h>

#include "hex_text.h"
#include "image_layout.h"
#include "image_test_support.h"
#include "zat_error.h"

namespace zat::image {
namespace {

using namespace test;

// Byte n is (7n + 3) mod 256, so byte 0 is 0x03, byte 1 is 0x0A and byte 342 is 0x5D; as 7 is odd,
// every byte value occurs in any 256 consecutive bytes.
QByteArray everyValue() {
    QByteArray image(kImageSize, '\0');
    for (int n = 0; n < kImageSize; ++n) image[n] = char((n * 7 + 3) & 0xFF);
    return image;
}

// The compact form takes two characters per byte; the spaced form has a 12-character head and then
// three characters per byte, which the offsets 2n and 12 + 3n check, along with upper-case output
// and acceptance of lower case.
TEST(ImageText, BothFormsPutByteNWhereTheExchangeAndTheFileLookForIt) {
    const QByteArray image = everyValue();
    const QString compact = compactText(image);
    const QString spaced = spacedText(image);
    ASSERT_EQ(compact.size(), 2048);
    ASSERT_EQ(spaced.size(), kSpacedImageLength);
    EXPECT_TRUE(spaced.startsWith("4C 4F 08 02 "));
    for (int n : {0, 1, 342, 1023}) {
        const QString hh = hex_text::compactHexByte(quint8(image[n]));
        EXPECT_EQ(compact.mid(2 * n, 2), hh) << n;            // characters 2n+1, 2n+2
        EXPECT_EQ(spaced.mid(12 + 3 * n, 3), hh + ' ') << n;  // characters 13+3n, 14+3n
    }
    EXPECT_EQ(compact, compact.toUpper());
    EXPECT_EQ(imageFromCompactText(compact), image);
    EXPECT_EQ(imageFromSpacedText(spaced), image);
    EXPECT_EQ(spacedTextFromCompact(compact), spaced);
    EXPECT_EQ(imageFromCompactText(compact.toLower()), image);
}

// 1000 digits hold 500 whole bytes, so the first missing byte is 500; a 1001st half digit does not
// complete a byte and still reports 500. Compact text one byte too long or with a non-hex
// character is also refused.
TEST(ImageText, AFileImageThatRunsShortIsRefusedAtItsFirstMissingByte) {
    const QString compact = compactText(everyValue());
    const struct {
        QString digits;
        const char* named;
    } cases[] = {
        {QString(), "байт 0 "},
        {compact.left(1000), "байт 500 "},
        {compact.left(1001), "байт 500 "},
        {compact.left(2047), "байт 1023 "},
    };
    for (const auto& c : cases) {
        const QString spaced = spacedTextFromCompact(c.digits);
        EXPECT_EQ(spaced.left(12), kReplyHead);
        try {
            imageFromSpacedText(spaced);
            ADD_FAILURE() << c.digits.size();
        } catch (const ZatError& e) {
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.named)))
                << e.description().toStdString();
        }
        EXPECT_THROW(imageFromCompactText(c.digits), ZatError) << c.digits.size();
    }
    EXPECT_THROW(imageFromCompactText(compact + "00"), ZatError);
    EXPECT_THROW(imageFromCompactText(QString(compact).replace(77, 1, u'g')), ZatError);
}

// 0xFF + 0x01 = 256 gives 0; 0x80 + 0x80 + 0x0A = 266 gives 0x0A; 1024 × 255 = 261120 is 1020 ×
// 256, so it also gives 0.
TEST(ImageText, ChecksumIsTheByteSumModulo256) {
    EXPECT_EQ(hex_text::byteSum(QByteArray(kImageSize, '\0')), 0x00);
    EXPECT_EQ(hex_text::byteSum(bytes({0xFF, 0x01})), 0x00);
    EXPECT_EQ(hex_text::byteSum(bytes({0xFF, 0x02})), 0x01);
    EXPECT_EQ(hex_text::byteSum(bytes({0x80, 0x80, 0x0A})), 0x0A);
    EXPECT_EQ(hex_text::byteSum(QByteArray(kImageSize, char(0xFF))), 0x00);  // 1024 * 255
    EXPECT_EQ(hex_text::compactHexByte(0x0A), "0A");
    EXPECT_EQ(hex_text::compactHexByte(0xF0), "F0");
}

}  // namespace
}  // namespace zat::image
