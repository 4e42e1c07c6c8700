/*
 * Tests the checks on text sent to a modem. A phone number may hold only ASCII digits with at most
 * one leading plus, needs at least one digit, and may be at most kMaxNumberLength characters long;
 * an SMS text may hold no control characters. Each refusal has a text for the user and one for the
 * shell, and only Refusal::None has empty ones.
 */
#include "modem_text_policy.h"

#include <gtest/gtest.h>

namespace zat::modem_policy {
namespace {

TEST(ModemTextPolicy, NumbersAreDigitsWithAtMostOneLeadingPlus) {
    const struct {
        QString number;
        Refusal expected;
    } cases[] = {
        {"+380671234567", Refusal::None},
        {"0671234567", Refusal::None},
        {"5", Refusal::None},
        {"", Refusal::EmptyNumber},
        {"+", Refusal::EmptyNumber},
        // A ";" makes a voice call and lets more commands follow on the same line.
        {"+38067;+CFUN=0", Refusal::NumberCharacters},
        {"0671234567;", Refusal::NumberCharacters},
        {"+38067\"\rATD0", Refusal::NumberCharacters},
        {"067\rATH", Refusal::NumberCharacters},
        {"++38067", Refusal::NumberCharacters},
        {"38+067", Refusal::NumberCharacters},
        {"067 123", Refusal::NumberCharacters},
        {"*100#", Refusal::NumberCharacters},
        {QStringLiteral("０６７"), Refusal::NumberCharacters},  // digits of another script
        {"+" + QString(kMaxNumberLength - 1, u'1'), Refusal::None},
        {QString(kMaxNumberLength + 1, u'1'), Refusal::NumberTooLong},
    };
    // The limit counts the plus: a plus and kMaxNumberLength - 1 digits pass, while
    // kMaxNumberLength + 1 digits are refused.
    for (const auto& c : cases) {
        EXPECT_EQ(checkNumber(c.number), c.expected) << c.number.toStdString();
        EXPECT_EQ(isSafeNumber(c.number), c.expected == Refusal::None);
        EXPECT_EQ(refusalText(c.expected).isEmpty(), c.expected == Refusal::None);
        EXPECT_EQ(refusalTextForShell(c.expected).isEmpty(), c.expected == Refusal::None);
    }
}

TEST(ModemTextPolicy, SmsTextsHoldNoControlCharacters) {
    EXPECT_TRUE(isSafeSmsText(QStringLiteral("Xenzwi6f")));
    EXPECT_TRUE(isSafeSmsText(QString()));
    EXPECT_TRUE(isSafeSmsText(QStringLiteral("Привет, \"дом\"; 50%")));
    // Each control character, placed between ordinary text and a following "AT", is refused.
    for (char16_t c : {u'\0', u'\t', u'\n', u'\r', char16_t(0x1A), char16_t(0x1B), char16_t(0x7F)})
        EXPECT_EQ(checkSmsText(QStringLiteral("ab") + QChar(c) + QStringLiteral("AT")),
                  Refusal::SmsControlCharacters)
            << int(c);
}

}  // namespace
}  // namespace zat::modem_policy
