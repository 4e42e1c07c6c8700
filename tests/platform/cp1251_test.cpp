/*
 * Tests the Windows-1251 helpers: decoding then encoding must give back each of the 256 byte
 * values, known letters must map to known bytes both ways, a character outside the page has no
 * code and encodes as "?", and only space through tilde counts as printable ASCII.
 */
#include "cp1251.h"

#include <gtest/gtest.h>

using namespace zat;

TEST(Cp1251, RoundTripsEveryByte) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(cp1251::encode(cp1251::decode(all)), all);
}

TEST(Cp1251, KnownLetters) {
    EXPECT_EQ(cp1251::encode(QStringLiteral("Аяё№")), QByteArray("\xC0\xFF\xB8\xB9"));
    EXPECT_EQ(cp1251::decode(QByteArray("\xCF\xF0\xE8")), QStringLiteral("При"));
    EXPECT_FALSE(cp1251::encodeChar(QChar(0x4E2D)).has_value());  // no code in this page
    EXPECT_EQ(cp1251::encode(QString(QChar(0x4E2D))), QByteArray("?"));
}

TEST(Cp1251, PrintableAsciiIsJudgedByTheCodePage) {
    EXPECT_TRUE(cp1251::isPrintableAscii(u' '));
    EXPECT_TRUE(cp1251::isPrintableAscii(u'~'));
    EXPECT_FALSE(cp1251::isPrintableAscii(QChar(0x7F)));
    EXPECT_FALSE(cp1251::isPrintableAscii(QChar(0x1F)));
    EXPECT_FALSE(cp1251::isPrintableAscii(QChar(0x0410)));  // Cyrillic A
    EXPECT_FALSE(cp1251::isPrintableAscii(QChar(0x4E2D)));
}
