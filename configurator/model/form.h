#pragma once

#include <QString>
#include <functional>
#include <map>

#include "elements.h"

namespace zat {
class EventPump;
}

namespace zat::model {

namespace settings {
struct TextSetting;
enum class Refresh;
}  // namespace settings

// The configurator's help window: shown when the cable link stays silent.
class HelpWindow {
  public:
    HelpWindow();
    Registry reg;
    QString Caption;
    bool visible = false;  // the window, not an element: shown by the help timer
    Label Label1{reg, QStringLiteral("Label1")};
    Label Label2{reg, QStringLiteral("Label2")};
    Button Command1{reg, QStringLiteral("Command1")};
};

// The configurator's main window without widgets: every element under its element name,
// the form-level variables, and the window's named procedures. Writing an element's value
// runs its rule at once (see elements.h); the rules are wired in the constructor.
//
// The procedures live in several files:
//   form.cpp             building the window (lists, fixed captions, state at creation)
//   factory_defaults.cpp common_default, fl_m, Command_flat
//   field_rules.cpp      the correction rules of the text fields
//   editor_rules.cpp     check boxes and lists that enable, explain or fill other elements
//   grid_rules.cpp       clicks on the configuration grids and the grid refreshes
//   output_modes.cpp     what choosing an output's mode does (output_mode_table.cpp: the
//                        modes' tips and settings)
//   wiring.cpp           the wiring diagram (sxema)
//   tool_tips.cpp        the tool tip refresh (tool_tip_texts.cpp: the texts)
//   window_lists.cpp     the items of the window's lists
class Form {
  public:
    Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Registry first: every element registers itself into it on construction.
    Registry reg;

    // Window title.
    QString Caption;

