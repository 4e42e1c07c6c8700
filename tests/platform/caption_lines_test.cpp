/*
 * Tests the caption line format: parse drops the lines with no tab (here the header and the blank
 * line) and splits each other line at its first tab, keeping the value untouched, while join puts
 * CR LF after every line, empty ones included.
 */
#include "caption_lines.h"

#include <gtest/gtest.h>

using namespace zat;

TEST(CaptionLines, SplitsAtFirstTabAndKeepsTheRestUntrimmed) {
    const auto entries = caption_lines::parse(
        QStringLiteral("header line\r\nkey\t value\twith tab \r\n\r\nempty\t\r\nlast\tx"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].first, QStringLiteral("key"));
    EXPECT_EQ(entries[0].second, QStringLiteral(" value\twith tab "));
    EXPECT_EQ(entries[1].second, QString());
    EXPECT_EQ(entries[2].second, QStringLiteral("x"));
}

TEST(CaptionLines, JoinEndsEveryLineWithCrLf) {
    EXPECT_EQ(caption_lines::join({QStringLiteral("a"), QString()}), QStringLiteral("a\r\n\r\n"));
}
