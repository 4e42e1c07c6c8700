/*
 * Checks a phone number and an SMS text against the modem policy and words each refusal in Russian
 * for the window and in English for the shell. Each check returns the first refusal it finds, and
 * the isSafe forms only compare that result with None.
 */
#include "modem_text_policy.h"

namespace zat::modem_policy {

// The order decides which refusal is given: an empty number first, then the characters, then the
// length. So "+" alone is EmptyNumber, and "+12a" is NumberCharacters even when it is also too
// long.
Refusal checkNumber(const QString& number) {
    const QStringView digits =
        number.startsWith(u'+') ? QStringView(number).mid(1) : QStringView(number);
    if (digits.isEmpty()) return Refusal::EmptyNumber;
    for (QChar c : digits)
        if (c < u'0' || c > u'9') return Refusal::NumberCharacters;
    // The length counts the "+": "+" followed by 30 digits is 31 characters, more than 30, and is
    // refused.
    if (number.size() > kMaxNumberLength) return Refusal::NumberTooLong;
    return Refusal::None;
}

Refusal checkSmsText(const QString& text) {
    // Below 0x20 covers CR, LF, tab, Ctrl-Z (0x1A) and ESC (0x1B); 0x7F is DEL. Characters above
    // 0x7F pass.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return Refusal::SmsControlCharacters;
    return Refusal::None;
}

bool isSafeNumber(const QString& number) {
    return checkNumber(number) == Refusal::None;
}

bool isSafeSmsText(const QString& text) {
    return checkSmsText(text) == Refusal::None;
}

QString refusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            break;
        case Refusal::EmptyNumber:
            return QStringLiteral("Введите номер телефона");
        case Refusal::NumberCharacters:
            return QStringLiteral(
                "Номер телефона может содержать только цифры и один знак "
                "\"+\" в начале. Ничего не отправлено");
        case Refusal::NumberTooLong:
            return QStringLiteral("Номер телефона длиннее %1 знаков. Ничего не отправлено")
                .arg(kMaxNumberLength);
        case Refusal::SmsControlCharacters:
            return QStringLiteral(
                "Текст СМС содержит управляющие символы (перевод строки, "
                "табуляция, Ctrl-Z и т.п.). Ничего не отправлено");
    }
    // None breaks out of the switch and reaches here, so it gets an empty text.
    return QString();
}

QString refusalTextForShell(Refusal refusal) {
    switch (refusal) {
        case Refusal::None:
            break;
        case Refusal::EmptyNumber:
            return QStringLiteral("the phone number is empty");
        case Refusal::NumberCharacters:
            return QStringLiteral(
                "a phone number may hold only digits and one leading \"+\" "
                "(no \";\", spaces, quotes or control characters); nothing "
                "was sent");
        case Refusal::NumberTooLong:
            return QStringLiteral(
                       "the phone number is longer than %1 characters; nothing was "
                       "sent")
                .arg(kMaxNumberLength);
        case Refusal::SmsControlCharacters:
            return QStringLiteral(
                "the SMS text holds control characters (line breaks, tabs, "
                "Ctrl-Z, ...); nothing was sent");
    }
    // As in refusalText, None gives an empty text.
    return QString();
}

}  // namespace zat::modem_policy