    // ---- Page 0, "РЕЖИМ, ТЕЛЕФОНЫ" -------------------------------------------------
    // phone(0) data owner, phone(1..8) owners, phone(9) e-mail-by-SMS service.
    ElementArray<TextField, 10> phone{reg, QStringLiteral("phone")};
    CheckBox Check_ring1{reg, QStringLiteral("Check_ring1")};
    CheckBox Check_ring2{reg, QStringLiteral("Check_ring2")};
    CheckBox Check_ring3{reg, QStringLiteral("Check_ring3")};
    CheckBox Check_ring4{reg, QStringLiteral("Check_ring4")};
    CheckBox Check_ring5{reg, QStringLiteral("Check_ring5")};
    CheckBox Check_ring6{reg, QStringLiteral("Check_ring6")};
    CheckBox Check_ring7{reg, QStringLiteral("Check_ring7")};
    CheckBox Check_ring8{reg, QStringLiteral("Check_ring8")};
    CheckBox Check_sms1{reg, QStringLiteral("Check_sms1")};
    CheckBox Check_sms2{reg, QStringLiteral("Check_sms2")};
    CheckBox Check_sms3{reg, QStringLiteral("Check_sms3")};
    CheckBox Check_sms4{reg, QStringLiteral("Check_sms4")};
    CheckBox Check_sms5{reg, QStringLiteral("Check_sms5")};
    CheckBox Check_sms6{reg, QStringLiteral("Check_sms6")};
    CheckBox Check_sms7{reg, QStringLiteral("Check_sms7")};
    CheckBox Check_sms8{reg, QStringLiteral("Check_sms8")};
    ListChoice Combo_sms1{reg, QStringLiteral("Combo_sms1")};
    ListChoice Combo_sms2{reg, QStringLiteral("Combo_sms2")};
    ListChoice Combo_sms3{reg, QStringLiteral("Combo_sms3")};
    ListChoice Combo_sms4{reg, QStringLiteral("Combo_sms4")};
    ListChoice Combo_sms5{reg, QStringLiteral("Combo_sms5")};
    ListChoice Combo_sms6{reg, QStringLiteral("Combo_sms6")};
    ListChoice Combo_sms7{reg, QStringLiteral("Combo_sms7")};
    ListChoice Combo_sms8{reg, QStringLiteral("Combo_sms8")};
    Grid MSFlexGrid_z_o{reg, QStringLiteral("MSFlexGrid_z_o"), 9, 8, 1, 0};
    Grid MSFlexGrid_sms_command{reg, QStringLiteral("MSFlexGrid_sms_command"), 8, 1, 0, 0};
    Grid MSFlexGrid_active_unch{reg, QStringLiteral("MSFlexGrid_active_unch"), 8, 1, 0, 0};
    Grid MSFlexGrid_temperature{reg, QStringLiteral("MSFlexGrid_temperature"), 3, 10, 1, 1};
    TextField Text_pin{reg, QStringLiteral("Text_pin")};
    TextField Text_charge2{reg, QStringLiteral("Text_charge2")};
    TextField Text_balance{reg, QStringLiteral("Text_balance")};
    TextField Text_status_timeout{reg, QStringLiteral("Text_status_timeout")};
    TextField Text_email{reg, QStringLiteral("Text_email")};
    TextField Text_topic{reg, QStringLiteral("Text_topic")};
    TextField Text_Tmin{reg, QStringLiteral("Text_Tmin")};
    TextField Text_Tmax{reg, QStringLiteral("Text_Tmax")};
    TextField Text_Tfiltr{reg, QStringLiteral("Text_Tfiltr")};
    TextField Text_DS_Tmin{reg, QStringLiteral("Text_DS_Tmin")};
    TextField Text_DS_Tmax{reg, QStringLiteral("Text_DS_Tmax")};
    TextField Text_DS_Tfiltr{reg, QStringLiteral("Text_DS_Tfiltr")};
    TextField Text_Tds{reg, QStringLiteral("Text_Tds")};
    CheckBox Check_busy_on{reg, QStringLiteral("Check_busy_on")};
    CheckBox Check_full_circle{reg, QStringLiteral("Check_full_circle")};
    CheckBox Check_tone_on{reg, QStringLiteral("Check_tone_on")};
    CheckBox Check_bez_call{reg, QStringLiteral("Check_bez_call")};
    CheckBox Check_start_sms{reg, QStringLiteral("Check_start_sms")};
    CheckBox Check_beep_bez_gsm{reg, QStringLiteral("Check_beep_bez_gsm")};
    CheckBox Check_clock_off{reg, QStringLiteral("Check_clock_off")};
    TextField Text_power_save{reg, QStringLiteral("Text_power_save")};

