/*
 * Declares every text setting of the window once, in a constant table ordered by page, and offers
 * lookups over it. Small constexpr helpers build each entry's ImageSlot from its offset, so a
 * filter or a short alarm text needs only its input number. findTextSetting builds a hash from
 * element name to entry on its first call, and the other name lookups go through it. settingBeside
 * instead scans the table in order for a caption label. Every lookup hands out pointers into the
 * static table, and these stay valid for the whole run.
 */
#include "setting_table.h"

#include <QHash>

#include "factory_values.h"
#include "field_rules.h"

namespace zat::model::settings {

namespace {

using Kind = ImageSlot::Kind;

// One byte with no terminator; run keeps its default of 0, so the encoder converts the number on
// its own.
constexpr ImageSlot number(int offset) {
    return {Kind::Number, offset, 1, '\0'};
}
// Same one-byte shape as a number; the kind alone moves the range to -128..127.
constexpr ImageSlot temperature(int offset) {
    return {Kind::Temperature, offset, 1, '\0'};
}
// The size counts the terminator, so text(416, 32) leaves room for 31 characters; the GPRS fields
// pass ',' in place of '\0'.
constexpr ImageSlot text(int offset, int size, char terminator = '\0') {
    return {Kind::Text, offset, size, terminator};
}
// Only offset and size carry over; prefix and suffix stay in the FragmentSlot, where the text's
// own rule and the image layout read them.
constexpr ImageSlot fragment(const FragmentSlot& f) {
    return {Kind::Fragment, f.offset, f.size, '\0'};
}
// Input k's filter: bytes 19 to 26, one run.
constexpr ImageSlot filter(int k) {
    // Input 1 sits at byte 19 and input 8 at byte 26; every filter names 19 as its run, so all
    // eight are converted together before any of them is written.
    return {Kind::Number, 18 + k, 1, '\0', 19};
}
// Input k's short alarm text: bytes 768 + 32 (k - 1) on.
constexpr ImageSlot shortText(int k) {
    // Input 1 starts at byte 768 and input 8 at byte 992, so the eight 32-byte texts end at byte
    // 1023, the last byte of the 1024-byte image; each text holds 31 characters.
    return text(768 + 32 * (k - 1), 32);
}

// Row texts and a tool tip shared by several entries; the table keeps only pointers to them.
constexpr const char16_t* kInner = u"температура внутренняя";
constexpr const char16_t* kOuter = u"температура внешняя DS1821";
constexpr const char16_t* kThresholds = u"порог напряжения, *0.1В";
constexpr const char16_t* kPulseTip =
    u"Длина импульса выхода в секундах (0-255), для импульсных режимов";

// Short alias for the refresh used by the eight short alarm texts.
constexpr Refresh kInputTexts = Refresh::InputTexts;

// name, page, label, caption, row, tool tip, factory text, fallback, image slot[, refresh,
// overflow]
constexpr TextSetting kTextSettings[] = {
    // Page "РЕЖИМ, ТЕЛЕФОНЫ".
    {u"Text_balance", Page::Modes, u"Label57", nullptr, nullptr, nullptr, u"0", u"0", number(264)},
    {u"Text_status_timeout", Page::Modes, u"Label40", nullptr, nullptr,
     u"Интервал  выдачи периодической sms на Хозяина-1 (от 0 до 255, 0-выключено, цена "
     u"единицы - около 10 минут)",
     u"0", u"0", number(257)},
    {u"Text_email", Page::Modes, nullptr, u"E-MAIL", nullptr, u"пример: owner@example.com", u"",
     nullptr, text(416, 32)},
    {u"Text_topic", Page::Modes, nullptr, u"ТЕМА", nullptr, u"пример: Телвия (test), MTC !test!",
     u"", nullptr, text(384, 32)},
    {u"Text_Tmin", Page::Modes, nullptr, u"Tmin", kInner, nullptr, u"-30", u"-30",
     temperature(356)},
    {u"Text_Tmax", Page::Modes, nullptr, u"Tmax", kInner, nullptr, u"+80", u"+80",
     temperature(357)},
    {u"Text_Tfiltr", Page::Modes, nullptr, u"фильтр", kInner, nullptr, u"10", u"10", number(358)},
    {u"Text_DS_Tmin", Page::Modes, nullptr, u"Tmin", kOuter, nullptr, u"+5", u"+5",
     temperature(359)},
    {u"Text_DS_Tmax", Page::Modes, nullptr, u"Tmax", kOuter, nullptr, u"+50", u"+50",
     temperature(360)},
    {u"Text_DS_Tfiltr", Page::Modes, nullptr, u"фильтр", kOuter, nullptr, u"10", u"10",
     number(361)},
    {u"Text_power_save", Page::Modes, u"Label_power_save", nullptr, nullptr, nullptr, u"0", u"0",
     number(364)},
    {u"Text_Tds", Page::Modes, nullptr, u"термостат по внешней Т", nullptr,
     u"Температура (от -128 до 127) внешнего датчика DS1821 для выхода в режиме "
     u"\"термостат по внешней Т\": ниже нее выход включает свой активный уровень, выше "
     u"- выключает",
     u"22", u"+22", temperature(362), Refresh::ThermostatTips},

    {u"Text_pin", Page::Modes, nullptr, u"Код для SMS-команд управления", nullptr,
     u"ДВА СИМВОЛА!!!", u"" ZAT_FACTORY_PIN, nullptr, fragment(kCommandCode), Refresh::PinToolTips,
     Overflow::Revert, rules::pinStep},
    {u"Text_charge2", Page::Modes, u"Label21", nullptr, nullptr, nullptr, u"*111#", nullptr,
     fragment(kBalanceRequest), Refresh::None, Overflow::Revert, rules::charge2Step},

    // Page "ВХОДЫ И ВЫХОДЫ".
    {u"Text_pusle_out1", Page::Inputs, nullptr, u"длина импульса в секундах", u"выход 1", kPulseTip,
     u"5", u"0", number(345)},
    {u"Text_pusle_out2", Page::Inputs, nullptr, u"длина импульса в секундах", u"выход 2", kPulseTip,
     u"5", u"0", number(346)},
    {u"Text_pusle_out3", Page::Inputs, nullptr, u"длина импульса в секундах", u"выход 3", kPulseTip,
     u"5", u"0", number(347)},
    {u"Text_Len_alarm_delay", Page::Inputs, nullptr, u"задержка тревоги", nullptr,
     u"Задержка (0-255) тревоги по входам с отмеченной задержкой", u"30", u"0", number(260)},
    {u"Text_Len_Oxrana_delay", Page::Inputs, nullptr, u"задержка охраны", nullptr,
     u"Задержка (0-255) постановки на охрану по \"ВХОД ПОСТАНОВКИ/СНЯТИЯ ОХРАНЫ\" ", u"30", u"0",
     number(259)},
    {u"Text_len_beep", Page::Inputs, u"Label8", nullptr, nullptr,
     u"Время звучания Сирены в секундах (0-255)", u"60", u"0", number(263)},
    {u"Text_f_1", Page::Inputs, u"Label24", nullptr, u"вход 1", nullptr, u"20", u"0", filter(1)},
    {u"Text_f_2", Page::Inputs, u"Label24", nullptr, u"вход 2", nullptr, u"20", u"0", filter(2)},
    {u"Text_f_3", Page::Inputs, u"Label24", nullptr, u"вход 3", nullptr, u"20", u"0", filter(3)},
    {u"Text_f_4", Page::Inputs, u"Label24", nullptr, u"вход 4", nullptr, u"20", u"0", filter(4)},
    {u"Text_f_5", Page::Inputs, u"Label24", nullptr, u"вход 5", nullptr, u"20", u"0", filter(5)},
    {u"Text_f_6", Page::Inputs, u"Label24", nullptr, u"вход 6", nullptr, u"20", u"0", filter(6)},
    {u"Text_f_7", Page::Inputs, u"Label24", nullptr, u"вход 7", nullptr, u"20", u"0", filter(7)},
    {u"Text_f_8", Page::Inputs, u"Label24", nullptr, u"вход 8", nullptr, u"20", u"0", filter(8)},
    {u"Text_short1", Page::Inputs, u"Label27", nullptr, u"вход 1", nullptr, u"ZONA1", nullptr,
     shortText(1), kInputTexts},
    {u"Text_short2", Page::Inputs, u"Label27", nullptr, u"вход 2", nullptr, u"ZONA2", nullptr,
     shortText(2), kInputTexts},
    {u"Text_short3", Page::Inputs, u"Label27", nullptr, u"вход 3", nullptr, u"ZONA3", nullptr,
     shortText(3), kInputTexts},
    {u"Text_short4", Page::Inputs, u"Label27", nullptr, u"вход 4", nullptr, u"ZONA4", nullptr,
     shortText(4), kInputTexts},
    {u"Text_short5", Page::Inputs, u"Label27", nullptr, u"вход 5", nullptr, u"ZONA5", nullptr,
     shortText(5), kInputTexts},
    {u"Text_short6", Page::Inputs, u"Label27", nullptr, u"вход 6", nullptr, u"ZONA6", nullptr,
     shortText(6), kInputTexts},
    {u"Text_short7", Page::Inputs, u"Label27", nullptr, u"вход 7", nullptr, u"ZONA7", nullptr,
     shortText(7), kInputTexts},
    {u"Text_short8", Page::Inputs, u"Label27", nullptr, u"вход 8", nullptr, u"ZONA8", nullptr,
     shortText(8), kInputTexts},
    {u"Text_lev_12v", Page::Inputs, nullptr, u"питание 220В", kThresholds,
     u"Порог внешнего напряжения питания для разового SMS-оповещения на Хозяина-1 о "
     u"вкл/выкл 220В (и в охране и без охраны), диапазон от 0 до 255, цена единицы "
     u"0.1В, фильтр 2.5с",
     u"135", u"0", number(262), Refresh::ExtPowerCaption},
    {u"Text_lev_low_batt", Page::Inputs, nullptr, u"разряд аккумулятора", kThresholds,
     u"Порог напряжения питания для разового SMS-оповещения на Хозяина-1 о разряде "
     u"аккумулятора, диапазон от 0 до 255, цена единицы 0.1В",
     u"113", u"0", number(266), Refresh::ExtPowerCaption},
    {u"Text_lev_z6", Page::Inputs, nullptr, u"аналоговый вход", kThresholds,
     u"Порог аналогового входа для разового SMS-оповещения на Хозяина-1, диапазон от 0 "
     u"до 255, цена единицы 0.1В, фильтр 2.5с",
     u"30", u"0", number(261), Refresh::AdcCaption},

    // Page "ЗВОНОК ХОЗЯИНА".
    {u"Text_charge1", Page::OwnerCall, u"Label20", nullptr, nullptr, nullptr, u"433", nullptr,
     fragment(kConferenceNumber), Refresh::None, Overflow::Revert, rules::charge1Step},

    // Page "GPRS-НАСТРОЙКИ".
    {u"Text_gprs_period", Page::Gprs, u"Label53", nullptr, nullptr, nullptr, u"0", u"0",
     number(258)},
    // Their captions are the rows of MSFlexGrid_gprs_label.
    {u"Text_apn_sim1", Page::Gprs, nullptr, nullptr, nullptr,
     u"Точка доступа (APN) оператора SIM-карты для передачи данных через GPRS", u"" ZAT_FACTORY_APN,
     nullptr, text(448, 32, ','), Refresh::None, Overflow::Cut},
    {u"Text_ip", Page::Gprs, nullptr, nullptr, nullptr,
     u"IP-адрес (постоянный!!!) веб-сервера, который принимает данные от устройства",
     u"" ZAT_FACTORY_IP, nullptr, text(480, 25, ','), Refresh::None, Overflow::Cut},
    {u"Text_port", Page::Gprs, nullptr, nullptr, nullptr,
     u"Порт веб-сервера, который принимает данные от устройства", u"80", nullptr,
     text(505, 247, ','), Refresh::None, Overflow::Cut},
};

}  // namespace

// The span covers the whole constant array, so callers see the entries in declaration order
// without a copy.
std::span<const TextSetting> textSettings() {
    return kTextSettings;
}

const TextSetting* findTextSetting(const QString& name) {
    // A function-local static is built only once, on the first call, and C++ makes that
    // initialisation thread-safe.
    static const QHash<QString, const TextSetting*> byName = [] {
        QHash<QString, const TextSetting*> h;
        // Keys are the UTF-16 names converted to QString; if two entries shared a name, insert
        // would keep the later one.
        for (const TextSetting& s : kTextSettings) h.insert(QString::fromUtf16(s.name), &s);
        return h;
    }();
    // An unknown name gives nullptr, which factoryText and captionOf turn into an empty string.
    return byName.value(name, nullptr);
}

QString factoryText(const QString& name) {
    const TextSetting* s = findTextSetting(name);
    // A name missing from the table gives an empty string rather than a dereference of the null
    // entry.
    return s ? QString::fromUtf16(s->factory) : QString();
}

// A linear scan in table order returns the first match. Several entries share a label, so
// settingBeside("Label24") gives Text_f_1 and settingBeside("Label27") gives Text_short1.
const TextSetting* settingBeside(const QString& label) {
    for (const TextSetting& s : kTextSettings)
        if (s.label && QStringView(s.label) == label) return &s;
    return nullptr;
}

QString captionOf(const QString& name) {
    const TextSetting* s = findTextSetting(name);
    // The result is empty for an entry with a caption label, such as Text_balance, and also for an
    // entry with neither, such as Text_ip, whose caption is a row of MSFlexGrid_gprs_label.
    return s && s->caption ? QString::fromUtf16(s->caption) : QString();
}

}  // namespace zat::model::settings
