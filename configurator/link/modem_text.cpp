#include "modem_text.h"

namespace zat::link::modem_text {
namespace {

bool isControl(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

QString numberForCommand(const QString& number, bool quoted) {
    QString out;
    out.reserve(number.size());
    for (QChar c : number) {
        if (isControl(c) || (quoted && c == QLatin1Char('"'))) continue;
        out.append(c);
    }
    return out;
}

}  // namespace

QString dialCommand(const QString& number) {
    return QStringLiteral("ATD") + numberForCommand(number, false) + QChar(13);
}

QString smsSendCommand(const QString& number) {
    const QString n = numberForCommand(number, true);
    const QString type =
        n.startsWith(QLatin1Char('+')) ? QStringLiteral(",145") : QStringLiteral(",129");
    return QStringLiteral("AT+CMGS=\"") + n + QLatin1Char('"') + type + QChar(13);
}

QString smsBody(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == 0x1A || u == 0x1B || u == 0x00) continue;
        out.append(c);
    }
    out.append(QChar(26));
    out.append(QChar(13));
    return out;
}

}  // namespace zat::link::modem_text
