#pragma once

#include <QString>

// What the installer types for the modem (a phone number, an SMS text) goes out inside AT
// commands, so one policy decides for both programs what may be sent; a text it refuses is
// not sent at all, nothing of it is quietly dropped.
//
// A number is digits with at most one "+" in front. Anything else could change what the
// modem does: a ";" turns a data call into a voice call and lets further commands follow on
// the same line, a carriage return ends the command early, a quote ends the quoted number
// of the SMS command. An SMS text holds no control characters: Ctrl-Z would send it early
// and let the rest run as commands, ESC cancels it, a carriage return or line feed ends the
// line in some modems.

namespace zat::modem_policy {

// Error number of a text the policy refuses.
inline constexpr int kUnsafeModemText = 5;
// Longer than any number a network takes; a longer "number" would only keep the modem
// busy dialling past every time limit.
inline constexpr int kMaxNumberLength = 30;

enum class Refusal {
    None,
    EmptyNumber,
    NumberCharacters,  // anything but digits and one leading "+"
    NumberTooLong,
    SmsControlCharacters,
};

Refusal checkNumber(const QString& number);
Refusal checkSmsText(const QString& text);
bool isSafeNumber(const QString& number);
bool isSafeSmsText(const QString& text);

// The window's message for a refusal (empty for None).
QString refusalText(Refusal refusal);
// The same for the command-line tools, in their language.
QString refusalTextForShell(Refusal refusal);

}  // namespace zat::modem_policy
