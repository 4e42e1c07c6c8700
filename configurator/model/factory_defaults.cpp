#include <array>

#include "factory_values.h"
#include "form.h"
#include "output_mode_table.h"
#include "setting_table.h"

// The factory configuration. Every write goes through the elements, so each runs the rule
// of its element; the order of the writes is the order the rules need.

namespace zat::model {

namespace {
void setRect(Grid& g, int row0, int row1, int col0, int col1, bool on) {
    for (int r = row0; r <= row1; ++r)
        for (int c = col0; c <= col1; ++c) g.setMarked(r, c, on);
}

// Inputs 1, 2 and 4 to 8: the factory alarm inputs (input 3 arms the device).
constexpr std::array<int, 7> kAlarmInputs = {1, 2, 4, 5, 6, 7, 8};

void setColumn(Grid& g, int col, const std::array<int, 7>& rows) {
    for (int r : rows) g.setMarked(r, col, true);
}
}  // namespace

void Form::toFactory(TextField& field) {
    field.setText(settings::factoryText(field.fullName()));
}

void Form::common_default() {
    // The text settings of the setting table whose rules touch nothing else; the others are
    // written where the sequence below needs them.
    for (const settings::TextSetting& setting : settings::textSettings())
        if (setting.refresh == settings::Refresh::None)
            textSetting(setting).setText(QString::fromUtf16(setting.factory));

    // General settings.
    Combo_auto_oxrana_on.setListIndex(0);
    Combo_auto_oxrana_off.setListIndex(0);
    toFactory(Text_charge1);
    Check_gprs_balance.setValue(1);
    Check_gprs_clock.setValue(1);
    Check_beep_auto_off.setValue(0);
    Text_file_name.setText(QString());
    Label8.setBackColour(kSystemButtonFace);
    Combo_del_alarm.setListIndex(0);
    Combo_del_oxrana.setListIndex(0);
    Check_clock_off.setValue(0);
    Combo_short_beep.setListIndex(0);
    toFactory(Text_Tds);

    // Owner 1 and the e-mail receive both temperature reports.
    setRect(MSFlexGrid_temperature, 1, 2, 1, MSFlexGrid_temperature.cols() - 1, false);
    for (int r : {1, 2})
        for (int c : {1, 9}) MSFlexGrid_temperature.setMarked(r, c, true);

    // Microphone, GPRS and reports, thresholds, temperatures, outputs and siren.
    Combo_mic.setListIndex(1);
    Check_gprs.setValue(0);
    Check_oxrana_gprs.setValue(1);
    Check_alarm_gprs.setValue(1);
    Check_beep_bez_gsm.setValue(0);
    Check_bez_call.setValue(0);
    Check_start_sms.setValue(0);
    toFactory(Text_lev_low_batt);
    phone[9].setText(QString());
    for (int k = 1; k <= 3; ++k) checkInvertOut(k).setValue(0);
    Label_ok.setCaption(QString());
    Check_busy_on.setValue(0);
    Check_gprs.setValue(0);

    // Grids over their full shapes.
    setRect(MSFlexGrid_sms_command, 0, 7, 0, 0, false);
    setRect(MSFlexGrid_active_unch, 0, 7, 0, 0, true);
    setRect(MSFlexGrid_dtmf_oxr, 1, 2, 1, 8, false);
    setRect(MSFlexGrid_sms_oxr, 1, 2, 1, 8, false);
    setRect(MSFlexGrid_inputs_properties, 1, 8, 0, 13, false);
    setRect(MSFlexGrid_inputs_properties, 1, 8, 3, 3, true);
    setRect(MSFlexGrid_inputs_properties, 1, 8, 5, 5, true);
    MSFlexGrid_inputs_properties.setMarked(3, 7, true);
    setRect(MSFlexGrid_inputs_to_out, 1, 3, 0, 7, false);

    Check_full_circle.setValue(1);

    // Arming notices, and the owners' calls and SMS per input.
    setRect(MSFlexGrid_input_oxr, 1, 2, 1, 8, false);
    setRect(MSFlexGrid_call_to_owner, 1, 8, 0, 7, false);
    setRect(MSFlexGrid_sms_to_owner, 1, 8, 0, 7, false);
    setRect(MSFlexGrid_z_o, 1, 8, 0, 7, true);

    // Supply and analogue thresholds, input filters, calls and SMS to each owner.
    toFactory(Text_lev_12v);
    toFactory(Text_lev_z6);
    for (int k = 1; k <= 8; ++k) checkRing(k).setValue(1);
    for (int k = 1; k <= 8; ++k) checkSms(k).setValue(0);
    for (int k = 1; k <= 8; ++k) comboSms(k).setListIndex(1);
    Check_tone_on.setValue(1);
    for (int k = 1; k <= 3; ++k) checkStateOut(k).setValue(0);
    Label_clock.setCaption(QString());
    for (int i = 0; i <= 8; ++i) phone[i].setText(QString());
    toFactory(Text_pin);
    Check_csd_in.setValue(0);
    Check_only_al_beep.setValue(0);
    toFactory(Text_charge2);
    toFactory(Text_charge1);
}

void Form::fl_m() {
    common_default();
    Check_on_line.setValue(0);

    // Setting the GPRS switch on and off runs its rule twice, so the GPRS fields end
    // disabled whatever the switch held before.
    Check_gprs.setValue(1);
    pumpEvents();
    Check_gprs.setValue(0);
    pumpEvents();

    for (int k = 1; k <= 3; ++k)
        comboOut(k).setListIndex(output_modes::kFactoryModes[std::size_t(k - 1)]);

    MSFlexGrid_input_oxr.setEnabled(true);
    Text_Len_Oxrana_delay.setEnabled(false);
    Text_Len_alarm_delay.setEnabled(false);
    Combo_del_alarm.setEnabled(false);
    Combo_del_oxrana.setEnabled(false);

    // Input 3 is the arming input; the others are alarm inputs.
    Grid& props = MSFlexGrid_inputs_properties;
    props.setMarked(3, 3, false);
    props.setMarked(3, 4, true);
    props.setMarked(3, 7, true);
    setColumn(props, 2, kAlarmInputs);
    setColumn(props, 9, kAlarmInputs);
    props.setMarked(3, 10, true);
    setRect(props, 1, 8, 0, 0, true);

    MSFlexGrid_input_oxr.setMarked(1, 1, true);

    for (int r = 1; r <= 8; ++r) {
        MSFlexGrid_owner_call.setMarked(r, 0, true);
        for (int c = 1; c <= 3; ++c) MSFlexGrid_owner_call.setMarked(r, c, false);
    }

    for (int k = 1; k <= 8; ++k) toFactory(textShort(k));
    for (int i = 0; i < 8; ++i) Text_z[i].setText(QStringLiteral("Zon%1").arg(i + 1));
    for (int i = 0; i < 3; ++i) Text_z[8 + i].setText(QStringLiteral("Out%1").arg(i + 1));

    for (int k = 1; k <= 8; ++k) checkZero(k).setListIndex(k == 3 ? 1 : 0);

    Check_oxr_on_call.setValue(1);
    Check_oxr_on_sms.setValue(1);
    Combo_oxr_on_long.setListIndex(0);
    Check_oxr_of_call.setValue(0);
    Check_oxr_of_sms.setValue(1);
    Combo_oxr_of_long.setListIndex(1);

    for (int k = 1; k <= 8; ++k) MSFlexGrid_call_to_owner.setMarked(k, k - 1, true);

    Check_only_al_beep.setValue(0);
    sxema();
}

void Form::Command_flat_Click() {
    fl_m();
}

}  // namespace zat::model
