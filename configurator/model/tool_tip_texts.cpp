/*
 * Supplies the text for each element that Form::tips_on gives a tool tip. kRefreshed pairs each
 * element name with a Source and, for Source::Fixed only, a literal text. refreshed() joins this
 * table once with the tool tips of the setting table's text settings into a single list, and
 * tips_on walks that list: it looks up each name and either sets the stored text or works one out
 * from the source. Check_full_circle and Check_busy_on have no stored text. Each of their tips is
 * built from the other switch's current value, so tips_on recomputes both on each pass.
 */
#include "tool_tip_texts.h"

#include <vector>

#include "setting_table.h"

// The tool tips the window gives its elements, in the order the refresh gives them.

namespace zat::model::tool_tips {

namespace {
// The row order is the order in which tips_on sets tips, so a name listed twice would keep the
// later row's text. Only Source::Fixed rows carry text. The others hold nullptr, and tips_on never
// reads text for them: it takes their tip from fullCircleTip, busyOnTip, the setting beside a
// Beside caption or the pin-code rule. The texts are string literals, so the raw pointers stay
// valid for the whole run. Combo_sms1..8 repeat Label37's wording, and Check_state_out1..3 share
// one text, so rewording one of these means rewording its copies too.
constexpr Entry kRefreshed[] = {
    {u"Check_on_line", Source::Fixed,
     u"Включить ежеминутную попытку установления связи с веб-сервером, а иначе будет "
     u"нарастающий тайм-аут между попытками. Внимание!!! При длительной недоступности "
     u"сервера объем сигнального трафика, который также тарифицируется оператором "
     u"связи, может быть значительным."},
    {u"Label_ext_power", Source::Fixed,
     u"Анализ о вкл/выкл 220В и разряде аккумулятора происходит по напряжению питания "
     u"прибора"},
    {u"Combo_auto_oxrana_on", Source::Fixed,
     u"Автоматическая постановка на охрану по внутренним часам прибора происходит на "
     u"протяжении выбранного часа с смс-оповещением на Хозяина-1"},
    {u"Combo_auto_oxrana_off", Source::Fixed,
     u"Автоматическое снятие с охраны по внутренним часам прибора происходит на "
     u"протяжении выбранного часа с смс-оповещением на Хозяина-1"},
    {u"MSFlexGrid_active_unch", Source::Fixed,
     u"Хозяева, голосовое соединение с которыми (входящий или исходящий звонок) "
     u"включает выход в режиме \"при голосовом соединении\""},
    {u"Combo_com", Source::Fixed, u"Управление потоком последовательного порта"},
    {u"Label_power_save", Source::Fixed,
     u"Время периодического выхода из режима Стелз (GSM-модуль отключен) в часах: от 0 "
     u"до 255, 0 - выключен этот режим, 255 - выходит на связь только по событию "
     u"(тревога, периодические данные, пост/снятие охраны)"},
    {u"Check_clock_off", Source::Fixed, u"Не указывать время внутренних часов прибора в SMS"},
    {u"Check_beep_auto_off", Source::Fixed,
     u"Сирена отключается, когда Хозяин или оператор поднимает трубку при тревожном "
     u"звонке, а также при \"отбое\", если на него реагируем"},
    // Caption of column 13.
    {u"Label36", Source::Fixed,
     u"Тихий (без Сирены) ПЕРВЫЙ тревожный цикл оповещения при нарушенном входе во "
     u"время постановки на охрану любым способом"},
    {u"Check_beep_bez_gsm", Source::Fixed,
     u"Тройной короткий сигнал Сирены в охране при отсутствии GSM-сети"},
    {u"Check_start_sms", Source::Fixed, u"SMS на Хозяина-1 при включении или рестарте прибора"},
    {u"Check_bez_call", Source::Fixed,
     u"Не делать короткий звонок Хозяину о выполнении SMS-команды"},
    // Caption of column 12.
    {u"Label4", Source::Fixed,
     u"ТОЛЬКО ОДИН ЦИКЛ ОПОВЕЩЕНИЯ!!! Сброс при постановке/снятии охраны"},
    {u"phone(9)", Source::Fixed, u"Телвия 555, МТС 1010"},
    {u"Label61", Source::Fixed,
     u"Порог внутренней и внешней (датчик DS1821) температуры Tmin, Tmax и фильтр "
     u"измерений с шагом  около 5секунд. При переходе указанных значений будет разовое "
     u"смс-оповещение на отмеченных Хозяев и e-mail"},
    // Caption of MSFlexGrid_temperature.
    {u"Label60", Source::Fixed,
     u"Кому SMS при переходе порогов внутренней и внешней температуры: отмеченным "
     u"Хозяевам и на e-mail"},
    // Caption of the e-mail service number phone(9).
    {u"Label59", Source::Fixed,
     u"Номер e-mail сервиса оператора, через который устройство отправляет сообщения "
     u"на E-MAIL с указанной ТЕМОЙ"},
    {u"Label57", Source::Fixed,
     u"Пороговое значение Баланса (0-255, 0-выкл), ниже которого будет разовое "
     u"смс-оповещение на Хозяин-1, e-mail. Проверка в 12 часов каждые сутки по "
     u"внутренним часам"},
    {u"Check_gprs_balance", Source::Fixed,
     u"Передавать на веб-сервер состояние Баланса SIM-карты, Баланс запрашивается в 12 "
     u"часов каждые сутки"},
    {u"Check_gprs_clock", Source::Fixed,
     u"Синхронизировать внутренние часы прибора с часами веб-сервера"},
    {u"Check_only_al_beep", Source::Fixed,
     u"Сирена не подает сигналы при постановке и снятии с охраны, только при тревоге"},
    {u"Check_full_circle", Source::FullCircle, nullptr},
    {u"Check_tone_on", Source::Fixed,
     u"Тональные сигналы при ответе Хозяина на тревожный звонок, по которым можно "
     u"узнать сработавший вход"},
    {u"Label40", Source::Beside, nullptr},
    // Caption of the trigger conditions Check_zero1..8 ("Тревога (охрана), в случае").
    {u"Label6", Source::Fixed,
     u"Условие срабатывания входа (для входа постановки/снятия - условие постановки на "
     u"охрану): убрать \"минус\" или подать \"минус\""},
    // Caption of column 0 of the input properties.
    {u"Label11", Source::Fixed, u"Включить мониторинг входа - ГЛАВНЫЙ ВКЛЮЧАТЕЛЬ ВХОДА"},
    // Caption of column 1 of the input properties.
    {u"Label12", Source::Fixed,
     u"Короткий звонок Хозяину при срабатывании входа (или короткий, или длинный)"},
    // Caption of column 2.
    {u"Label13", Source::Fixed,
     u"Длинный звонок Хозяину при срабатывании входа (или длинный, или короткий)"},
    // Caption of column 3.
    {u"Label14", Source::Fixed, u"SMS Хозяину при срабатывании входа"},
    // Caption of column 4.
    {u"Label16", Source::Fixed, u"Мониторинг входа БЕЗ ОХРАНЫ"},
    // Caption of column 5.
    {u"Label17", Source::Fixed, u"Мониторинг входа В ОХРАНЕ"},
    // Caption of column 6.
    {u"Label25", Source::Fixed,
     u"Задержка тревоги по входу, а для \"ВХОД ПОСТАНОВКИ/СНЯТИЯ ОХРАНЫ\" - задержка "
     u"постановки на охрану"},
    // Caption of column 7.
    {u"Label26", Source::Fixed, u"Вход срабатывает при любом изменении своего состояния"},
    // Caption of column 8.
    {u"Label30", Source::Fixed,
     u"Три коротких сигнала Сирены при срабатывании входа (или три сигнала, или "
     u"непрерывный)"},
    // Caption of column 9.
    {u"Label32", Source::Fixed,
     u"Непрерывный сигнал Сирены при срабатывании входа (или непрерывный, или три "
     u"сигнала)"},
    // Caption of column 10.
    {u"Label31", Source::Fixed,
     u"\"ВХОД ПОСТАНОВКИ/СНЯТИЯ ОХРАНЫ\" - изменение его состояния ставит на охрану "
     u"или снимает с охраны, такой вход может быть только один"},
    // Caption of column 11.
    {u"Label34", Source::Fixed,
     u"Мониторинг входа при  постановке на охрану по \"ВХОД ПОСТАНОВКИ/СНЯТИЯ ОХРАНЫ\" "
     u"- при нарушенной отмеченного входа в охрану не становится!!!"},
    {u"MSFlexGrid_zone_number", Source::Fixed, u"Номер входа"},
    {u"MSFlexGrid_out_number", Source::Fixed, u"Номер выхода"},
    {u"Check_state_out1", Source::Fixed,
     u"Включить активный уровень сигнала на выходе при включении устройства"},
    {u"Check_state_out2", Source::Fixed,
     u"Включить активный уровень сигнала на выходе при включении устройства"},
    {u"Check_state_out3", Source::Fixed,
     u"Включить активный уровень сигнала на выходе при включении устройства"},
    {u"Label48", Source::PinCode, nullptr},
    // Caption of MSFlexGrid_input_oxr.
    {u"Label29", Source::Fixed,
     u"Оповещения Хозяев при ВКЛ/ВЫКЛ охраны по \"ВХОД ПОСТАНОВКИ/СНЯТИЯ ОХРАНЫ\""},
    {u"Label47", Source::Fixed,
     u"Оповещения Хозяев SMS при ВКЛ/ВЫКЛ охраны входящим звонком Хозяина (для каждого "
     u"Хозяина)"},
    {u"Label35", Source::Fixed,
     u"Входы, на которые реагирует выход, режим работы которого выбран \" ... при "
     u"нарушении входа --->\" "},
    // Caption of MSFlexGrid_active_unch.
    {u"Label44", Source::Fixed,
     u"Хозяева, при голосовом соединении с которыми включается выход в режиме \"при "
     u"голосовом соединении\""},
    // Caption of MSFlexGrid_z_o.
    {u"Label23", Source::Fixed,
     u"Входы, о срабатывании которых оповещается каждый Хозяин (строка - Хозяин, "
     u"столбец - вход)"},
    {u"Label18", Source::Fixed,
     u"Выполнять SMS-команды только от помеченных Хозяев, если никто не отмечен, то ОТ "
     u"ЛЮБОГО ТЕЛЕФОННОГО НОМЕРА"},
    // Caption of the owners' alarm call switches (checkRing).
    {u"Label42", Source::Fixed, u"Включить оповещение Хозяину звонком о сработавшем входе"},
    // Caption of the alarm SMS switches Check_sms1..8.
    {u"Label52", Source::Fixed, u"Включить оповещение Хозяину SMS о сработавшем входе"},
    // Caption of the SMS kinds Combo_sms1..8.
    {u"Label37", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Check_csd_in", Source::Fixed,
     u"Разрешить входящий звонок от модема для CSD-соединения (анализ входящего номера "
     u"начинается с этой ячейки), иначе соединение не делаем"},
    {u"Label21", Source::Fixed,
     u"USSD-запрос для Баланса СИМ-карты, который также будет выполнятся DTMF-командой "
     u"*809, результат - в ответном SMS"},
    {u"Command_flat", Source::Fixed,
     u"Вернуть в окне заводские значения всех настроек (сначала будет вопрос). В устройство "
     u"они попадут только по кнопке «Записать настройки»; сброс можно отменить (Ctrl+Z)"},
    {u"Cmd(0)", Source::Fixed,
     u"Открыть выбранный порт для связи с устройством через кабель или модем"},
    // Caption of the short texts Text_short1..8.
    {u"Label27", Source::Fixed,
     u"Текст короткой SMS при тревоге по входу: латинские символы, не более 31 символа"},
    // Caption of the input filters Text_f_1..8.
    {u"Label24", Source::Fixed, u"Фильтр срабатывания входа (0-255), цена единицы 10 мс"},
    {u"Label33", Source::Fixed,
     u"Название входа, выхода - латинские символы, длина - четыре символа"},
    // Caption of the owners' numbers phone(1)..phone(8).
    {u"Label3", Source::Fixed,
     u"Телефонные номера Хозяев-1..-8: цифры, \"+\" только первым символом, не более "
     u"14 символов"},
    {u"Label20", Source::Fixed,
     u"Сервисный номер оператора (например, Пополнение/Баланс), с которым устройство "
     u"сделает конференцию при входящем звонке Хозяина"},
    {u"Label5", Source::Fixed,
     u"Автоподнятие - для  DTMF-команд, Конференция - для пополнения счета карты, "
     u"управление ОХРАНОЙ или ВЫХОДАМИ"},
    {u"Label46", Source::Fixed,
     u"Оповещения Хозяев звонком при ВКЛ/ВЫКЛ охраны входящим звонком Хозяина (для "
     u"каждого Хозяина)"},
    // Caption of the arming notification switches.
    {u"Label28", Source::Fixed,
     u"Оповещение Хозяев звонком (коротким или длинным) и SMS при постановке и снятии "
     u"с охраны"},
    {u"Command_send", Source::Fixed, u"Записать настройки из конфигуратора в устройство"},
    {u"Command_receiv", Source::Fixed, u"Считать настройки из устройства в конфигуратор"},
    {u"Cmd(1)", Source::Fixed, u"Завершение сеанса конфигурирования устройства :-) "},
    {u"Label15", Source::Fixed,
     u"ОБЩИЕ ВКЛЮЧАТЕЛИ ДЛЯ РАЗДЕЛЕНИЯ ДЕЙСТВИЙ ПРИ ПОСТАНОВКЕ И СНЯТИИ С ОХРАНЫ "
     u"ЛЮБЫМИ СПОСОБАМИ!!!"},
    {u"Command_set_time", Source::Fixed,
     u"Установить внутренние часы устройства по часам компьютера"},
    {u"Combo_short_beep", Source::Fixed, u"Длительность короткого сигнала Сирены в секундах"},
    {u"Combo_sms1", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Combo_sms2", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Combo_sms3", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Combo_sms4", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Combo_sms5", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Combo_sms6", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Combo_sms7", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Combo_sms8", Source::Fixed,
     u"Тип SMS Хозяину: полная или краткая (при тревоге и при ВКЛ/ВЫКЛ охраны)"},
    {u"Check_busy_on", Source::BusyOn, nullptr},
    {u"Check_csd_mode", Source::Fixed, u"На выбранном порте GSM-модем (режим CSD), а не кабель"},
    {u"Cmd_atd", Source::Fixed,
     u"Сделать data-соединение с GSM-сигнализацией. Номер модема должен быть "
     u"Хозяином-D (Xenzwi6f) и разрешено data-соединение (Szdkfj3b) на GSM-сигнализацию"},
    {u"Cmd_ath", Source::Fixed, u"Завершить data-соединение с GSM-сигнализацией"},
    {u"Label_zat_ph", Source::Fixed,
     u"Телефонный номер СИМ-карты GSM-сигнализации, у которого этот модем разрешен для "
     u"входящего CSD"},
};
}  // namespace

// Returns every fixed row followed by one Fixed row for each text setting that has a non-null
// toolTip. The list is built on the first call only, inside a function-local static, so later
// calls see the same storage and the returned span stays valid until the program ends. C++ also
// guarantees that this first initialisation runs once, even if two threads call at the same
// moment. Because the settings come last, a setting that shares a name with a fixed row has its
// tip set later by tips_on, and its text replaces the fixed one.
std::span<const Entry> refreshed() {
    // The tips of the setting table's text settings come after the window's own.
    static const std::vector<Entry> all = [] {
        // Copying the whole fixed table first keeps its rows at the front in their written order.
        // With, say, 90 fixed rows, the first setting's tip would sit at index 90.
        std::vector<Entry> v(std::begin(kRefreshed), std::end(kRefreshed));
        // Settings without a tool tip are skipped, so every appended row has non-null text and
        // tips_on can pass it to QString::fromUtf16 without a check. The setting's name serves as
        // the element name that tips_on looks up. A name with no matching element is skipped there
        // and gets no tip.
        for (const settings::TextSetting& s : settings::textSettings())
            if (s.toolTip) v.push_back({s.name, Source::Fixed, s.toolTip});
        // The lambda runs only while the static is initialised, so the vector is never rebuilt.
        // Settings that textSettings() would report after that first call do not appear.
        return v;
    }();
    // The vector converts implicitly to a span over its contiguous storage, with no copy of the
    // rows.
    return all;
}

// Chooses the Check_full_circle tip from the Check_busy_on state; tips_on passes true only when
// that switch's value is exactly 1. When it is on, the text says the cycle also stops on a hang-up
// and is followed by a minute's pause. When it is off, the text says only the current owner
// picking up stops the cycle. Both texts share their opening words and differ only in the stop
// condition.
QString fullCircleTip(bool busyOn) {
    // QStringLiteral builds each text at compile time, so choosing one costs no conversion at run
    // time.
    return busyOn ? QStringLiteral(
                        "Выполнять полный цикл оповещения (Хозяин-1..-8, e-mail), иначе цикл "
                        "прекращается при отбое или поднятии трубки текущим Хозяином с последующей "
                        "минутной паузой")
                  : QStringLiteral(
                        "Выполнять полный цикл оповещения (Хозяин-1..-8, e-mail), иначе цикл "
                        "прекращается при поднятии трубки текущим Хозяином");
}

// Mirrors fullCircleTip for the other switch, choosing the Check_busy_on tip from
// Check_full_circle (true only when its value is 1). With the full cycle on, the text says
// hang-ups are ignored because the full cycle runs. With it off, the text says a hang-up ends the
// cycle, followed by a minute's pause so an incoming call can get through. Because each tip reads
// the other switch, tips_on computes both from the current values on every pass.
QString busyOnTip(bool fullCircle) {
    // The second text ends in a blank, as the window has always shown it.
    return fullCircle ? QStringLiteral(
                            "на \"отбой\" не реагируем, поскольку включен полный цикл тревожного "
                            "оповещения")
                      : QStringLiteral(
                            "выходим из цикла тревожного оповещения при \"отбое\", минутная пауза "
                            "после этого для возможности входящего звонка ");
}

}  // namespace zat::model::tool_tips
