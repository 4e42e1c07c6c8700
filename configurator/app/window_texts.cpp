#include "window_texts.h"

#include "form.h"

namespace zat::app {

namespace {
struct Caption {
    const char16_t* label;
    const char16_t* text;
};

// The column captions of MSFlexGrid_inputs_properties keep their blanks: the window
// breaks them into short lines.
constexpr Caption kCaptions[] = {
    // Page "РЕЖИМ, ТЕЛЕФОНЫ".
    {u"Label3", u"Телефоны Хозяев"},
    {u"Label42", u"Звонок"},
    {u"Label52", u"SMS"},
    {u"Label37", u"тип SMS"},
    {u"Label23", u"входы для оповещения"},
    {u"Label18", u"SMS-команды"},
    {u"Label44", u"выход при голосовом соединении"},
    {u"Label21", u"USSD запрос для Баланса SIM-карты"},
    {u"Label57", u"порог Баланса SIM-карты"},
    {u"Label40", u"*10 минут, периодическая SMS"},
    {u"Label59", u"номер e-mail сервиса"},
    {u"Label61", u"Температура: Tmin, Tmax, фильтр"},
    {u"Label60", u"Кому SMS о температуре"},
    {u"Label_power_save", u"Невидимый, ч (0 - выкл)"},
    // Page "ВХОДЫ И ВЫХОДЫ".
    {u"Label11", u"   Вкл"},
    {u"Label12", u" Зв кор"},
    {u"Label13", u" Зв длин"},
    {u"Label14", u"SMS"},
    {u"Label16", u" без   охр"},
    {u"Label17", u"  в охр"},
    {u"Label25", u"Задер   жка"},
    {u"Label26", u" По изм"},
    {u"Label30", u" три   бип"},
    {u"Label32", u"длин  бип"},
    {u"Label31", u"вход  охр"},
    {u"Label34", u" мон  охр"},
    {u"Label4", u"   1 трев"},
    {u"Label36", u"Тихо"},
    {u"Label33", u"Название"},
    {u"Label27", u"Текст для коротких СМС при тревоге"},
    {u"Label24", u"Фильтр, *10 мс"},
    {u"Label6", u"Тревога (охрана), в случае"},
    {u"Label35", u"Входы для режимов \"при нарушении входа\""},
    // Page "ЗВОНОК ХОЗЯИНА".
    {u"Label5", u"Входящий звонок Хозяина"},
    {u"Label20", u"номер Пополнение/Баланс  при Конференции (ТЛ 433, МТС 7722)"},
    // Page "ВКЛ/ВЫКЛ ОХРАНЫ".
    {u"Label15", u"ОБЩИЕ ВКЛЮЧАТЕЛИ"},
    {u"Label28", u"Оповещение Хозяев при ВКЛ/ВЫКЛ охраны"},
    {u"Label29", u"ВКЛ/ВЫКЛ охраны по входу постановки/снятия"},
    {u"Label48", u"ВКЛ/ВЫКЛ охраны DTMF-командой"},
    {u"Label49", u"ВКЛ/ВЫКЛ охраны SMS-командой"},
    {u"Label46", u"Звонком при ВКЛ/ВЫКЛ охраны звонком Хозяина"},
    {u"Label47", u"SMS при ВКЛ/ВЫКЛ охраны звонком Хозяина"},
    // Page "GPRS-НАСТРОЙКИ".
    {u"Label53", u"период передачи на веб-сервер, ~мин (0 - выкл)"},
};
}  // namespace

void applyWindowTexts(model::Form& form) {
    for (const Caption& c : kCaptions) {
        auto* label = dynamic_cast<model::Label*>(form.reg.find(QString::fromUtf16(c.label)));
        if (label && label->caption().isEmpty()) label->setCaption(QString::fromUtf16(c.text));
    }
    // Pins whose drawing never changes.
    form.Picture_12v.setDrawing(QStringLiteral("supply"));
    form.Picture_gnd1.setDrawing(QStringLiteral("ground"));
    form.Picture_gnd2.setDrawing(QStringLiteral("ground"));
}

}  // namespace zat::app