    // ---- Page 1, "ВХОДЫ И ВЫХОДЫ" ---------------------------------------------------
    Grid MSFlexGrid_inputs_properties{reg, QStringLiteral("MSFlexGrid_inputs_properties"), 9, 14, 1,
                                      0};
    // Text_z(0..7) input names, Text_z(8..10) output names.
    ElementArray<TextField, 11> Text_z{reg, QStringLiteral("Text_z")};
    TextField Text_short1{reg, QStringLiteral("Text_short1")};
    TextField Text_short2{reg, QStringLiteral("Text_short2")};
    TextField Text_short3{reg, QStringLiteral("Text_short3")};
    TextField Text_short4{reg, QStringLiteral("Text_short4")};
    TextField Text_short5{reg, QStringLiteral("Text_short5")};
    TextField Text_short6{reg, QStringLiteral("Text_short6")};
    TextField Text_short7{reg, QStringLiteral("Text_short7")};
    TextField Text_short8{reg, QStringLiteral("Text_short8")};
    TextField Text_f_1{reg, QStringLiteral("Text_f_1")};
    TextField Text_f_2{reg, QStringLiteral("Text_f_2")};
    TextField Text_f_3{reg, QStringLiteral("Text_f_3")};
    TextField Text_f_4{reg, QStringLiteral("Text_f_4")};
    TextField Text_f_5{reg, QStringLiteral("Text_f_5")};
    TextField Text_f_6{reg, QStringLiteral("Text_f_6")};
    TextField Text_f_7{reg, QStringLiteral("Text_f_7")};
    TextField Text_f_8{reg, QStringLiteral("Text_f_8")};
    // Input trigger conditions: lists, 0 "убрать минус", 1 "подать минус".
    ListChoice Check_zero1{reg, QStringLiteral("Check_zero1")};
    ListChoice Check_zero2{reg, QStringLiteral("Check_zero2")};
    ListChoice Check_zero3{reg, QStringLiteral("Check_zero3")};
    ListChoice Check_zero4{reg, QStringLiteral("Check_zero4")};
    ListChoice Check_zero5{reg, QStringLiteral("Check_zero5")};
    ListChoice Check_zero6{reg, QStringLiteral("Check_zero6")};
    ListChoice Check_zero7{reg, QStringLiteral("Check_zero7")};
    ListChoice Check_zero8{reg, QStringLiteral("Check_zero8")};
    ListChoice Combo_out1{reg, QStringLiteral("Combo_out1")};
    ListChoice Combo_out2{reg, QStringLiteral("Combo_out2")};
    ListChoice Combo_out3{reg, QStringLiteral("Combo_out3")};
    Grid MSFlexGrid_inputs_to_out{reg, QStringLiteral("MSFlexGrid_inputs_to_out"), 4, 8, 1, 0};
    CheckBox Check_invert_out1{reg, QStringLiteral("Check_invert_out1")};
    CheckBox Check_invert_out2{reg, QStringLiteral("Check_invert_out2")};
    CheckBox Check_invert_out3{reg, QStringLiteral("Check_invert_out3")};
    CheckBox Check_state_out1{reg, QStringLiteral("Check_state_out1")};
    CheckBox Check_state_out2{reg, QStringLiteral("Check_state_out2")};
    CheckBox Check_state_out3{reg, QStringLiteral("Check_state_out3")};
    TextField Text_pusle_out1{reg, QStringLiteral("Text_pusle_out1")};
    TextField Text_pusle_out2{reg, QStringLiteral("Text_pusle_out2")};
    TextField Text_pusle_out3{reg, QStringLiteral("Text_pusle_out3")};
    ListChoice Combo_del_alarm{reg, QStringLiteral("Combo_del_alarm")};
    TextField Text_Len_alarm_delay{reg, QStringLiteral("Text_Len_alarm_delay")};
    ListChoice Combo_del_oxrana{reg, QStringLiteral("Combo_del_oxrana")};
    TextField Text_Len_Oxrana_delay{reg, QStringLiteral("Text_Len_Oxrana_delay")};
    CheckBox Check_beep_auto_off{reg, QStringLiteral("Check_beep_auto_off")};
    ListChoice Combo_short_beep{reg, QStringLiteral("Combo_short_beep")};
    TextField Text_len_beep{reg, QStringLiteral("Text_len_beep")};
    TextField Text_lev_low_batt{reg, QStringLiteral("Text_lev_low_batt")};
    TextField Text_lev_12v{reg, QStringLiteral("Text_lev_12v")};
    TextField Text_lev_z6{reg, QStringLiteral("Text_lev_z6")};

    // ---- Page 2, "ЗВОНОК ХОЗЯИНА" ---------------------------------------------------
    Grid MSFlexGrid_owner_call{reg, QStringLiteral("MSFlexGrid_owner_call"), 9, 4, 1, 0};
    TextField Text_charge1{reg, QStringLiteral("Text_charge1")};
    ListChoice Combo_mic{reg, QStringLiteral("Combo_mic")};

