#pragma once

#include <QString>
#include <QStringList>

namespace zat::model::lists {

// Item texts of the window's drop-down lists, in list order.

// Output modes 0 to 15; `Combo_out3` also has mode 16 (withBlinkMode).
QStringList outputModes(bool withBlinkMode);
inline constexpr int kOutputModeCount = 16;  // modes of outputs 1 and 2

// "Автопостановка на охрану в 21 час" and the like: item 0 is `offText`, item h+1 the
// hour h (00 to 23) with its counting word.
QStringList hours(const QString& offText, const QString& hourPrefix);
QStringList autoArmHours();     // Combo_auto_oxrana_on
QStringList autoDisarmHours();  // Combo_auto_oxrana_off

QStringList smsKinds();           // Combo_sms1..8: full, short
QStringList triggerConditions();  // Check_zero1..8: loses ground, grounded
QStringList callKinds();          // Combo_oxr_on_long, Combo_oxr_of_long
QStringList alarmDelayUnits();    // Combo_del_alarm
QStringList armDelayUnits();      // Combo_del_oxrana
QStringList shortBeepLengths();   // Combo_short_beep
QStringList micGains();           // Combo_mic
QStringList ports();              // cmbPort: "COM1:" .. "COM16:"
QStringList flowControls();       // Combo_com
QStringList smsCommands();        // Combo_sms

}  // namespace zat::model::lists
