#include "modem_text.h"

#include <gtest/gtest.h>

namespace zat::link::modem_text {
namespace {

TEST(ModemText, CommandsCarryTheNumberAndTextUnchangedUnlessTheyWouldBreakTheCommand) {
    struct Case {
        QString number;
        QString dial;
        QString cmgs;
    };
    const Case cases[] = {
        {"+380671234567", "ATD+380671234567\r", "AT+CMGS=\"+380671234567\",145\r"},
        {"0671234567", "ATD0671234567\r", "AT+CMGS=\"0671234567\",129\r"},
        {"", "ATD\r", "AT+CMGS=\"\",129\r"},
        {"*100#", "ATD*100#\r", "AT+CMGS=\"*100#\",129\r"},
        // A CR would end the command and start another; a quote would end the number.
        {"067\rATH", "ATD067ATH\r", "AT+CMGS=\"067ATH\",129\r"},
        {"+38\"067\x1b", "ATD+38\"067\r", "AT+CMGS=\"+38067\",145\r"},
        {"\"+38067", "ATD\"+38067\r", "AT+CMGS=\"+38067\",145\r"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialCommand(c.number), c.dial);
        EXPECT_EQ(smsSendCommand(c.number), c.cmgs);
    }
}

TEST(ModemText, MessageEndsWithCtrlZAndCrAndCannotEndEarly) {
    const QChar z(26), esc(27), nul(0);
    EXPECT_EQ(smsBody("Xenzwi6f"), QString("Xenzwi6f") + z + '\r');
    EXPECT_EQ(smsBody(""), QString(z) + '\r');
    EXPECT_EQ(smsBody(QString("ab") + z + "AT" + esc + nul + "c\r\nd"),
              QString("abATc\r\nd") + z + '\r');
    EXPECT_EQ(smsBody(QStringLiteral("Привет")), QStringLiteral("Привет") + z + '\r');
}

}  // namespace
}  // namespace zat::link::modem_text
