// The output mode rules, the GPRS, arming-call and alarm-cycle switches, the SMS command
// list, and the enabled and visible states the factory preset leaves behind.
#include <gtest/gtest.h>

#include "form.h"
#include "qt_print.h"
#include "window_state.h"

using namespace zat::model;

namespace {

// Wraps a UTF-16 literal so the Cyrillic tool tips compare as QString.
QString u(const char16_t* s) {
    return QString::fromUtf16(s);
}

// The tool tip of each mode as the installer reads it; "%1" is the thermostat temperature.
const char16_t* const kTips[] = {
    u"Выход работает в режиме \"СИРЕНА\"",
    u"Выход пользовательский, выдает/снимает активный сигнал - управляется SMS, DTMF-командой",
    u"Выход пользовательский, выдает/снимает активный сигнал - управляется SMS, DTMF-командой, "
    u"звонком Хозяина",
    u"Выход пользовательский, выдает импульс - управляется SMS, DTMF-командой",
    u"Выход пользовательский, выдает импульс - управляется SMS, DTMF-командой, звонком Хозяина",
    u"Выход работает в режиме \"СВЕТОДИОД\" - копирует внутренний светодиод",
    u"Выход выдает свой активный уровень в ОХРАНЕ, снимает - В НЕ ОХРАНЕ",
    u"Выход постоянно выдает свой активный уровень при нарушении любого из отмеченных входов",
    u"Выход выдает импульс при ПОСТАНОВКЕ/СНЯТИИ ОХРАНЫ",
    u"Выход выдает импульс при нарушении любого из отмеченных входов",
    u"Выход выдает импульс при СНЯТИИ ОХРАНЫ",
    u"Выход выдает импульс при ПОСТАНОВКЕ НА ОХРАНУ",
    // Latin "T" first; Cyrillic in "Тmin", "Тmax" and the second one.
    u"Выход включает свой активный уровень при внутренней температуре T меньше \u0422min и "
    u"выключает его при \u0422 больше \u0422max",
    u"Выход включает свой активный уровень при отсутсвии регистрации в GSM-сети",
    u"Выход включает свой активный уровень при внешней температуре T меньше %1 и выключает его "
    u"при \u0422 больше %1",
    u"Выход включает свой активный уровень при голосовом соединении для указанных Хозяев",
    u"Часто моргает активным уровнем при задержки постановки охраны или задержки тревоги",
};

// Output 3 in mode 2 expects a text of its own in place of kTips[2]. In mode 12, outputs 2 and 3
// get the Cyrillic letter in place of the Latin T. In mode 14, both %1 take tds, e.g. "-7" gives
// "меньше -7" and "больше -7".
QString expectedTip(int output, int mode, const QString& tds) {
    if (output == 3 && mode == 2)
        return u(
            u"Выход пользовательский, выдает/снимает активный - управляется SMS, "
            u"DTMF-командой, звонком Хозяина");
    QString tip = u(kTips[mode]);
    if (mode == 12 && output != 1) tip.replace(u(u"температуре T"), u(u"температуре \u0422"));
    if (mode == 14) tip = tip.arg(tds);
    return tip;
}

Grid& outs(Form& f) {
    return f.MSFlexGrid_inputs_to_out;
}

// Marks the first eight columns of the output's row, the same span that marksInRow counts.
void markRow(Form& f, int output) {
    for (int c = 0; c < 8; ++c) outs(f).setMarked(output, c, true);
}

int marksInRow(Form& f, int output) {
    int n = 0;
    // Each marked cell adds its bool as 0 or 1, so a fully marked row gives 8.
    for (int c = 0; c < 8; ++c) n += outs(f).marked(output, c);
    return n;
}

TEST(OutputModeRule, EveryModeSetsTheOutputsElements) {
    for (int output = 1; output <= 3; ++output) {
        // Output 3 has one more mode (16) than outputs 1 and 2.
        for (int mode = 0; mode <= (output == 3 ? 16 : 15); ++mode) {
            SCOPED_TRACE(testing::Message() << "output " << output << " mode " << mode);
            Form f;
            f.fl_m();
            // From a mode with a level at start, holding that level and input marks.
            f.comboOut(output).setListIndex(mode == 2 ? 1 : 2);
            f.checkStateOut(output).setValue(1);
            markRow(f, output);
            // A second output with a full row shows that a mode change clears only its own
            // output's marks.
            const int other = output == 1 ? 2 : 1;
            markRow(f, other);
            // "-7" is what the mode 14 tip must show in place of %1.
            f.Text_Tds.setText(QStringLiteral("-7"));

            f.comboOut(output).setListIndex(mode);

            // Pulse modes enable the pulse length, level modes enable the level check box, and
            // modes 7 and 9 keep the input marks.
            const bool pulse = mode == 3 || mode == 4 || (mode >= 8 && mode <= 11);
            const bool level = mode == 1 || mode == 2;
            const bool inputs = mode == 7 || mode == 9;
            EXPECT_EQ(f.textPusleOut(output).enabled(), pulse);
            EXPECT_EQ(f.checkStateOut(output).enabled(), level);
            // The value 1 set before survives only when the new mode is again a level mode;
            // otherwise it is cleared to 0.
            EXPECT_EQ(f.checkStateOut(output).value(), level ? 1 : 0);
            EXPECT_EQ(marksInRow(f, output), inputs ? 8 : 0);
            EXPECT_EQ(marksInRow(f, other), 8) << "another output's marks";
            EXPECT_EQ(f.comboOut(output).toolTip(), expectedTip(output, mode, "-7"));
            EXPECT_EQ(f.Text_Tds.enabled(), mode == 14);
            EXPECT_EQ(f.MSFlexGrid_active_unch.visible(), mode == 15);
            // Output 1's pulse length keeps its factory text "5" whichever mode is chosen, even
            // when the field is disabled.
            EXPECT_EQ(f.Text_pusle_out1.text(), QStringLiteral("5")) << "values stay";
            // The CSD grid names the new mode.
            EXPECT_EQ(f.MSFlexGrid_csd_input.cell(8 + output, 1), f.comboOut(output).text());
        }
    }
}

TEST(OutputModeRule, NothingChosenLeavesAnEmptyTipAndNoMeaning) {
    Form f;
    f.fl_m();
    f.Combo_out2.setListIndex(1);
    // Going from mode 1 to no choice (-1) leaves an empty tip, both controls disabled, and the
    // picture of Picture_rele_plus.
    f.Combo_out2.setListIndex(-1);
    EXPECT_EQ(f.Combo_out2.toolTip(), QString());
    EXPECT_FALSE(f.Check_state_out2.enabled());
    EXPECT_FALSE(f.Text_pusle_out2.enabled());
    EXPECT_EQ(f.Picture_out2.drawing(), f.Picture_rele_plus.drawing());
}

TEST(OutputModeRule, ThermostatAndVoiceModesLookAtAllThreeOutputs) {
    struct Step {
        int output, mode;
        bool tds, activeUnch;
    };
    const std::vector<Step> steps = {
        {2, 14, true, false}, {1, 14, true, false}, {2, 0, true, false},
        {1, 3, false, false}, {3, 15, false, true}, {2, 15, false, true},
        {3, 14, true, true},  {2, 1, true, false},  {3, 16, false, false},
    };
    Form f;
    f.fl_m();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "output " << s.output << " mode " << s.mode);
        f.comboOut(s.output).setListIndex(s.mode);
        EXPECT_EQ(f.Text_Tds.enabled(), s.tds);
        EXPECT_EQ(f.MSFlexGrid_active_unch.visible(), s.activeUnch);
    }
}

