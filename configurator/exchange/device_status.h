#pragma once

#include <QLocale>
#include <QString>

#include "device_events.h"

// What a status frame carries: the device's firmware version and its live state, and the
// rows and texts of the CSD status grid that shows it (column 2, "Состояние") beside the
// marks that ask to switch an output (column 3, "Управление").

namespace zat::exchange {

// The six state bytes of a status frame (bytes 9 to 14).
struct StatusFields {
    quint8 analogTenths = 0;   // analogue input voltage, tenths of a volt
    quint8 supplyTenths = 0;   // supply voltage, tenths of a volt
    quint8 inputs = 0;         // bit i: input i + 1 in alarm
    quint8 temperature = 128;  // external sensor, two's complement; 128 = no value
    quint8 outputs = 0;        // bits 0..2: outputs 1..3 on
    quint8 guard = 0;          // bit 3: armed
};

// Rows of MSFlexGrid_csd_input.
namespace csd_row {
inline constexpr int kFirstInput = 1;   // rows 1..8: inputs 1..8
inline constexpr int kFirstOutput = 9;  // rows 9..11: outputs 1..3
inline constexpr int kTemperature = 12;
inline constexpr int kGuard = 13;
inline constexpr int kSupply = 14;
inline constexpr int kAnalog = 15;
}  // namespace csd_row
inline constexpr int kStateCol = 2;
inline constexpr int kControlCol = 3;

namespace status_text {
inline const QString kAlarm = QStringLiteral("АЛАРМ");
inline const QString kNormal = QStringLiteral("норма");
inline const QString kOn = QStringLiteral("ВКЛ");
inline const QString kOff = QStringLiteral("выкл");
}  // namespace status_text

// "+", the tenths as volts with one decimal place and the locale's decimal separator, "V".
QString voltageText(quint8 tenths, const QLocale& locale);
// "" for 128 (no sensor value), "-5" for 0xFB, "127" for 0x7F.
QString temperatureText(quint8 value);

// The version text of the status frame at `start`; "" when the buffer is too short for one.
QString frameVersion(const QString& buffer, int start);

}  // namespace zat::exchange
