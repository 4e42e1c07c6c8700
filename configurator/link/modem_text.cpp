/*
 * Builds the modem's command texts: the dial line, the SMS header with its number type chosen by a
 * leading "+", and the message ended by Ctrl-Z and CR.
 */
#include "modem_text.h"

namespace zat::link::modem_text {

QString dialCommand(const QString& number) {
    return QStringLiteral("ATD") + number + QChar(13);
}

QString smsSendCommand(const QString& number) {
    const QString type =
        number.startsWith(QLatin1Char('+')) ? QStringLiteral(",145") : QStringLiteral(",129");
    return QStringLiteral("AT+CMGS=\"") + number + QLatin1Char('"') + type + QChar(13);
}

QString smsBody(const QString& text) {
    return text + QChar(26) + QChar(13);
}

}  // namespace zat::link::modem_text