TEST(OutputModeRule, InputMarksSurviveBetweenModes7And9Only) {
    Form f;
    f.fl_m();
    f.Combo_out1.setListIndex(7);
    outs(f).click(1, 2);
    outs(f).click(1, 5);
    f.Combo_out1.setListIndex(9);
    // Marks clicked in mode 7 are both still there after mode 9; mode 8 clears them.
    EXPECT_EQ(marksInRow(f, 1), 2);
    f.Combo_out1.setListIndex(8);
    EXPECT_EQ(marksInRow(f, 1), 0);
}

TEST(OutputModeRule, LevelAtStartComesBackEnabledButCleared) {
    Form f;
    f.fl_m();
    f.Combo_out2.setListIndex(2);
    f.Check_state_out2.setValue(1);
    f.Combo_out2.setListIndex(3);
    EXPECT_FALSE(f.Check_state_out2.enabled());
    // Mode 3 disables the check box and clears it, and returning to mode 2 enables it again with
    // the value still 0.
    EXPECT_EQ(f.Check_state_out2.value(), 0);
    f.Combo_out2.setListIndex(2);
    EXPECT_TRUE(f.Check_state_out2.enabled());
    EXPECT_EQ(f.Check_state_out2.value(), 0);
}

TEST(OutputModeRule, ThermostatTipFollowsTheSwitchingTemperature) {
    Form f;
    f.fl_m();
    f.Combo_out1.setListIndex(14);
    f.Combo_out3.setListIndex(14);
    // After fl_m, the thermostat tip shows "22", so the factory switching temperature text is
    // "22".
    EXPECT_EQ(f.Combo_out1.toolTip(), expectedTip(1, 14, "22"));
    f.Text_Tds.setText(QStringLiteral("+15"));
    EXPECT_EQ(f.Combo_out1.toolTip(), expectedTip(1, 14, "+15"));
    EXPECT_EQ(f.Combo_out3.toolTip(), expectedTip(3, 14, "+15"));
    // Output 2 was left in the factory mode 0, and its tip is not affected by the temperature.
    EXPECT_EQ(f.Combo_out2.toolTip(), expectedTip(2, 0, ""));
    // A refresh gives the same text the temperature rule gave.
    f.tips_on();
    EXPECT_EQ(f.Combo_out3.toolTip(), expectedTip(3, 14, "+15"));
}

