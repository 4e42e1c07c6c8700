/*
 * Builds the main configurator window model and its cable help window. The Form constructor fills
 * in captions and texts, list items and grid headers, sets what starts disabled or hidden, and
 * only then attaches the rules. Setup writes therefore run no rule, because none is attached yet.
 * Numbered element families are reached by composing a name and looking it up in the element
 * registry reg; a missing or mistyped element raises ZatError.
 */
#include "form.h"

#include <array>

#include "event_pump.h"
#include "output_modes.h"
#include "setting_table.h"
#include "window_lists.h"
#include "zat_error.h"

namespace zat::model {

namespace {
QString num(int n) {
    return QString::number(n);
}

// Hides the row by giving it a height of 1; the row and its cells remain and can still be written.
void hideRow(Grid& g, int row) {
    g.setRowHeight(row, 1);
}

// Row 0 of a grid shows "1", "2", ... from column `firstCol` on.
void numberHeaderRow(Grid& g, int firstCol) {
    // The caption counts from 1 at firstCol. Example with firstCol 1: column 1 shows "1" and
    // column 3 shows "3"; columns left of firstCol are not touched.
    for (int c = firstCol; c < g.cols(); ++c) g.setCell(0, c, num(c - firstCol + 1));
}

// Owner grids with a caption column: "Хозяин-->" over " Звонок" and "   SMS".
void ownerCallSmsCaptions(Grid& g) {
    g.setCell(0, 0, QStringLiteral("Хозяин-->"));
    g.setCell(1, 0, QStringLiteral(" Звонок"));
    g.setCell(2, 0, QStringLiteral("   SMS"));
    numberHeaderRow(g, 1);
}

}  // namespace

// The close button only clears visible; the window keeps its texts for the next showing.
HelpWindow::HelpWindow() : Caption(QStringLiteral("НЕТ СВЯЗИ ЧЕРЕЗ КАБЕЛЬ")) {
    Command1.setCaption(QStringLiteral("Закрыть"));
    Command1.setOnClick([this] { visible = false; });
    Label2.setCaption(QStringLiteral(
        "Нет связи с прибором - попробуйте нажать кратковременно на кнопку в устройстве. "
        "Произойдет рестарт и попытка соединения. Если не помагает - закройте программу, "
        "отключите и снова подключите кабель к ПК, попробуйте снова. Ниже фрагмент электронной "
        "инструкции ..."));
    const QStringList lines = {
        QStringLiteral("Последовательность действий при использовании кабеля:"),
        QStringLiteral(
            "1) выключить Устройство - кратковременно нажать на кнопку и через пару секунд "
            "выключить внешнее напряжение питания;"),
        QStringLiteral("2) соединить кабель с компьютером и штыревым разъемом на плате;"),
        QStringLiteral("3) запустить программу-конфигуратор, выбрать соответствующий порт, нажать "
                       "кнопку \"Соединиться\";"),
        QStringLiteral(
            "4) подать на Устройство внешнее питание (оно должно далее присутствовать на "
            "протяжении всего процесса конфигурирования). В случае успешного соединения "
            "произойдет \"подмигивание\" признака соединения в окне программы, а в "
            "Устройстве будет \"гореть\" светодиод."),
        QStringLiteral(
            "Если п.4 не выполняется, то либо неверно выбран номер порта, либо неисправен "
            "кабель, либо неисправен вход Устройства. Поменяйте номер порта, проверьте "
            "соединение кабеля и повторите все, начиная с п.1."),
    };
    // The numbered steps go into one caption, one line each.
    Label1.setCaption(lines.join(QLatin1Char('\n')));
}

Form::Form() : Caption(QStringLiteral("Конфигуратор  ver.2 i 0. от 22.08.2013")) {
    // Rules are wired last, so no caption, list or state written by the earlier steps triggers
    // one.
    setBuiltInTexts();
    fillLists();
    fillGridCaptions();
    setCreationState();
    wireRules();
}

void Form::pumpEvents() {
    // With no pump attached, pumping does nothing, so rule sequences still run without an event
    // loop.
    if (pump_) pump_->pumpEvents();
}

// ---- Families ------------------------------------------------------------------------

// The k-th element of a family is the element named by the family and k ("Check_ring3").
template <typename T>
T& Form::numbered(const char* family, int k) {
    // dynamic_cast gives null both for a name the registry does not hold and for an element of
    // another type, so both cases throw. Example: family "Check_ring" with k 3 looks up
    // "Check_ring3", and "Text_f_" with 1 looks up "Text_f_1".
    if (auto* e = dynamic_cast<T*>(reg.find(QLatin1String(family) + QString::number(k)))) return *e;
    throw ZatError(
        errnum::kSubscriptOutOfRange,
        QStringLiteral("Subscript out of range: %1%2").arg(QLatin1String(family)).arg(k));
}

TextField& Form::textShort(int k) {
    return numbered<TextField>("Text_short", k);
}

TextField& Form::textF(int k) {
    return numbered<TextField>("Text_f_", k);
}

CheckBox& Form::checkRing(int k) {
    return numbered<CheckBox>("Check_ring", k);
}

CheckBox& Form::checkSms(int k) {
    return numbered<CheckBox>("Check_sms", k);
}

ListChoice& Form::comboSms(int k) {
    return numbered<ListChoice>("Combo_sms", k);
}

ListChoice& Form::checkZero(int k) {
    return numbered<ListChoice>("Check_zero", k);
}

ListChoice& Form::comboOut(int k) {
    return numbered<ListChoice>("Combo_out", k);
}

CheckBox& Form::checkInvertOut(int k) {
    return numbered<CheckBox>("Check_invert_out", k);
}

CheckBox& Form::checkStateOut(int k) {
    return numbered<CheckBox>("Check_state_out", k);
}

TextField& Form::textPusleOut(int k) {
    return numbered<TextField>("Text_pusle_out", k);
}

TextField& Form::textSetting(const settings::TextSetting& setting) {
    // Unlike numbered(), nothing checks the lookup or the type, so every name in the setting table
    // must name a TextField in reg.
    return static_cast<TextField&>(*reg.find(QString::fromUtf16(setting.name)));
}

// ---- Building the window ----------------------------------------------------------------

void Form::setBuiltInTexts() {
    Cmd[0].setCaption(QStringLiteral("Соединиться (открыть порт)"));
    Cmd[1].setCaption(QStringLiteral("ВЫХОД"));
    Command_receiv.setCaption(QStringLiteral("Считать настройки"));
    Command_send.setCaption(QStringLiteral("Записать настройки"));
    Command_set_time.setCaption(QStringLiteral("Установить часы устройства равным  времени ПК"));
    Command_flat.setCaption(QStringLiteral("Сброс в заводские настройки"));
    Command_load_php.setCaption(QStringLiteral("Открыть файл"));
    Command_save_gprs.setCaption(QStringLiteral("Сохранить файл"));
    Cmd_atd.setCaption(QStringLiteral("Позвонить"));
    Cmd_ath.setCaption(QStringLiteral("Отбой"));
    Command_send_sms.setCaption(QStringLiteral("Отослать СМС -->"));

    Label_link.setCaption(QStringLiteral("состояние       связи"));
    Label_ext_power.setCaption(QStringLiteral("ниже +10.6V"));
    Label8.setCaption(QStringLiteral("с, время звучания Сирены"));
    Label62.setCaption(QStringLiteral("Усиление микрофона - >"));
    Label_zat_ph.setCaption(QStringLiteral("телефон GSM-сигнализации:"));

    Check_busy_on.setCaption(QStringLiteral("реагируем на \"отбой\" (\"занято\")"));
    Check_full_circle.setCaption(QStringLiteral("всегда полный цикл оповещения"));
    Check_tone_on.setCaption(QStringLiteral("тревожные тональные сигналы"));
    Check_bez_call.setCaption(QStringLiteral("ОТКЛ звонки на Хозяина о выполнении sms-команды"));
    Check_start_sms.setCaption(QStringLiteral("ВКЛ sms при старте прибора"));
    Check_beep_bez_gsm.setCaption(QStringLiteral("ВКЛ сигналы Сирены при отсутствии GSM-сети"));
    Check_clock_off.setCaption(QStringLiteral("ОТКЛ показания часов в sms"));
    Check_beep_auto_off.setCaption(QStringLiteral("автоотключение сирены"));
    for (int k = 1; k <= 3; ++k) checkStateOut(k).setCaption(QStringLiteral("подать \"минус\""));
    Check_only_al_beep.setCaption(QStringLiteral("Откл. \"Сирену\" при ВКЛ/ВЫКЛ охраны"));
    Check_gprs.setCaption(QStringLiteral("ВКЛ. передачу на веб-сервер через GPRS"));
    Check_on_line.setCaption(
        QStringLiteral("ВКЛ регулярные попытки установления связи с веб-сервером"));
    Check_gprs_clock.setCaption(
        QStringLiteral("ВКЛ синхронизацию внутренних часов с часами веб-сервера"));
    Check_gprs_balance.setCaption(
        QStringLiteral("ВКЛ передачу на веб-сервер состояние Баланса SIM-карты"));
    Check_alarm_gprs.setCaption(QStringLiteral("ВКЛ передачу на веб-сервер данных при тревоге"));
    Check_oxrana_gprs.setCaption(
        QStringLiteral("ВКЛ передачу на веб-сервер данных при постановке/снятии охраны"));
    Check_csd_in.setCaption(QStringLiteral("разрешить вход"));
    Check_csd_mode.setCaption(QStringLiteral("модем на порте (режим CSD)"));

    // Link fields start with these texts; none of them has a correction rule. The port
    // settings start in cable mode: the speed of the device's cable, not to be edited
    // (the modem box's rule gives them for either mode).
    txtComSet.setText(QStringLiteral("115200,n,8,1"));
    // Disabled because cable mode fixes the port settings; the modem box's rule changes them.
    txtComSet.setEnabled(false);
    Text_sms.setText(QStringLiteral("Xenzwi6f"));
    Text_zat_phone.setText(QStringLiteral("+38067xxxxxxx"));

    // The templates carry the drawings the wiring redraw copies; the fixed drawings stay.
    for (Picture* p :
         {&Picture_d1_on_d2_on, &Picture_d1_of_d2_on, &Picture_d1_on_d2_of, &Picture_d1_of_d2_of,
          &Picture_diod_plus, &Picture_rele_plus, &Picture_zat_e, &Picture_dallas})
        p->setDrawing(p->name().mid(QStringLiteral("Picture_").size()));
}

void Form::fillLists() {
    for (int k = 1; k <= 8; ++k) {
        comboSms(k).setItems(lists::smsKinds());
        checkZero(k).setItems(lists::triggerConditions());
    }
    // Only output 3 gets the list built with the flag set; outputs 1 and 2 share the other list.
    for (int k = 1; k <= 3; ++k) comboOut(k).setItems(lists::outputModes(k == 3));
    Combo_del_alarm.setItems(lists::alarmDelayUnits());
    Combo_del_oxrana.setItems(lists::armDelayUnits());
    Combo_short_beep.setItems(lists::shortBeepLengths());
    Combo_mic.setItems(lists::micGains());
    Combo_auto_oxrana_on.setItems(lists::autoArmHours());
    Combo_auto_oxrana_off.setItems(lists::autoDisarmHours());
    Combo_oxr_on_long.setItems(lists::callKinds());
    Combo_oxr_of_long.setItems(lists::callKinds());
    cmbPort.setItems(lists::ports());
    Combo_com.setItems(lists::flowControls());
    Combo_sms.setItems(lists::smsCommands());
}

void Form::fillGridCaptions() {
    // The column captions of the input properties stand in labels above the grid.
    hideRow(MSFlexGrid_inputs_properties, 0);

    // These grids number from column 0, so column 0 shows "1".
    numberHeaderRow(MSFlexGrid_z_o, 0);
    numberHeaderRow(MSFlexGrid_inputs_to_out, 0);
    numberHeaderRow(MSFlexGrid_call_to_owner, 0);
    numberHeaderRow(MSFlexGrid_sms_to_owner, 0);

    // The numbering runs first and the captions after it, so column 9's "9" is replaced by
    // "e-mail" and column 0 holds the caption instead of a number.
    numberHeaderRow(MSFlexGrid_temperature, 1);
    MSFlexGrid_temperature.setCell(0, 0, QStringLiteral("Хозяин-->"));
    MSFlexGrid_temperature.setCell(0, 9, QStringLiteral("e-mail"));
    MSFlexGrid_temperature.setCell(1, 0, QStringLiteral("SMS T внутр."));
    MSFlexGrid_temperature.setCell(2, 0, QStringLiteral("SMS T внешн."));

    const QStringList ownerCall = {
        QStringLiteral("Автопо- днятие"), QStringLiteral("Конфе- ренция"),
        QStringLiteral("вкл/выкл охрану"), QStringLiteral("вкл/выкл пользов. выхода")};
    for (int c = 0; c < 4; ++c) MSFlexGrid_owner_call.setCell(0, c, ownerCall[c]);

    ownerCallSmsCaptions(MSFlexGrid_input_oxr);
    ownerCallSmsCaptions(MSFlexGrid_dtmf_oxr);
    ownerCallSmsCaptions(MSFlexGrid_sms_oxr);

    // Rows 1 to 8 of both owner grids are the rows phone_Change mirrors owners 1 to 8 into.
    for (Grid* g : {&MSFlexGrid_owners, &MSFlexGrid_owners_}) {
        g->setCell(0, 0, QStringLiteral("№"));
        g->setCell(0, 1, QStringLiteral("Звонок от Хозяина"));
        for (int r = 1; r <= 8; ++r) g->setCell(r, 0, num(r));
    }

    MSFlexGrid_custom_out.setCell(0, 0, QStringLiteral("Выход"));
    // These grids have no header row, so numbering starts at row 0 with "1".
    for (int r = 0; r < 8; ++r) MSFlexGrid_zone_number.setCell(r, 0, num(r + 1));
    for (int r = 0; r < 3; ++r) MSFlexGrid_out_number.setCell(r, 0, num(r + 1));

    const QStringList gprs = {QStringLiteral("Точка доступа APN  SIM:"),
                              QStringLiteral("IP сервера:"), QStringLiteral("Порт сервера: "),
                              QString(), QString()};
    // Rows 3 and 4 of the GPRS legend stay blank.
    for (int r = 0; r < 5; ++r) MSFlexGrid_gprs_label.setCell(r, 0, gprs[r]);

    // Connector legend: pin 12 - row; pins 12 and 11 are not shown.
    const QStringList pins = {
        QString(),
        QString(),
        QStringLiteral("  выход3"),
        QStringLiteral("  выход2"),
        QStringLiteral("  выход1"),
        QStringLiteral("  корпус"),
        QStringLiteral("  зона-4            зона-8"),
        QStringLiteral("  зона-3            зона-7"),
        QStringLiteral("  зона-2            зона-6"),
        QStringLiteral("  зона-1            зона-5"),
        QStringLiteral("  корпус"),
        QStringLiteral(" питание +12В"),
    };
    for (int r = 0; r < 12; ++r) {
        // Example: row 0 shows "12" and row 11 shows "1", each beside its legend text.
        MSFlexGrid_pins.setCell(r, 0, num(12 - r));
        MSFlexGrid_pins.setCell(r, 1, pins[r]);
    }
    // Rows are hidden after they are filled, so the pin numbers and blank texts stay in the grid.
    hideRow(MSFlexGrid_pins, 0);
    hideRow(MSFlexGrid_pins, 1);

    const QStringList csdHeader = {QStringLiteral("Имя"), QStringLiteral("Описание"),
                                   QStringLiteral("Состояние"), QStringLiteral("Управление")};
    for (int c = 0; c < 4; ++c) MSFlexGrid_csd_input.setCell(0, c, csdHeader[c]);
    const QStringList csdRows = {QStringLiteral("Т внешняя,С"), QStringLiteral("Охрана"),
                                 QStringLiteral("Питание, В"), QStringLiteral("ADC, В")};
    // The four measured values take rows 12 to 15, so the grid needs at least 16 rows.
    for (int i = 0; i < 4; ++i) MSFlexGrid_csd_input.setCell(12 + i, 0, csdRows[i]);
}

// Command_set_time is both disabled and hidden; each list names every element it changes.
void Form::setCreationState() {
    // Fold expressions apply one call to each argument, so either list can grow without further
    // code.
    auto disable = [](auto&... e) { (e.setEnabled(false), ...); };
    auto hide = [](auto&... e) { (e.setVisible(false), ...); };
    disable(Command_receiv, Command_send, Command_set_time, Command_send_sms, Cmd_atd, Cmd_ath,
            Text_sms, Text_zat_phone, Text_Tds, Text_Len_alarm_delay, Text_Len_Oxrana_delay,
            Combo_del_alarm, Combo_del_oxrana, Combo_oxr_on_long, Combo_oxr_of_long);
    hide(Command_set_time, Label_link, MSFlexGrid_active_unch, Combo_mic, Label62, Picture_empty,
         Picture_d1_on_d2_on, Picture_d1_of_d2_on, Picture_d1_on_d2_of, Picture_d1_of_d2_of,
         Picture_diod_plus, Picture_rele_plus);
}

void Form::wireRules() {
    // The text settings of the table: numbers, temperatures and texts within their slots.
    for (const settings::TextSetting& setting : settings::textSettings()) {
        TextField& field = textSetting(setting);
        // The rule captures references to the field and to the table entry, so both must outlive
        // the Form.
        field.setRule([this, &field, &setting] { textSettingRule(field, setting); });
    }

    // Codes, numbers and names.
    for (int i = 0; i < int(Text_z.size()); ++i) Text_z[i].setRule([this, i] { Text_z_Change(i); });
    for (int i = 0; i < int(phone.size()); ++i) phone[i].setRule([this, i] { phone_Change(i); });

    // The terminal box.
    Text_at.setRule([this] { Text_at_Change(); });

    // Lists and check boxes.
    for (int k = 1; k <= 3; ++k)
        comboOut(k).setRule([this, k] { applyOutputMode(*this, k, ModeRun::Chosen); });
    for (int k = 1; k <= 8; ++k) checkZero(k).setRule([this, k] { Check_zero_Click(k); });
    Combo_sms.setRule([this] { Combo_sms_Click(); });
    Check_gprs.setRule([this] { Check_gprs_Click(); });
    Check_oxr_on_call.setRule([this] { Check_oxr_on_call_Click(); });
    Check_oxr_of_call.setRule([this] { Check_oxr_of_call_Click(); });
    Check_busy_on.setRule([this] { Check_busy_on_Click(); });
    Check_full_circle.setRule([this] { Check_full_circle_Click(); });

    // Grid clicks.
    MSFlexGrid_z_o.setClickRule([this] { MSFlexGrid_z_o_Click(); });
    MSFlexGrid_sms_command.setClickRule([this] { MSFlexGrid_sms_command_Click(); });
    MSFlexGrid_active_unch.setClickRule([this] { MSFlexGrid_active_unch_Click(); });
    MSFlexGrid_temperature.setClickRule([this] { MSFlexGrid_temperature_Click(); });
    MSFlexGrid_input_oxr.setClickRule([this] { MSFlexGrid_input_oxr_Click(); });
    MSFlexGrid_dtmf_oxr.setClickRule([this] { MSFlexGrid_dtmf_oxr_Click(); });
    MSFlexGrid_sms_oxr.setClickRule([this] { MSFlexGrid_sms_oxr_Click(); });
    MSFlexGrid_call_to_owner.setClickRule([this] { MSFlexGrid_call_to_owner_Click(); });
    MSFlexGrid_sms_to_owner.setClickRule([this] { MSFlexGrid_sms_to_owner_Click(); });
    MSFlexGrid_inputs_properties.setClickRule([this] { MSFlexGrid_inputs_properties_Click(); });
    MSFlexGrid_inputs_to_out.setClickRule([this] { MSFlexGrid_inputs_to_out_Click(); });
    MSFlexGrid_owner_call.setClickRule([this] { MSFlexGrid_owner_call_Click(); });
    MSFlexGrid_csd_input.setClickRule([this] { MSFlexGrid_csd_input_Click(); });

    // Buttons of this model; the link, exchange and file buttons are wired by their owners.
    Command_flat.setOnClick([this] { Command_flat_Click(); });
}

}  // namespace zat::model
