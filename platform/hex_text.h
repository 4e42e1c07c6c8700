#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zat::hex_text {

// Spaced hex text: every byte as two upper-case hex digits followed by one blank
// ("43 0D 00 " for 0x43 0x0D 0x00), so byte k of a stretch starting at position p
// (counted from 1) starts at p + 3k. The receive buffer and every reply marker use it.
QString toSpacedHex(const QByteArray& bytes);
// Appends to `out` in place: the receive path grows its buffer one byte at a time.
void appendSpacedHex(QString& out, const QByteArray& bytes);
// The three characters of one byte ("0A ").
QString spacedHexByte(unsigned char b);
// Bytes of a spaced hex text; nothing when the text is not a run of "HH " groups.
// Lower-case digits are accepted.
std::optional<QByteArray> fromSpacedHex(const QString& text);

// Value of the two hex digits (either case) at text[at] and text[at + 1]; nothing when the
// text ends before them or either is not a hex digit. Every reader of hex text goes
// through it.
std::optional<quint8> pairAt(const QString& text, qsizetype at);

// Compact hex text: two upper-case hex digits per byte, no separators (the settings image).
QString toCompactHex(const QByteArray& bytes);
// Bytes of a compact hex text; nothing for an odd length or a non-hex character.
std::optional<QByteArray> fromCompactHex(const QString& text);

// One byte as two upper-case hex digits ("0A").
inline QString compactHexByte(unsigned char b) {
    constexpr char16_t digits[] = u"0123456789ABCDEF";
    const QChar pair[2] = {QChar(digits[b >> 4]), QChar(digits[b & 0x0F])};
    return QString(pair, 2);
}

// Sum of the byte values modulo 256: the checksum of the settings image on the line and
// in the configuration file.
inline quint8 byteSum(const QByteArray& bytes) {
    unsigned sum = 0;
    for (char c : bytes) sum += static_cast<unsigned char>(c);
    return static_cast<quint8>(sum & 0xFF);
}

}  // namespace zat::hex_text