// A read from the device writes the modes first and the output values after them; a later
// tool tip refresh (the alarm-cycle switches are written during the same read) must not
// take those values away while the modes stay as they are.
TEST(OutputModeRule, ToolTipRefreshKeepsValuesOfUnchangedModes) {
    Form f;
    f.fl_m();
    // Neither mode 0 nor mode 12 is a level mode or an input mode. Reapplying the mode rules would
    // therefore clear the values 1 and the marks set below, which the test forbids.
    f.Combo_out1.setListIndex(0);
    f.Combo_out2.setListIndex(12);
    f.Check_state_out1.setValue(1);
    f.Check_state_out2.setValue(1);
    markRow(f, 1);
    markRow(f, 2);
    const auto before = windowState(f);

    // Toggling Check_busy_on refreshes the tool tips. The value ends where it started, so the
    // window must come back unchanged.
    f.Check_busy_on.setValue(1);
    f.Check_busy_on.setValue(0);

    const auto changes = stateChanges(before, windowState(f));
    EXPECT_TRUE(changes.empty()) << changes.begin()->first.toStdString();
    EXPECT_FALSE(f.Check_state_out1.enabled());
    EXPECT_EQ(f.Check_state_out1.value(), 1);
    EXPECT_EQ(marksInRow(f, 2), 8);
}

