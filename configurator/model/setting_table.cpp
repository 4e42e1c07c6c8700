#include "setting_table.h"

#include <QHash>

namespace zat::model::settings {

namespace {

using Kind = ImageSlot::Kind;

constexpr ImageSlot number(int offset) {
    return {Kind::Number, offset, 1, '\0'};
}
constexpr ImageSlot temperature(int offset) {
    return {Kind::Temperature, offset, 1, '\0'};
}
constexpr ImageSlot text(int offset, int size) {
    return {Kind::Text, offset, size, '\0'};
}

constexpr const char16_t* kInner = u"температура внутренняя";
constexpr const char16_t* kOuter = u"температура внешняя DS1821";
constexpr const char16_t* kPulseTip =
    u"Длина импульса выхода в секундах (0-255), для импульсных режимов";

// name, page, label, caption, row, tool tip, factory text, fallback, image slot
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

    // Page "GPRS-НАСТРОЙКИ".
    {u"Text_gprs_period", Page::Gprs, u"Label53", nullptr, nullptr, nullptr, u"0", u"0",
     number(258)},
};

}  // namespace

std::span<const TextSetting> textSettings() {
    return kTextSettings;
}

const TextSetting* findTextSetting(const QString& name) {
    static const QHash<QString, const TextSetting*> byName = [] {
        QHash<QString, const TextSetting*> h;
        for (const TextSetting& s : kTextSettings) h.insert(QString::fromUtf16(s.name), &s);
        return h;
    }();
    return byName.value(name, nullptr);
}

const TextSetting* settingBeside(const QString& label) {
    for (const TextSetting& s : kTextSettings)
        if (s.label && QStringView(s.label) == label) return &s;
    return nullptr;
}

QString captionOf(const QString& name) {
    const TextSetting* s = findTextSetting(name);
    return s && s->caption ? QString::fromUtf16(s->caption) : QString();
}

}  // namespace zat::model::settings
