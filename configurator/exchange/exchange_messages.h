#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The messages of the device protocol as the configurator sees them. The device's
// messages are searched for in the receive buffer, which holds every byte as spaced hex
// text ("4C 49 07 55 "), so their markers are kept in that form; the configurator's own
// messages are bytes.

namespace zat::exchange::msg {

// ---- Device to configurator: markers in spaced hex text -----------------------------------
// Clock reply: "CLK:", two bytes the configurator skips, 17 characters of date and time.
inline const QString kClockReply = QStringLiteral("43 4C 4B 3A ");
// Read reply: "LO" 08 02, the image, the status bytes, a checksum, then "TAIL" 01 02 03.
inline const QString kReadReplyStart = QStringLiteral("4C 4F 08 02 ");
inline const QString kReadReplyEnd = QStringLiteral("54 41 49 4C 01 02 03 ");
// Write acknowledgement "AC" 03 01 and refusal "NK" 02 06.
inline const QString kWriteAck = QStringLiteral("41 43 03 01 ");
inline const QString kWriteRefusal = QStringLiteral("4E 4B 02 06 ");
// Status frame: "LI" 07 55, the fields, then "EN" 05 09.
inline const QString kStatusStart = QStringLiteral("4C 49 07 55 ");
inline const QString kStatusEnd = QStringLiteral("45 4E 05 09 ");

// Every byte takes three characters of the buffer.
inline constexpr int kCharsPerByte = 3;

inline constexpr int kClockReplyBytes = 23;
inline constexpr int kClockTextFirstByte = 6;  // bytes 6..22: "yy/MM/dd,hh:mm:ss"
inline constexpr int kClockTextBytes = 17;

// Read reply: byte 4 is image byte 0; the checksum at byte 1061 covers bytes 4..1060.
inline constexpr int kReadReplyBytes = 1069;
inline constexpr int kReadReplyChars = kReadReplyBytes * kCharsPerByte;  // 3207
inline constexpr int kReplyImageFirstByte = 4;
inline constexpr int kReplyChecksumByte = 1061;
// A reply longer than this (in characters, start marker to end marker) came with every
// byte after its start marker doubled.
inline constexpr int kDoubledReplyChars = 6000;

// Status frame fields, counted from the first byte of its start marker.
inline constexpr int kVersionFirstByte = 4;
inline constexpr int kVersionBytes = 5;
inline constexpr int kAnalogByte = 9;
inline constexpr int kSupplyByte = 10;
inline constexpr int kInputsByte = 11;
inline constexpr int kTemperatureByte = 12;
inline constexpr int kOutputsByte = 13;
inline constexpr int kGuardByte = 14;
inline constexpr int kStatusFieldBytes = 15;  // start marker, version and the six fields
// The version is read only when the buffer holds this much from the start marker on.
inline constexpr int kVersionMinChars = 28;

// The receive buffer is cut to its last kBufferKeepChars once it is longer than
// kBufferMaxChars: still room for a whole read reply, plain or doubled.
inline constexpr int kBufferMaxChars = 9000;
inline constexpr int kBufferKeepChars = 6600;

// ---- Configurator to device: bytes ----------------------------------------------------------
QByteArray readRequest();   // 01 01 01 09 0B 0D
QByteArray writeHeader();   // 01 01 02 0A 0C 0E, then the image and its checksum
QByteArray clockHeader();   // 01 01 03 08 0B 0C, then the clock text
QByteArray outputHeader();  // 01 01 01 01 02 08, then one output byte
QByteArray poll();          // 01 01 04 08 0A 0C

// The clock request for a local time: the header, then AT+CCLK="yy/MM/dd,hh:mm:ss+00",
// a carriage return and a 0x00 byte.
QByteArray clockRequest(const QDateTime& localTime);

// The firmware version this configurator is made for.
inline const QString kFirmwareVersion = QStringLiteral("2i0");

}  // namespace zat::exchange::msg