// Mode 9 on output 3 is a pulse mode, so after the refresh its pulse length must be enabled again.
TEST(OutputModeRule, ToolTipRefreshRestoresTheModesStates) {
    Form f;
    f.fl_m();
    f.Combo_out3.setListIndex(9);
    // Whatever changed the states since, the refresh puts back what the modes say.
    f.Text_pusle_out3.setEnabled(false);
    f.Check_state_out1.setEnabled(false);
    f.Combo_out2.setToolTip(QString());
    f.Text_Tds.setEnabled(true);
    f.MSFlexGrid_active_unch.setVisible(true);
    // tips_on sets every state back from the current modes, undoing each of the five changes made
    // above.
    f.tips_on();
    EXPECT_TRUE(f.Text_pusle_out3.enabled());
    EXPECT_TRUE(f.Check_state_out1.enabled());
    EXPECT_EQ(f.Combo_out2.toolTip(), expectedTip(2, 0, ""));
    EXPECT_FALSE(f.Text_Tds.enabled());
    EXPECT_FALSE(f.MSFlexGrid_active_unch.visible());
}

TEST(GprsRule, EnablesThePageWhileOnWithoutTouchingValues) {
    Form f;
    f.fl_m();
    Element* page[] = {
        &f.Label53,           &f.Text_gprs_period, &f.Check_alarm_gprs, &f.Check_gprs_balance,
        &f.Check_gprs_clock,  &f.Text_apn_sim1,    &f.Text_port,        &f.Text_ip,
        &f.Check_oxrana_gprs, &f.Check_on_line};
    // Values set before the switching loop must survive every change of Check_gprs.
    f.Check_on_line.setValue(1);
    f.Text_port.setText(QStringLiteral("8080"));
    const auto values = windowState(f);
    // Only the value 1 enables the page; 0 and 2 both disable it.
    for (int value : {1, 0, 2, 1}) {
        f.Check_gprs.setValue(value);
        for (Element* e : page) EXPECT_EQ(e->enabled(), value == 1) << e->name().toStdString();
    }
    // Only Enabled flags and Check_gprs itself may differ from the snapshot; the texts and values
    // of the page do not.
    for (const auto& [key, change] : stateChanges(values, windowState(f)))
        EXPECT_TRUE(key.endsWith(u".Enabled") || key == u"Check_gprs") << key.toStdString();
}

TEST(ArmingCallKindRule, CallKindListsFollowTheirCallSwitches) {
    Form f;
    f.fl_m();
    for (int value : {0, 1, 2, 1, 0}) {
        f.Check_oxr_on_call.setValue(value);
        // The two switches are driven in opposite directions. Each list follows only its own
        // switch and is enabled only when that switch is 1.
        f.Check_oxr_of_call.setValue(value == 1 ? 0 : 1);
        EXPECT_EQ(f.Combo_oxr_on_long.enabled(), value == 1);
        EXPECT_EQ(f.Combo_oxr_of_long.enabled(), value != 1);
    }
}

TEST(AlarmCycleToolTips, EachSwitchExplainsItselfByTheOther) {
    const QString fullWithBusy =
        u(u"Выполнять полный цикл оповещения (Хозяин-1..-8, e-mail), иначе цикл прекращается при "
          u"отбое или поднятии трубки текущим Хозяином с последующей минутной паузой");
    const QString fullWithoutBusy =
        u(u"Выполнять полный цикл оповещения (Хозяин-1..-8, e-mail), иначе цикл прекращается при "
          u"поднятии трубки текущим Хозяином");
    const QString busyWithFull =
        u(u"на \"отбой\" не реагируем, поскольку включен полный цикл тревожного оповещения");
    const QString busyWithoutFull =
        u(u"выходим из цикла тревожного оповещения при \"отбое\", минутная пауза после этого для "
          u"возможности входящего звонка ");
    struct Case {
        int busy, full;
        QString fullTip, busyTip;
    };
    // The full-circle tip depends only on busy, and the busy tip only on full circle. The four
    // cases cover every pair.
    const std::vector<Case> cases = {
        {1, 1, fullWithBusy, busyWithFull},
        {1, 0, fullWithBusy, busyWithoutFull},
        {0, 0, fullWithoutBusy, busyWithoutFull},
        {0, 1, fullWithoutBusy, busyWithFull},
    };
    Form f;
    f.fl_m();  // busy 0, full circle 1
    EXPECT_EQ(f.Check_full_circle.toolTip(), fullWithoutBusy);
    EXPECT_EQ(f.Check_busy_on.toolTip(), busyWithFull);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "busy " << c.busy << " full " << c.full);
        f.Check_busy_on.setValue(c.busy);
        f.Check_full_circle.setValue(c.full);
        EXPECT_EQ(f.Check_full_circle.toolTip(), c.fullTip);
        EXPECT_EQ(f.Check_busy_on.toolTip(), c.busyTip);
    }
}

