#include "start_up_steps.h"

#include "form.h"
#include "window_lists.h"

namespace zat::app::start_up {

using model::Form;
using model::Grid;
using model::ListChoice;

namespace {
void fill(ListChoice& list, const QStringList& items, int choice) {
    list.setItems(items);
    list.setListIndex(choice);
}

void allColumns(Grid& g, int twips) {
    for (int c = 0; c < g.cols(); ++c) g.setColWidth(c, twips);
}

void allRows(Grid& g, int twips) {
    for (int r = 0; r < g.rows(); ++r) g.setRowHeight(r, twips);
}

// Row 0 shows 1, 2, ... from column firstCol on.
void numberRow0(Grid& g, int firstCol) {
    for (int c = firstCol; c < g.cols(); ++c) g.setCell(0, c, QString::number(c - firstCol + 1));
}
}  // namespace

void resetFormState(Form& f) {
    f.set_output_command = false;
    f.autoload_done = false;
    f.Buffer.clear();
    f.work_with_file = false;
    f.send_command = false;
    f.set_time = false;
    f.receive_command = false;
    f.est_shnur = false;
}

void fillLists(Form& f) {
    namespace lists = model::lists;
    fill(f.cmbPort, lists::ports(), 0);
    fill(f.Combo_com, lists::flowControls(), 0);
    fill(f.Combo_auto_oxrana_on, lists::autoArmHours(), 0);
    fill(f.Combo_auto_oxrana_off, lists::autoDisarmHours(), 0);
    fill(f.Combo_sms, lists::smsCommands(), 0);
    fill(f.Combo_del_alarm, lists::alarmDelayUnits(), 0);
    fill(f.Combo_del_oxrana, lists::armDelayUnits(), 0);
    fill(f.Combo_short_beep, lists::shortBeepLengths(), 0);
    fill(f.Combo_mic, lists::micGains(), 1);
}

void shapeGprsLabels(Form& f) {
    Grid& g = f.MSFlexGrid_gprs_label;
    g.setColWidth(0, 2250);
    allRows(g, 330);
    const QStringList rows = {QStringLiteral("Точка доступа APN  SIM:"),
                              QStringLiteral("IP сервера:"), QStringLiteral("Порт сервера: "),
                              QString(), QString()};
    for (int r = 0; r < rows.size(); ++r) g.setCell(r, 0, rows[r]);
}

void fillOutputModes(Form& f) {
    namespace lists = model::lists;
    for (int k = 1; k <= 3; ++k) fill(f.comboOut(k), lists::outputModes(k == 3), 0);
}

void shapePins(Form& f) {
    Grid& g = f.MSFlexGrid_pins;
    g.setColWidth(0, 300);
    for (int r = 0; r < 12; ++r) g.setCell(r, 0, QString::number(12 - r));
    g.setRowHeight(0, 1);
    g.setRowHeight(1, 1);
    g.setColWidth(1, 1380);
    for (int r = 2; r <= 11; ++r) g.setRowHeight(r, 480);
    const QStringList captions = {
        QStringLiteral(" питание +12В"),
        QStringLiteral("  корпус"),
        QStringLiteral("  зона-1            зона-5"),
        QStringLiteral("  зона-2            зона-6"),
        QStringLiteral("  зона-3            зона-7"),
        QStringLiteral("  зона-4            зона-8"),
        QStringLiteral("  корпус"),
        QStringLiteral("  выход1"),
        QStringLiteral("  выход2"),
        QStringLiteral("  выход3"),
    };
    // Rows 11 down to 2: pin 1 up to pin 10.
    for (int i = 0; i < captions.size(); ++i) g.setCell(11 - i, 1, captions[i]);
}

void shapeOwnerGrids(Form& f) {
    for (Grid* g : {&f.MSFlexGrid_active_unch, &f.MSFlexGrid_sms_command}) {
        g->setColWidth(0, 260);
        for (int r = 0; r < g->rows(); ++r) {
            g->setCell(r, 0, QString());
            g->setRowHeight(r, 360);
        }
    }
}

void shapeNumberGrids(Form& f) {
    for (Grid* g : {&f.MSFlexGrid_zone_number, &f.MSFlexGrid_out_number}) {
        g->setColWidth(0, 180);
        for (int r = 0; r < g->rows(); ++r) {
            g->setCell(r, 0, QString::number(r + 1));
            g->setRowHeight(r, 355);
        }
    }
}

void shapeInputsProperties(Form& f) {
    Grid& g = f.MSFlexGrid_inputs_properties;
    allColumns(g, 360);
    allRows(g, 360);
    g.setRowHeight(0, 1);
}

void shapeInputsToOut(Form& f) {
    Grid& g = f.MSFlexGrid_inputs_to_out;
    numberRow0(g, 0);
    allColumns(g, 360);
    allRows(g, 360);
}

void shapeArmingGrids(Form& f) {
    for (Grid* g : {&f.MSFlexGrid_input_oxr, &f.MSFlexGrid_sms_oxr, &f.MSFlexGrid_dtmf_oxr}) {
        g->setColWidth(0, 850);
        g->setCell(0, 0, QStringLiteral("Хозяин-->"));
        g->setCell(1, 0, QStringLiteral(" Звонок"));
        g->setCell(2, 0, QStringLiteral("   SMS"));
        for (int c = 1; c <= 8; ++c) g->setColWidth(c, 260);
        numberRow0(*g, 1);
    }
}

void shapeOwnerCall(Form& f) {
    Grid& g = f.MSFlexGrid_owner_call;
    allColumns(g, 1200);
    g.setRowHeight(0, 760);
    const QStringList captions = {QStringLiteral("Автопо- днятие"), QStringLiteral("Конфе- ренция"),
                                  QStringLiteral("вкл/выкл охрану"),
                                  QStringLiteral("вкл/выкл пользов. выхода")};
    for (int c = 0; c < captions.size(); ++c) g.setCell(0, c, captions[c]);
}

void shapeNotifyGrids(Form& f) {
    for (Grid* g : {&f.MSFlexGrid_call_to_owner, &f.MSFlexGrid_sms_to_owner}) {
        allColumns(*g, 210);
        numberRow0(*g, 0);
    }
}

void shapeOwnersLists(Form& f) {
    for (Grid* g : {&f.MSFlexGrid_owners, &f.MSFlexGrid_owners_}) {
        g->setRowHeight(0, 540);
        g->setColWidth(0, 290);
        g->setCell(0, 0, QStringLiteral("№"));
        for (int r = 1; r <= 8; ++r) g->setCell(r, 0, QString::number(r));
        g->setColWidth(1, 1700);
        g->setCell(0, 1, QStringLiteral("Звонок от Хозяина"));
    }
}

void shapeZonesToOwners(Form& f) {
    Grid& g = f.MSFlexGrid_z_o;
    allColumns(g, 260);
    numberRow0(g, 0);
    for (int r = 1; r <= 8; ++r) {
        for (int c = 0; c < g.cols(); ++c) g.setCell(r, c, QString());
        g.setRowHeight(r, 360);
    }
}

void fillTriggerConditions(Form& f) {
    for (int k = 1; k <= 8; ++k)
        fill(f.checkZero(k), model::lists::triggerConditions(), k == 6 || k == 8 ? 1 : 0);
    fill(f.Combo_oxr_on_long, model::lists::callKinds(), 0);
    fill(f.Combo_oxr_of_long, model::lists::callKinds(), 0);
}

void fillSmsKinds(Form& f) {
    for (int k = 1; k <= 8; ++k) fill(f.comboSms(k), model::lists::smsKinds(), 0);
}

void writePresetNames(Form& f) {
    f.Text_z[0].setText(QStringLiteral("Zon1"));
    f.Text_z[1].setText(QStringLiteral("Zon2"));
    f.Text_z[5].setText(QStringLiteral("Zon6"));
    f.Text_z[6].setText(QStringLiteral("Zon7"));
    f.Text_short1.setText(QStringLiteral("ZONA1"));
    f.Text_short2.setText(QStringLiteral("ZONA2"));
    f.Text_short6.setText(QStringLiteral("ZONA6"));
    f.Text_short7.setText(QStringLiteral("ZONA7"));
}

void shapeCsdGrid(Form& f) {
    Grid& g = f.MSFlexGrid_csd_input;
    const QStringList header = {QStringLiteral("Имя"), QStringLiteral("Описание"),
                                QStringLiteral("Состояние"), QStringLiteral("Управление")};
    const int widths[] = {1200, 3500, 1400, 1200};
    for (int c = 0; c < 4; ++c) {
        g.setCell(0, c, header[c]);
        g.setColWidth(c, widths[c]);
    }
    const QStringList rows = {QStringLiteral("Т внешняя,С"), QStringLiteral("Охрана"),
                              QStringLiteral("Питание, В"), QStringLiteral("ADC, В")};
    for (int i = 0; i < rows.size(); ++i) g.setCell(12 + i, 0, rows[i]);
}

void shapeTemperatureGrid(Form& f) {
    Grid& g = f.MSFlexGrid_temperature;
    g.setColWidth(0, 1150);
    g.setCell(0, 0, QStringLiteral("Хозяин-->"));
    g.setCell(1, 0, QStringLiteral("SMS T внутр."));
    g.setCell(2, 0, QStringLiteral("SMS T внешн."));
    for (int c = 1; c <= 9; ++c) g.setColWidth(c, 260);
    numberRow0(g, 1);
    g.setColWidth(9, 700);
    g.setCell(0, 9, QStringLiteral("e-mail"));
}

}  // namespace zat::app::start_up
