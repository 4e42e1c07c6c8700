/*
 * Builds the byte messages the configurator sends: fixed six-byte headers and requests from a
 * local helper, and the clock request, which puts an AT+CCLK command with the formatted time after
 * its header. Each call returns a new QByteArray.
 */
#include "exchange_messages.h"

namespace zat::exchange::msg {

namespace {
QByteArray bytes(std::initializer_list<unsigned char> values) {
    QByteArray out;
    // The cast keeps values above 0x7F as single raw bytes.
    for (unsigned char v : values) out.append(char(v));
    return out;
}
}  // namespace

QByteArray readRequest() {
    return bytes({0x01, 0x01, 0x01, 0x09, 0x0B, 0x0D});
}

QByteArray writeHeader() {
    return bytes({0x01, 0x01, 0x02, 0x0A, 0x0C, 0x0E});
}

QByteArray clockHeader() {
    return bytes({0x01, 0x01, 0x03, 0x08, 0x0B, 0x0C});
}

QByteArray outputHeader() {
    return bytes({0x01, 0x01, 0x01, 0x01, 0x02, 0x08});
}

QByteArray poll() {
    return bytes({0x01, 0x01, 0x04, 0x08, 0x0A, 0x0C});
}

QByteArray clockRequest(const QDateTime& localTime) {
    // Two digits each, whatever the user's locale: the device's modem reads these digits.
    const QDate d = localTime.date();
    const QTime t = localTime.time();
    // Width 2 with '0' fill pads single digits, so 5 becomes "05".
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    // Only the last two digits of the year are sent.
    const QString stamp = two(d.year() % 100) + u'/' + two(d.month()) + u'/' + two(d.day()) + u',' +
                          two(t.hour()) + u':' + two(t.minute()) + u':' + two(t.second());
    QByteArray out = clockHeader();
    out += "AT+CCLK=\"";
    // The stamp holds only digits and separators, so Latin-1 loses nothing.
    out += stamp.toLatin1();
    out += "+00\"\r";
    // The zero byte is appended separately because appending a C string stops at its terminator.
    out.append('\0');
    return out;
}

}  // namespace zat::exchange::msg