    // ---- Page 3, "ВКЛ/ВЫКЛ ОХРАНЫ" ---------------------------------------------------
    ListChoice Combo_auto_oxrana_on{reg, QStringLiteral("Combo_auto_oxrana_on")};
    ListChoice Combo_auto_oxrana_off{reg, QStringLiteral("Combo_auto_oxrana_off")};
    CheckBox Check_oxr_on_call{reg, QStringLiteral("Check_oxr_on_call")};
    CheckBox Check_oxr_of_call{reg, QStringLiteral("Check_oxr_of_call")};
    CheckBox Check_oxr_on_sms{reg, QStringLiteral("Check_oxr_on_sms")};
    CheckBox Check_oxr_of_sms{reg, QStringLiteral("Check_oxr_of_sms")};
    ListChoice Combo_oxr_on_long{reg, QStringLiteral("Combo_oxr_on_long")};
    ListChoice Combo_oxr_of_long{reg, QStringLiteral("Combo_oxr_of_long")};
    CheckBox Check_only_al_beep{reg, QStringLiteral("Check_only_al_beep")};
    Grid MSFlexGrid_input_oxr{reg, QStringLiteral("MSFlexGrid_input_oxr"), 3, 9, 1, 1};
    Grid MSFlexGrid_dtmf_oxr{reg, QStringLiteral("MSFlexGrid_dtmf_oxr"), 3, 9, 1, 1};
    Grid MSFlexGrid_sms_oxr{reg, QStringLiteral("MSFlexGrid_sms_oxr"), 3, 9, 1, 1};
    Grid MSFlexGrid_call_to_owner{reg, QStringLiteral("MSFlexGrid_call_to_owner"), 9, 8, 1, 0};
    Grid MSFlexGrid_sms_to_owner{reg, QStringLiteral("MSFlexGrid_sms_to_owner"), 9, 8, 1, 0};

    // ---- Page 4, "БЛОК-СХЕМА": the wiring diagram ---------------------------------------
    Grid MSFlexGrid_pins{reg, QStringLiteral("MSFlexGrid_pins"), 12, 2, 0, 0};
    Picture Picture_out3{reg, QStringLiteral("Picture_out3")};
    Picture Picture_out2{reg, QStringLiteral("Picture_out2")};
    Picture Picture_out1{reg, QStringLiteral("Picture_out1")};
    Picture Picture_gnd2{reg, QStringLiteral("Picture_gnd2")};
    Picture Picture_z4{reg, QStringLiteral("Picture_z4")};
    Picture Picture_z3{reg, QStringLiteral("Picture_z3")};
    Picture Picture_z2{reg, QStringLiteral("Picture_z2")};
    Picture Picture_z1{reg, QStringLiteral("Picture_z1")};
    Picture Picture_gnd1{reg, QStringLiteral("Picture_gnd1")};
    Picture Picture_12v{reg, QStringLiteral("Picture_12v")};
    Picture Picture_zat_e{reg, QStringLiteral("Picture_zat_e")};
    Picture Picture_dallas{reg, QStringLiteral("Picture_dallas")};
    // Hidden templates whose drawings the redraw copies into the pin pictures.
    Picture Picture_empty{reg, QStringLiteral("Picture_empty")};
    Picture Picture_d1_on_d2_on{reg, QStringLiteral("Picture_d1_on_d2_on")};
    Picture Picture_d1_of_d2_on{reg, QStringLiteral("Picture_d1_of_d2_on")};
    Picture Picture_d1_on_d2_of{reg, QStringLiteral("Picture_d1_on_d2_of")};
    Picture Picture_d1_of_d2_of{reg, QStringLiteral("Picture_d1_of_d2_of")};
    Picture Picture_diod_plus{reg, QStringLiteral("Picture_diod_plus")};
    Picture Picture_rele_plus{reg, QStringLiteral("Picture_rele_plus")};

    // ---- Page 5, "GPRS-НАСТРОЙКИ" ----------------------------------------------------
    CheckBox Check_gprs{reg, QStringLiteral("Check_gprs")};
    CheckBox Check_on_line{reg, QStringLiteral("Check_on_line")};
    CheckBox Check_gprs_clock{reg, QStringLiteral("Check_gprs_clock")};
    CheckBox Check_gprs_balance{reg, QStringLiteral("Check_gprs_balance")};
    CheckBox Check_alarm_gprs{reg, QStringLiteral("Check_alarm_gprs")};
    CheckBox Check_oxrana_gprs{reg, QStringLiteral("Check_oxrana_gprs")};
    Grid MSFlexGrid_gprs_label{reg, QStringLiteral("MSFlexGrid_gprs_label"), 5, 1, 0, 0};
    TextField Text_apn_sim1{reg, QStringLiteral("Text_apn_sim1")};
    TextField Text_ip{reg, QStringLiteral("Text_ip")};
    TextField Text_port{reg, QStringLiteral("Text_port")};
    TextField Text_gprs_period{reg, QStringLiteral("Text_gprs_period")};

