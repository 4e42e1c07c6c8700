#include "modem_text.h"

#include <gtest/gtest.h>

namespace zat::link::modem_text {
namespace {

// The texts are checked by the modem text policy before these are built (see the link's
// tests); here only the shape of the commands.
TEST(ModemText, CommandsCarryTheNumberAndTheMessageAsTheyAre) {
    EXPECT_EQ(dialCommand("+380671234567"), "ATD+380671234567\r");
    EXPECT_EQ(smsSendCommand("+380671234567"), "AT+CMGS=\"+380671234567\",145\r");
    EXPECT_EQ(smsSendCommand("0671234567"), "AT+CMGS=\"0671234567\",129\r");
    const QChar z(26);
    EXPECT_EQ(smsBody("Xenzwi6f"), QString("Xenzwi6f") + z + '\r');
    EXPECT_EQ(smsBody(""), QString(z) + '\r');
    EXPECT_EQ(smsBody(QStringLiteral("Привет")), QStringLiteral("Привет") + z + '\r');
}

}  // namespace
}  // namespace zat::link::modem_text
