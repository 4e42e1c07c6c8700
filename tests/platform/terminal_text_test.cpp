/*
 * terminalSafe writes control characters, 0x7F and 0x9B among them, as \xHH with uppercase hex,
 * while plain text, Cyrillic, backslashes and 0xA0 pass through unchanged.
 */
#include "terminal_text.h"

#include <gtest/gtest.h>

namespace zat {
namespace {

TEST(TerminalText, ControlCharactersAreEscapedAndEverythingElseStays) {
    EXPECT_EQ(terminalSafe(QStringLiteral("2i0.1")), QStringLiteral("2i0.1"));
    EXPECT_EQ(terminalSafe(QStringLiteral("Время C:\\x")), QStringLiteral("Время C:\\x"));
    EXPECT_EQ(terminalSafe(QStringLiteral("2i\x1b[2J0\r\n")),
              QStringLiteral("2i\\x1B[2J0\\x0D\\x0A"));
    EXPECT_EQ(terminalSafe(QString(QChar(0x7F)) + QChar(0x9B) + QChar(0xA0)),
              QStringLiteral("\\x7F\\x9B") + QChar(0xA0));
}

}  // namespace
}  // namespace zat