    // ---- Page 6, "CSD-соединение" --------------------------------------------------------
    CheckBox Check_csd_in{reg, QStringLiteral("Check_csd_in")};
    TextField Text_zat_phone{reg, QStringLiteral("Text_zat_phone")};
    Button Cmd_atd{reg, QStringLiteral("Cmd_atd")};
    Button Cmd_ath{reg, QStringLiteral("Cmd_ath")};
    ListChoice Combo_sms{reg, QStringLiteral("Combo_sms")};
    TextField Text_sms{reg, QStringLiteral("Text_sms")};
    Button Command_send_sms{reg, QStringLiteral("Command_send_sms")};
    Grid MSFlexGrid_csd_input{reg, QStringLiteral("MSFlexGrid_csd_input"), 17, 4, 1, 0};

    // ---- Display grids beside the configuration grids ----------------------------------
    Grid MSFlexGrid_owners{reg, QStringLiteral("MSFlexGrid_owners"), 9, 2, 1, 1};
    Grid MSFlexGrid_owners_{reg, QStringLiteral("MSFlexGrid_owners_"), 9, 2, 1, 1};
    Grid MSFlexGrid_custom_out{reg, QStringLiteral("MSFlexGrid_custom_out"), 4, 1, 1, 0};
    Grid MSFlexGrid_zone_number{reg, QStringLiteral("MSFlexGrid_zone_number"), 8, 1, 0, 1};
    Grid MSFlexGrid_out_number{reg, QStringLiteral("MSFlexGrid_out_number"), 3, 1, 0, 1};

    // ---- Tab control and the strip outside the pages ------------------------------------
    TabControl SSTab1{reg,
                      QStringLiteral("SSTab1"),
                      {QStringLiteral("РЕЖИМ, ТЕЛЕФОНЫ"), QStringLiteral("ВХОДЫ И ВЫХОДЫ"),
                       QStringLiteral("ЗВОНОК ХОЗЯИНА"), QStringLiteral("ВКЛ/ВЫКЛ ОХРАНЫ"),
                       QStringLiteral("БЛОК-СХЕМА"), QStringLiteral("GPRS-НАСТРОЙКИ"),
                       QStringLiteral("CSD-соединение")}};
    ListChoice cmbPort{reg, QStringLiteral("cmbPort")};
    TextField txtComSet{reg, QStringLiteral("txtComSet")};
    ListChoice Combo_com{reg, QStringLiteral("Combo_com")};
    CheckBox Check_csd_mode{reg, QStringLiteral("Check_csd_mode")};
    TextField Text_at{reg, QStringLiteral("Text_at")};
    ElementArray<Button, 2> Cmd{reg, QStringLiteral("Cmd")};  // 0 open the port, 1 leave
    Button Command_receiv{reg, QStringLiteral("Command_receiv")};
    Button Command_send{reg, QStringLiteral("Command_send")};
    Button Command_set_time{reg, QStringLiteral("Command_set_time")};
    Button Command_flat{reg, QStringLiteral("Command_flat")};
    Button Command_load_php{reg, QStringLiteral("Command_load_php")};
    Button Command_save_gprs{reg, QStringLiteral("Command_save_gprs")};
    TextField Text_file_name{reg, QStringLiteral("Text_file_name")};
    Picture Image1{reg, QStringLiteral("Image1")};

