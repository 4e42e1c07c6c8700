/*
 * Converts bytes to and from spaced and compact upper-case hex text. Both decoders read digit
 * pairs through pairAt and reject the whole text on the first bad pair or wrong length, returning
 * nothing rather than a partial result; an empty text decodes to an empty array.
 */
#include "hex_text.h"

#include <algorithm>

namespace zat::hex_text {
namespace {

constexpr char16_t kDigits[] = u"0123456789ABCDEF";

int digitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

}  // namespace

std::optional<quint8> pairAt(const QString& text, qsizetype at) {
    // Rejects a pair cut off at the end: at 3 in a text of 4 characters needs index 4, which is
    // past the end.
    if (at < 0 || at + 2 > text.size()) return std::nullopt;
    const int hi = digitValue(text[at]);
    const int lo = digitValue(text[at + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For example "0A" gives 0 * 16 + 10 = 10, and "ff" gives 15 * 16 + 15 = 255.
    return quint8(hi * 16 + lo);
}

void appendSpacedHex(QString& out, const QByteArray& bytes) {
    // Grow geometrically: the receive path appends one byte at a time.
    const qsizetype needed = out.size() + 3 * bytes.size();
    // Doubling the capacity keeps repeated one-byte appends amortised constant; reserving just
    // what is needed would reallocate on every call.
    if (out.capacity() < needed) out.reserve(std::max(needed, 2 * out.capacity()));
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The high nibble gives the first digit: 0xA5 >> 4 = 10 gives 'A', 0xA5 & 0x0F = 5 gives
        // '5'.
        out.append(QChar(kDigits[b >> 4]));
        out.append(QChar(kDigits[b & 0x0F]));
        out.append(QChar(u' '));
    }
}

QString toSpacedHex(const QByteArray& bytes) {
    QString out;
    appendSpacedHex(out, bytes);
    return out;
}

QString spacedHexByte(unsigned char b) {
    return toSpacedHex(QByteArray(1, static_cast<char>(b)));
}

std::optional<QByteArray> fromSpacedHex(const QString& text) {
    // Every byte takes exactly three characters, so "43 0D" without its final blank, five
    // characters long, is rejected.
    if (text.size() % 3 != 0) return std::nullopt;
    QByteArray out;
    out.reserve(text.size() / 3);
    for (qsizetype i = 0; i < text.size(); i += 3) {
        const auto v = pairAt(text, i);
        // text[i + 2] is in range because the length is a multiple of three; any separator other
        // than one blank fails the whole text.
        if (!v || text[i + 2] != QChar(u' ')) return std::nullopt;
        out.append(static_cast<char>(*v));
    }
    return out;
}

QString toCompactHex(const QByteArray& bytes) {
    QString out;
    out.reserve(2 * bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(QChar(kDigits[b >> 4]));
        out.append(QChar(kDigits[b & 0x0F]));
    }
    return out;
}

std::optional<QByteArray> fromCompactHex(const QString& text) {
    // Two characters per byte, so an odd length such as "ABC" cannot be decoded and is refused
    // before any pair is read.
    if (text.size() % 2 != 0) return std::nullopt;
    QByteArray out;
    out.reserve(text.size() / 2);
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const auto v = pairAt(text, i);
        if (!v) return std::nullopt;
        out.append(static_cast<char>(*v));
    }
    return out;
}

}  // namespace zat::hex_text
