/*
 * Tests the hex text forms of byte strings: spaced, with two upper-case digits and a blank after
 * each byte, and compact, with digits only. Each known case is checked both ways, every byte value
 * round-trips in both forms, and malformed text gives an empty optional while lower-case digits
 * are taken. pairAt reads one two-digit pair at any position of a longer text.
 */
#include "hex_text.h"

#include <gtest/gtest.h>

namespace zat::hex_text {
namespace {

// Each int is cut to one char, so 0xFF stays a single byte.
QByteArray bytes(std::initializer_list<int> v) {
    QByteArray out;
    for (int b : v) out.append(static_cast<char>(b));
    return out;
}

TEST(HexText, SpacedFormOfKnownBytes) {
    struct Case {
        QByteArray in;
        QString spaced;
        QString compact;
    };
    const Case cases[] = {
        {{}, "", ""},
        {bytes({0x43, 0x0D, 0x00}), "43 0D 00 ", "430D00"},
        {bytes({0x0A}), "0A ", "0A"},
        {bytes({0xFF, 0x80, 0x7F, 0x01}), "FF 80 7F 01 ", "FF807F01"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toSpacedHex(c.in), c.spaced);
        EXPECT_EQ(toCompactHex(c.in), c.compact);
        EXPECT_EQ(fromSpacedHex(c.spaced), c.in);
        EXPECT_EQ(fromCompactHex(c.compact), c.in);
    }
    EXPECT_EQ(spacedHexByte(0x00), "00 ");
}

TEST(HexText, EveryByteRoundTripsAndSitsAtThreeCharactersPerByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(static_cast<char>(b));
    const QString spaced = toSpacedHex(all);
    // Exactly three characters per byte: 256 bytes give 768.
    ASSERT_EQ(spaced.size(), 3 * 256);
    for (int k = 0; k < 256; ++k) {
        // Byte k of a stretch starting at position p (from 1) starts at p + 3k.
        EXPECT_EQ(spaced.mid(3 * k, 3), spacedHexByte(static_cast<unsigned char>(k)));
    }
    EXPECT_EQ(fromSpacedHex(spaced), all);
    EXPECT_EQ(fromCompactHex(toCompactHex(all)), all);

    QString grown = QStringLiteral("4C 4F ");
    appendSpacedHex(grown, bytes({0x08, 0x02}));
    EXPECT_EQ(grown, "4C 4F 08 02 ");
}

TEST(HexText, MalformedTextIsRefused) {
    // Refused: a lone digit, a last byte with no blank after it, a doubled or leading blank, and a
    // non-hex digit.
    for (const char* bad : {"4", "43", "430 ", "4G ", "43 0D", "43  ", " 43 "}) {
        EXPECT_FALSE(fromSpacedHex(bad).has_value()) << bad;
    }
    // The compact form refuses an odd count of digits and any other character, the blank included.
    for (const char* bad : {"4", "4G", "43 0D", "ABC"}) {
        EXPECT_FALSE(fromCompactHex(bad).has_value()) << bad;
    }
    EXPECT_EQ(fromSpacedHex("4c 0d "), bytes({0x4C, 0x0D}));
    EXPECT_EQ(fromCompactHex("4c0d"), bytes({0x4C, 0x0D}));
}

TEST(HexText, PairAtReadsTwoDigitsAnywhereAndNothingElse) {
    const QString text = QStringLiteral("4c F0 9G 0");
    struct Case {
        qsizetype at;
        std::optional<quint8> value;
    };
    const Case cases[] = {
        {0, 0x4C},           // lower case
        {3, 0xF0},           // upper case
        {1, std::nullopt},   // "c " : the blank is no digit
        {6, std::nullopt},   // "9G"
        {9, std::nullopt},   // one digit left before the end
        {10, std::nullopt},  // at the end
        {-1, std::nullopt},  // before the start
        {8, std::nullopt},   // " 0"
    };
    // Positions off the text, or with fewer than two characters left, give no value rather than
    // failing.
    for (const auto& c : cases) EXPECT_EQ(pairAt(text, c.at), c.value) << c.at;
    // Characters beyond Latin-1 that fold to digits elsewhere are not digits here.
    EXPECT_FALSE(pairAt(QStringLiteral("\uFF11\uFF12"), 0).has_value());
    EXPECT_FALSE(pairAt(QStringLiteral("\u0661\u0662"), 0).has_value());
}

}  // namespace
}  // namespace zat::hex_text