    // ---- Captions and displays ---------------------------------------------------------
    Label Label_version{reg, QStringLiteral("Label_version")};
    Label Label_ext_power{reg, QStringLiteral("Label_ext_power")};
    Label Label_adc{reg, QStringLiteral("Label_adc")};
    Label Label_link{reg, QStringLiteral("Label_link")};
    Label Label_clock{reg, QStringLiteral("Label_clock")};
    Label Label_ok{reg, QStringLiteral("Label_ok")};
    Label Label_modem_problem{reg, QStringLiteral("Label_modem_problem")};
    Label Label_power_save{reg, QStringLiteral("Label_power_save")};
    Label Label_zat_ph{reg, QStringLiteral("Label_zat_ph")};
    Label Label3{reg, QStringLiteral("Label3")};
    Label Label4{reg, QStringLiteral("Label4")};
    Label Label5{reg, QStringLiteral("Label5")};
    Label Label6{reg, QStringLiteral("Label6")};
    Label Label8{reg, QStringLiteral("Label8")};  // its back colour carries a flag of the image
    Label Label11{reg, QStringLiteral("Label11")};
    Label Label12{reg, QStringLiteral("Label12")};
    Label Label13{reg, QStringLiteral("Label13")};
    Label Label14{reg, QStringLiteral("Label14")};
    Label Label15{reg, QStringLiteral("Label15")};
    Label Label16{reg, QStringLiteral("Label16")};
    Label Label17{reg, QStringLiteral("Label17")};
    Label Label18{reg, QStringLiteral("Label18")};
    Label Label20{reg, QStringLiteral("Label20")};
    Label Label21{reg, QStringLiteral("Label21")};
    Label Label23{reg, QStringLiteral("Label23")};
    Label Label24{reg, QStringLiteral("Label24")};
    Label Label25{reg, QStringLiteral("Label25")};
    Label Label26{reg, QStringLiteral("Label26")};
    Label Label27{reg, QStringLiteral("Label27")};
    Label Label28{reg, QStringLiteral("Label28")};
    Label Label29{reg, QStringLiteral("Label29")};
    Label Label30{reg, QStringLiteral("Label30")};
    Label Label31{reg, QStringLiteral("Label31")};
    Label Label32{reg, QStringLiteral("Label32")};
    Label Label33{reg, QStringLiteral("Label33")};
    Label Label34{reg, QStringLiteral("Label34")};
    Label Label35{reg, QStringLiteral("Label35")};
    Label Label36{reg, QStringLiteral("Label36")};
    Label Label37{reg, QStringLiteral("Label37")};
    Label Label40{reg, QStringLiteral("Label40")};
    Label Label42{reg, QStringLiteral("Label42")};
    Label Label44{reg, QStringLiteral("Label44")};
    Label Label46{reg, QStringLiteral("Label46")};
    Label Label47{reg, QStringLiteral("Label47")};
    Label Label48{reg, QStringLiteral("Label48")};
    Label Label49{reg, QStringLiteral("Label49")};
    Label Label52{reg, QStringLiteral("Label52")};
    Label Label53{reg, QStringLiteral("Label53")};
    Label Label57{reg, QStringLiteral("Label57")};
    Label Label59{reg, QStringLiteral("Label59")};
    Label Label60{reg, QStringLiteral("Label60")};
    Label Label61{reg, QStringLiteral("Label61")};
    Label Label62{reg, QStringLiteral("Label62")};  // caption of Combo_mic, never shown

    // The help window beside the main window.
    HelpWindow Form_help;

    // ---- Form-level variables --------------------------------------------------------
    // Receive buffer (spaced hex text) and the image texts.
    QString Buffer;
    QString SEND_EEPROM;
    QString Receive_EEPROM;
    // Last analogue-input and supply voltages of the status report, "+13.5V".
    QString z6_level, z8_level;
    // Path of the file being read or written.
    QString f_r_name;

    // Request flags of the exchange driver.
    bool receive_command = false;
    bool send_command = false;
    bool set_time = false;
    bool set_output_command = false;
    // Link state.
    bool link_ok = false;
    bool est_shnur = false;
    bool autoload_done = false;
    bool work_with_file = false;
    bool otboy = false;      // a modem hang-up is in progress
    bool pause_end = false;  // the timed pause has run out

