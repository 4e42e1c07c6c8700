/*
 * Holds one constant row for each output mode 0 to 16, with four flags and a tool tip per output,
 * and answers queries by the index that the output's list reports. find checks the index against
 * the table's bounds and returns a pointer into the table. The four flag queries go through find,
 * so any index outside 0..16, such as -1 when nothing is chosen, reads as false for every flag.
 * toolTip also goes through find, takes the tip of output 1, 2 or 3 by position, and fills in the
 * temperature only for the external thermostat mode.
 */
#include "output_mode_table.h"

namespace zat::model::output_modes {

namespace {

// Tips that differ between the outputs. In mode 12 the window has always shown a Latin
// "T" first for output 1 and a Cyrillic "Т" for outputs 2 and 3; "Тmin", "Тmax" and the
// second "Т" are Cyrillic for all three. Mode 14 has the Latin "T" first.
constexpr const char16_t* kUserLevelCall =
    u"Выход пользовательский, выдает/снимает активный сигнал - управляется SMS, "
    u"DTMF-командой, звонком Хозяина";
// Only output 3 uses this text, and only in mode 2; outputs 1 and 2 take kUserLevelCall.
constexpr const char16_t* kUserLevelCallOut3 =
    u"Выход пользовательский, выдает/снимает активный - управляется SMS, DTMF-командой, "
    u"звонком Хозяина";
constexpr const char16_t* kInsideThermostatLatin =
    u"Выход включает свой активный уровень при внутренней температуре T меньше \u0422min и "
    u"выключает его при \u0422 больше \u0422max";
// Mode 12's text for outputs 2 and 3, with every T written as the Cyrillic escape.
constexpr const char16_t* kInsideThermostatCyrillic =
    u"Выход включает свой активный уровень при внутренней температуре \u0422 меньше \u0422min и "
    u"выключает его при \u0422 больше \u0422max";
// Both "%1" markers get the same value, because QString::arg fills every occurrence of the
// lowest-numbered marker; with tds "+22" the tip reads "... меньше +22 и ... больше +22".
constexpr const char16_t* kOutsideThermostat =
    u"Выход включает свой активный уровень при внешней температуре T меньше %1 и выключает "
    u"его при \u0422 больше %1";

// Same tip on every output that offers the mode.
constexpr std::array<const char16_t*, 3> all(const char16_t* tip) {
    // Being constexpr, it lets the rows that use it be built at compile time with the rest of
    // kModes.
    return {tip, tip, tip};
}

// clang-format off
constexpr std::array<Mode, kLastMode + 1> kModes = {{
    //      pulse  level  inputs owner
    /*  0 */ {false, false, false, false, all(u"Выход работает в режиме \"СИРЕНА\"")},
    /*  1 */ {false, true,  false, false, all(u"Выход пользовательский, выдает/снимает активный сигнал - "
                                              u"управляется SMS, DTMF-командой")},
    /*  2 */ {false, true,  false, true,  {kUserLevelCall, kUserLevelCall, kUserLevelCallOut3}},
    /*  3 */ {true,  false, false, false, all(u"Выход пользовательский, выдает импульс - управляется SMS, "
                                              u"DTMF-командой")},
    /*  4 */ {true,  false, false, true,  all(u"Выход пользовательский, выдает импульс - управляется SMS, "
                                              u"DTMF-командой, звонком Хозяина")},
    /*  5 */ {false, false, false, false, all(u"Выход работает в режиме \"СВЕТОДИОД\" - копирует внутренний "
                                              u"светодиод")},
    /*  6 */ {false, false, false, false, all(u"Выход выдает свой активный уровень в ОХРАНЕ, снимает - "
                                              u"В НЕ ОХРАНЕ")},
    /*  7 */ {false, false, true,  false, all(u"Выход постоянно выдает свой активный уровень при нарушении "
                                              u"любого из отмеченных входов")},
    /*  8 */ {true,  false, false, false, all(u"Выход выдает импульс при ПОСТАНОВКЕ/СНЯТИИ ОХРАНЫ")},
    /*  9 */ {true,  false, true,  false, all(u"Выход выдает импульс при нарушении любого из отмеченных "
                                              u"входов")},
    /* 10 */ {true,  false, false, false, all(u"Выход выдает импульс при СНЯТИИ ОХРАНЫ")},
    /* 11 */ {true,  false, false, false, all(u"Выход выдает импульс при ПОСТАНОВКЕ НА ОХРАНУ")},
    /* 12 */ {false, false, false, false, {kInsideThermostatLatin, kInsideThermostatCyrillic,
                                           kInsideThermostatCyrillic}},
    /* 13 */ {false, false, false, false, all(u"Выход включает свой активный уровень при отсутсвии "
                                              u"регистрации в GSM-сети")},
    /* 14 */ {false, false, false, false, all(kOutsideThermostat)},
    /* 15 */ {false, false, false, false, all(u"Выход включает свой активный уровень при голосовом "
                                              u"соединении для указанных Хозяев")},
    /* 16 */ {false, false, false, false, {nullptr, nullptr,
                                           u"Часто моргает активным уровнем при задержки постановки "
                                           u"охраны или задержки тревоги"}},
}};
// clang-format on

}  // namespace

const Mode* find(int mode) {
    // Rejects -1 as well as indexes past the last row, so callers need no range check of their
    // own.
    if (mode < 0 || mode > kLastMode) return nullptr;
    // Rows are listed in mode order, so the mode is the array index.
    return &kModes[std::size_t(mode)];
}

bool pulse(int mode) {
    const Mode* m = find(mode);
    // A null row counts as a mode in which the pulse field means nothing; the three queries below
    // follow the same pattern.
    return m && m->pulse;
}

bool levelAtStart(int mode) {
    const Mode* m = find(mode);
    return m && m->levelAtStart;
}

bool inputs(int mode) {
    const Mode* m = find(mode);
    return m && m->inputs;
}

bool ownerCall(int mode) {
    const Mode* m = find(mode);
    return m && m->ownerCall;
}

QString toolTip(int output, int mode, const QString& tds) {
    const Mode* m = find(mode);
    // An unknown mode and an output number outside 1..3 both give an empty tip.
    if (!m || output < 1 || output > 3) return QString();
    const char16_t* tip = m->tips[std::size_t(output - 1)];
    // Mode 16 has a tip only for output 3, so toolTip(1, 16, tds) and toolTip(2, 16, tds) reach a
    // null tip here and return an empty string.
    if (!tip) return QString();
    // The tips are null-terminated UTF-16 literals, so fromUtf16 reads each one up to its
    // terminator.
    const QString text = QString::fromUtf16(tip);
    // Only mode 14 names the temperature; the other tips hold no "%" at all.
    return mode == kThermostatExternal ? text.arg(tds) : text;
}

}  // namespace zat::model::output_modes