TEST(SmsCommandChoice, PutsTheCommandWordIntoTheSmsText) {
    Form f;
    // No fl_m is called here. Each list index chooses a fixed SMS text, and the order 2, 0, 1, 2
    // shows that every choice replaces the previous one.
    const char* expected[] = {"Xenzwi6f", "Szdkfj3b", "Wdoasj8i"};
    for (int i : {2, 0, 1, 2}) {
        f.Combo_sms.setListIndex(i);
        EXPECT_EQ(f.Text_sms.text(), QString::fromLatin1(expected[i]));
    }
}

TEST(FactoryPresetStates, EnabledAndVisibleStatesFollowTheFactoryConfiguration) {
    // Once on a fresh window and once on a window left in the opposite states.
    for (bool scrambled : {false, true}) {
        SCOPED_TRACE(scrambled ? "after other states" : "fresh window");
        Form f;
        // Sets GPRS on, the thermostat, voice and pulse modes, the disarm call, a delayed input
        // and a cleared arming input, so that the second fl_m must undo each one.
        if (scrambled) {
            f.fl_m();
            f.Check_gprs.setValue(1);
            f.Combo_out1.setListIndex(14);
            f.Combo_out2.setListIndex(15);
            f.Combo_out3.setListIndex(3);
            f.Check_oxr_of_call.setValue(1);
            f.MSFlexGrid_inputs_properties.click(1, 6);
            f.MSFlexGrid_inputs_properties.click(3, 10);
        }
        f.fl_m();
        for (Element* e : std::initializer_list<Element*>{&f.Label53,
                                                          &f.Text_gprs_period,
                                                          &f.Check_alarm_gprs,
                                                          &f.Check_gprs_balance,
                                                          &f.Check_gprs_clock,
                                                          &f.Text_apn_sim1,
                                                          &f.Text_port,
                                                          &f.Text_ip,
                                                          &f.Check_oxrana_gprs,
                                                          &f.Check_on_line,
                                                          &f.Text_Len_alarm_delay,
                                                          &f.Text_Len_Oxrana_delay,
                                                          &f.Combo_del_alarm,
                                                          &f.Combo_del_oxrana,
                                                          &f.Text_Tds,
                                                          &f.Text_pusle_out1,
                                                          &f.Text_pusle_out2,
                                                          &f.Text_pusle_out3,
                                                          &f.Check_state_out2,
                                                          &f.Check_state_out3,
                                                          &f.Combo_oxr_of_long})
            EXPECT_FALSE(e->enabled()) << e->name().toStdString();
        // Only these three are expected enabled. The notification grid is among them because the
        // factory layout has an arming input.
        for (Element* e : std::initializer_list<Element*>{
                 &f.MSFlexGrid_input_oxr, &f.Check_state_out1, &f.Combo_oxr_on_long})
            EXPECT_TRUE(e->enabled()) << e->name().toStdString();
        EXPECT_FALSE(f.MSFlexGrid_active_unch.visible());
        EXPECT_EQ(f.Check_state_out2.value(), 0);
        EXPECT_EQ(f.Check_state_out3.value(), 0);
        // The tips show that the factory modes are 1, 0 and 5 for outputs 1 to 3.
        EXPECT_EQ(f.Combo_out1.toolTip(), expectedTip(1, 1, ""));
        EXPECT_EQ(f.Combo_out2.toolTip(), expectedTip(2, 0, ""));
        EXPECT_EQ(f.Combo_out3.toolTip(), expectedTip(3, 5, ""));
    }
}

}  // namespace