    // ---- Families by number (k counts from 1, as in the element names) -----------------
    TextField& textShort(int k);
    TextField& textF(int k);
    CheckBox& checkRing(int k);
    CheckBox& checkSms(int k);
    ListChoice& comboSms(int k);
    ListChoice& checkZero(int k);
    ListChoice& comboOut(int k);
    CheckBox& checkInvertOut(int k);
    CheckBox& checkStateOut(int k);
    TextField& textPusleOut(int k);
    // The field of a text setting of the setting table.
    TextField& textSetting(const settings::TextSetting& setting);

    // ---- Event pumping -----------------------------------------------------------------
    // Where a procedure lets pending window events run (ticks, received bytes, clicks).
    void setEventPump(EventPump* pump) { pump_ = pump; }
    EventPump* eventPump() const { return pump_; }
    void pumpEvents();

    // ---- Pointing the installer at a setting -------------------------------------------
    // A message about a setting (a refused value) asks the window to show its page and put
    // the cursor into it; without a window nothing happens. `setting` is the element's full
    // name ("Text_DS_Tmax", "phone(3)").
    void setFocusRequest(std::function<void(const QString& setting)> f) {
        focusRequest_ = std::move(f);
    }
    void requestFocus(const QString& setting) const {
        if (focusRequest_) focusRequest_(setting);
    }

    // ---- Building the window (form.cpp) -------------------------------------------------
    // Items of every list (selection left at -1).
    void fillLists();
    // Captions of the fixed grid cells and the rows that stay hidden.
    void fillGridCaptions();

    // ---- Factory configuration (factory_defaults.cpp) -----------------------------------
    void common_default();
    void fl_m();
    void Command_flat_Click();

    // ---- Field rules (field_rules.cpp) -------------------------------------------------
    // The rule of a text setting of the setting table, within what its image slot holds;
    // a text that stands runs the setting's refresh.
    void textSettingRule(TextField& field, const settings::TextSetting& setting);
    void refresh(settings::Refresh what);
    // The last text a setting whose rule brings back its last text accepted ("" before any).
    QString lastAcceptedText(const TextField& field) const;
    // Writes the setting's text of the factory configuration into its field.
    void toFactory(TextField& field);
    void Text_z_Change(int index);
    void phone_Change(int index);
    void Text_at_Change();
    // Derived captions and tool tips that follow the fields.
    void refreshExtPowerCaption();  // Label_ext_power
    void refreshAdcCaption();       // Label_adc
    void refreshTdsToolTips();      // outputs in mode 14
    void refreshPinToolTips();      // Label48, Label49

    // ---- Editor rules (editor_rules.cpp) ------------------------------------------------
    // Click rules of the configuration grids.
    void MSFlexGrid_z_o_Click();
    void MSFlexGrid_sms_command_Click();
    void MSFlexGrid_active_unch_Click();
    void MSFlexGrid_temperature_Click();
    void MSFlexGrid_input_oxr_Click();
    void MSFlexGrid_dtmf_oxr_Click();
    void MSFlexGrid_sms_oxr_Click();
    void MSFlexGrid_call_to_owner_Click();
    void MSFlexGrid_sms_to_owner_Click();
    void MSFlexGrid_inputs_properties_Click();
    void MSFlexGrid_inputs_to_out_Click();
    void MSFlexGrid_owner_call_Click();
    void MSFlexGrid_csd_input_Click();
    // Check box and list rules.
    void Check_gprs_Click();
    void Check_oxr_on_call_Click();
    void Check_oxr_of_call_Click();
    void Check_busy_on_Click();
    void Check_full_circle_Click();
    void Check_zero_Click(int k);  // Check_zero1..8
    void Combo_sms_Click();
    // Refresh routines.
    void all_check();
    void csd_input_grid();
    void sxema();
    void tips_on();

  private:
    template <typename T>
    T& numbered(const char* family, int k);
    void setCreationState();
    void setBuiltInTexts();
    void wireRules();

    EventPump* pump_ = nullptr;
    std::function<void(const QString&)> focusRequest_;
    std::map<QString, QString> acceptedTexts_;  // by element name
};

}  // namespace zat::model
