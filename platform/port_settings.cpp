/*
 * Parses a "baud,parity,data bits,stop bits" text into PortSettings one field at a time, giving
 * nothing at the first field that does not fit.
 */
#include "port_settings.h"

#include <QStringList>

namespace zat {
namespace {

std::optional<PortSettings::Parity> parseParity(const QString& f) {
    // One letter only, so "none" or "even" is refused.
    if (f.size() != 1) return std::nullopt;
    switch (f[0].toLower().unicode()) {
        case u'n':
            return PortSettings::Parity::None;
        case u'e':
            return PortSettings::Parity::Even;
        case u'o':
            return PortSettings::Parity::Odd;
        case u'm':
            return PortSettings::Parity::Mark;
        case u's':
            return PortSettings::Parity::Space;
        default:
            return std::nullopt;
    }
}

std::optional<PortSettings::StopBits> parseStopBits(const QString& f) {
    // Exact texts, compared after trimming, so "1.0" is refused.
    if (f == QLatin1String("1")) return PortSettings::StopBits::One;
    if (f == QLatin1String("1.5")) return PortSettings::StopBits::OneAndHalf;
    if (f == QLatin1String("2")) return PortSettings::StopBits::Two;
    return std::nullopt;
}

bool allDigits(const QString& f) {
    // Empty fails, so ",n,8,1" is refused. Digits only also refuses "+9600" and "-1", which toInt
    // alone would accept.
    if (f.isEmpty()) return false;
    for (QChar c : f) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

}  // namespace

std::optional<PortSettings> PortSettings::parse(const QString& text) {
    // Split on commas only: "9600,n,8,1," has five fields and is refused.
    const QStringList fields = text.split(QLatin1Char(','));
    if (fields.size() != 4) return std::nullopt;
    const QString baudText = fields[0].trimmed();
    const QString bitsText = fields[2].trimmed();
    if (!allDigits(baudText) || !allDigits(bitsText)) return std::nullopt;

    PortSettings s;
    bool ok = false;
    s.baud = baudText.toInt(&ok);
    // toInt fails on too many digits for int, and "0" fails the positive check.
    if (!ok || s.baud <= 0) return std::nullopt;
    const auto parity = parseParity(fields[1].trimmed());
    if (!parity) return std::nullopt;
    s.parity = *parity;
    s.dataBits = bitsText.toInt(&ok);
    // The digit test has already passed, so only the 5 to 8 range is left to check.
    if (!ok || s.dataBits < 5 || s.dataBits > 8) return std::nullopt;
    const auto stop = parseStopBits(fields[3].trimmed());
    if (!stop) return std::nullopt;
    s.stopBits = *stop;
    return s;
}

}  // namespace zat
