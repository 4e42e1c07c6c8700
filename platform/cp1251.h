#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zat::cp1251 {

// Texts live as QString (UTF-16) in the programs; the device, the modem and the files
// speak single-byte Windows-1251. These are the only conversions between the two.

// Byte for one character, or nothing when the character has no Windows-1251 code.
std::optional<unsigned char> encodeChar(QChar c);
// Character for one byte (every byte but 0x98 has a character; 0x98 maps to U+0098).
QChar decodeByte(unsigned char b);

// Characters without a code become '?'.
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

// "Printable ASCII": the character's Windows-1251 code is 32 to 126.
bool isPrintableAscii(QChar c);

// A "byte string": a QString where every character's code (0..255) stands for one byte
// on the line, as the exchange code builds it (Chr(n)). Converts without code page.
QByteArray latin1Bytes(const QString& byteString);
QString byteString(const QByteArray& bytes);

}  // namespace zat::cp1251
