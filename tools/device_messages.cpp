/*
 * Builds the fixed byte sequences of the device protocol and assembles the device's frames from
 * them. Status frames carry the status fields between their start and end markers. Read replies
 * wrap a padded image, the two voltages and a padded tail in markers, with an 8-bit sum over the
 * body. Clock replies format a time as text. parseClockText works the other way: it accepts the
 * host's clock-setting text only when every byte has the expected shape and the date and time are
 * valid.
 */
#include "device_messages.h"

namespace zat::sim::msg {

namespace {
// Appends each value as one byte, in order, so character values such as 'L' come out as their
// ASCII codes.
QByteArray bytes(std::initializer_list<unsigned char> list) {
    QByteArray out;
    for (unsigned char b : list) out.append(char(b));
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

QByteArray statusStart() {
    return bytes({'L', 'I', 0x07, 0x55});
}
QByteArray statusEnd() {
    return bytes({'E', 'N', 0x05, 0x09});
}
QByteArray readReplyStart() {
    return bytes({'L', 'O', 0x08, 0x02});
}
QByteArray readReplyEnd() {
    return bytes({'T', 'A', 'I', 'L', 0x01, 0x02, 0x03});
}
QByteArray writeAck() {
    return bytes({'A', 'C', 0x03, 0x01});
}
QByteArray writeRefusal() {
    return bytes({'N', 'K', 0x02, 0x06});
}
QByteArray clockReplyStart() {
    return QByteArrayLiteral("CLK:");
}

// The char is cast to quint8 first so bytes of 0x80 and above add as 128..255 rather than as
// negative values. Masking after each addition keeps the sum in 0..255; for example 0xF0 + 0x20
// gives 0x10.
quint8 sum8(const QByteArray& data) {
    unsigned sum = 0;
    for (char c : data) sum = (sum + quint8(c)) & 0xFF;
    return quint8(sum);
}

namespace {
// Cuts the version to five bytes, then pads a shorter one with blanks ("2i0" becomes "2i0  "), so
// the fields after it never shift.
QByteArray fiveCharVersion(const QByteArray& version) {
    return version.left(5).leftJustified(5, ' ');
}
}  // namespace

// 4 marker bytes + 5 version + 6 status bytes + 4 end bytes = 19, matching kStatusFrameSize; the
// guard byte is 0x08 when armed and 0 otherwise.
QByteArray statusFrame(const DeviceStatus& s) {
    QByteArray f = statusStart();
    f += fiveCharVersion(s.version);
    f.append(char(s.analogTenths));
    f.append(char(s.supplyTenths));
    f.append(char(s.inputsAlarm));
    f.append(char(s.temperature));
    f.append(char(s.outputs));
    f.append(char(s.guard ? 0x08 : 0x00));
    f += statusEnd();
    return f;
}

// 5 version bytes and 4 status bytes make 9; leftJustified with truncation zero-fills them to
// exactly 31 and would cut a longer result.
QByteArray defaultReplyTail(const DeviceStatus& s) {
    QByteArray t = fiveCharVersion(s.version);
    t.append(char(s.inputsAlarm));
    t.append(char(s.temperature));
    t.append(char(s.outputs));
    t.append(char(s.guard ? 0x08 : 0x00));
    return t.leftJustified(kReplyTailSize, '\0', true);
}

QByteArray readReply(const QByteArray& image, const DeviceStatus& s, const QByteArray& tail) {
    // The image is forced to exactly 1024 bytes, so the body is 1024 + 2 + 31 = 1057 bytes and the
    // whole reply is 4 + 1057 + 1 + 7 = 1069 (kReadReplySize); the sum covers only the body, not
    // the markers.
    QByteArray body = image.leftJustified(kImageSize, '\0', true);
    body.append(char(s.analogTenths));
    body.append(char(s.supplyTenths));
    body += tail.leftJustified(kReplyTailSize, '\0', true);
    return readReplyStart() + body + char(sum8(body)) + readReplyEnd();
}

QByteArray doubledReadReply(const QByteArray& plainReply) {
    // The markers go out once: the host finds the end marker as it stands and keeps the
    // first of every pair in between.
    const int start = readReplyStart().size();
    // For a 1069-byte reply, the 1058 bytes between the markers (body and checksum) become 2116,
    // giving 4 + 2116 + 7 = 2127 bytes.
    const int end = readReplyEnd().size();
    QByteArray out = plainReply.left(start);
    for (int i = start; i < plainReply.size() - end; ++i) {
        out.append(plainReply[i]);
        out.append(plainReply[i]);
    }
    return out + plainReply.right(end);
}

// "CLK:" (4) + blank and quote (2) + 17 stamp characters = 23 bytes, matching kClockReplySize.
QByteArray clockReply(const QDateTime& time) {
    return clockReplyStart() + QByteArrayLiteral(" \"") +
           time.toString(QStringLiteral("yy/MM/dd,HH:mm:ss")).toLatin1();
}

std::optional<QDateTime> parseClockText(const QByteArray& text) {
    // AT+CCLK="yy/MM/dd,hh:mm:ss+00" CR 00
    static const QByteArray head = QByteArrayLiteral("AT+CCLK=\"");
    // The CR and the trailing zero byte are built with explicit lengths, so the zero byte is kept;
    // the head is 9 bytes and the tail 6, so the only accepted length is 9 + 17 + 6 = 32.
    static const QByteArray tail = QByteArray("+00\"\r", 5) + QByteArray(1, '\0');
    if (text.size() != head.size() + 17 + tail.size()) return std::nullopt;
    if (!text.startsWith(head) || !text.endsWith(tail)) return std::nullopt;
    const QByteArray stamp = text.mid(head.size(), 17);
    for (int i = 0; i < stamp.size(); ++i) {
        const char c = stamp[i];
        // A '0' in the pattern requires a digit at that position; any other pattern character must
        // appear exactly.
        const char sep = QByteArrayLiteral("00/00/00,00:00:00")[i];
        if (sep == '0' ? (c < '0' || c > '9') : c != sep) return std::nullopt;
    }
    // The two-digit year is read as 2000 + yy; impossible values such as month 13, 30 February or
    // hour 24 make the date or time invalid and yield nothing.
    const QDate date(2000 + stamp.mid(0, 2).toInt(), stamp.mid(3, 2).toInt(),
                     stamp.mid(6, 2).toInt());
    const QTime time(stamp.mid(9, 2).toInt(), stamp.mid(12, 2).toInt(), stamp.mid(15, 2).toInt());
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

}  // namespace zat::sim::msg
