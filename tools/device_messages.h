#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace zat::sim {

// The device's side of the exchange protocol: what the device sends and what it expects.

// Live state carried by every status frame.
struct DeviceStatus {
    static constexpr quint8 kNoTemperature = 128;

    QByteArray version = "2i0.1";         // five characters; shorter is padded with blanks
    quint8 analogTenths = 0;              // analogue input voltage, 0.1 V
    quint8 supplyTenths = 138;            // supply voltage, 0.1 V
    quint8 inputsAlarm = 0;               // bit i: input i + 1 in alarm
    quint8 temperature = kNoTemperature;  // external sensor, two's complement °C
    quint8 outputs = 0;                   // bits 0..2: outputs 1..3 on
    bool guard = false;                   // armed

    // The temperature byte for a reading in °C (-127..127).
    static quint8 temperatureByte(int celsius) { return quint8(qint8(celsius)); }
};

namespace msg {

inline constexpr int kImageSize = 1024;
inline constexpr int kReplyTailSize = 31;  // read reply bytes 1030..1060
inline constexpr int kReadReplySize = 1069;
inline constexpr int kWriteBodySize = kImageSize + 1;  // image and checksum
inline constexpr int kStatusFrameSize = 19;
inline constexpr int kClockReplySize = 23;

// Host to device; every message starts with 01 01.
QByteArray readRequest();   // 01 01 01 09 0B 0D
QByteArray writeHeader();   // 01 01 02 0A 0C 0E, then 1024 image bytes and the checksum
QByteArray clockHeader();   // 01 01 03 08 0B 0C, then the clock text
QByteArray outputHeader();  // 01 01 01 01 02 08, then one output byte
QByteArray poll();          // 01 01 04 08 0A 0C

// Device to host.
QByteArray statusStart();      // "LI" 07 55
QByteArray statusEnd();        // "EN" 05 09
QByteArray readReplyStart();   // "LO" 08 02
QByteArray readReplyEnd();     // "TAIL" 01 02 03
QByteArray writeAck();         // "AC" 03 01
QByteArray writeRefusal();     // "NK" 02 06
QByteArray clockReplyStart();  // "CLK:"

// Sum of the bytes modulo 256.
quint8 sum8(const QByteArray& bytes);

QByteArray statusFrame(const DeviceStatus& s);
// The 31 reply bytes the configurator does not use; the device fills them with its status.
QByteArray defaultReplyTail(const DeviceStatus& s);
// Start marker, image, two voltages, tail, checksum over bytes 4..1060, end marker.
QByteArray readReply(const QByteArray& image, const DeviceStatus& s, const QByteArray& tail);
// The same reply with every byte between the start and end markers sent twice.
QByteArray doubledReadReply(const QByteArray& plainReply);
// "CLK:", a blank and a double quote, then "yy/MM/dd,hh:mm:ss": 23 bytes.
QByteArray clockReply(const QDateTime& time);

// The clock text that follows the clock header: AT+CCLK="yy/MM/dd,hh:mm:ss+00", CR, 0x00.
// The time it sets, or nothing when the text is not exactly of that form.
std::optional<QDateTime> parseClockText(const QByteArray& text);

}  // namespace msg
}  // namespace zat::sim
