/*
 * Turns status-frame bytes into grid texts and a DeviceStatus value, and checks and converts the
 * device clock text. voltageText and temperatureText format one field each; frameVersion takes the
 * version bytes out of the spaced-hex buffer through reply_text, whose missing or bad bytes throw
 * ZatError; deviceStatus unpacks all six fields at once. The functions share no state.
 */
#include "device_status.h"

#include "cp1251.h"
#include "exchange_messages.h"
#include "reply_text.h"

namespace zat::exchange {

// Integer division and remainder give the two parts: 123 tenths gives "+12", the separator, then
// "3V".
QString voltageText(quint8 tenths, const QLocale& locale) {
    // Built from digits, so that only the separator comes from the locale.
    return u'+' + QString::number(tenths / 10) + locale.decimalPoint() +
           QString::number(tenths % 10) + u'V';
}

QString temperatureText(quint8 value) {
    if (value == 128) return QString();
    // Values above 128 are negative in two's complement: 0xFB is 251, and 256 - 251 gives "-5".
    if (value > 128) return u'-' + QString::number(256 - value);
    return QString::number(value);
}

QString frameVersion(const QString& buffer, int start) {
    // Too short a buffer returns "" here rather than reaching bytesAt, which would throw on the
    // missing byte.
    if (buffer.size() - start < msg::kVersionMinChars) return QString();
    return cp1251::decode(
        reply_text::bytesAt(buffer, start, msg::kVersionFirstByte, msg::kVersionBytes));
}

DeviceStatus deviceStatus(const StatusFields& f, const QString& version) {
    DeviceStatus s;
    s.firmwareVersion = version;
    s.analogVolts = f.analogTenths / 10.0;
    s.supplyVolts = f.supplyTenths / 10.0;
    // With 128 the temperature is left as DeviceStatus starts it; otherwise 200 becomes -56 and
    // 100 stays 100.
    if (f.temperature != 128)
        s.temperature = f.temperature > 128 ? int(f.temperature) - 256 : int(f.temperature);
    // Bit i goes to index i, so index 0 is input 1.
    for (int i = 0; i < 8; ++i) s.inputAlarm[std::size_t(i)] = (f.inputs >> i) & 1;
    for (int i = 0; i < 3; ++i) s.outputOn[std::size_t(i)] = (f.outputs >> i) & 1;
    // Only bit 3 of the guard byte is read; the other bits are ignored.
    s.armed = (f.guard >> 3) & 1;
    return s;
}

QDateTime deviceClockTime(const QString& text) {
    // yy/MM/dd,hh:mm:ss: two digits each, the century is this one.
    static const QString shape = QStringLiteral("99/99/99,99:99:99");
    if (text.size() != shape.size()) return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = shape[i] == u'9';
        // Any wrong length, non-digit or misplaced separator gives an invalid QDateTime.
        if (digit ? !text[i].isDigit() : text[i] != shape[i]) return {};
    }
    auto n = [&text](int at) { return text.mid(at, 2).toInt(); };
    // The fields start at characters 0, 3, 6, 9, 12 and 15, each two digits long.
    const QDate date(2000 + n(0), n(3), n(6));
    const QTime time(n(9), n(12), n(15));
    // Text of the right shape can still name an impossible month, day or hour, and that also gives
    // an invalid QDateTime.
    if (!date.isValid() || !time.isValid()) return {};
    return QDateTime(date, time);
}

}  // namespace zat::exchange
