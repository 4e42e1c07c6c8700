/*
 * Builds the window's starting state in a fixed order: each list is reset and given its first
 * choice so that its rule runs, grid columns and rows are sized in twips with some cells cleared,
 * the factory configuration is applied and then overwritten by the preset names, and the optional
 * event pump runs at chosen points. Every helper acts only on the Form it is given.
 * buildStartUpForm is the one sequence that joins them, and its order matters because the later
 * steps (names, the CSD grid, tool tips) work on what the earlier ones left.
 */
#include "start_up_steps.h"

#include "form.h"

namespace zat::app::start_up {

using model::Form;
using model::Grid;
using model::ListChoice;

namespace {
// The window holds its lists' items from its creation; the start-up takes the choice back
// to none (which runs no rule) and picks its own, which runs the list's rule.
void choose(ListChoice& list, int choice) {
    // The items are passed as a copy, so setItems never reads from the list it is replacing.
    list.setItems(QStringList(list.items()));
    list.setListIndex(choice);
}

// Gives every column, fixed ones included, the same width; a grid with no columns is left
// unchanged.
void allColumns(Grid& g, int twips) {
    for (int c = 0; c < g.cols(); ++c) g.setColWidth(c, twips);
}

// Same as allColumns, for every row including fixed ones.
void allRows(Grid& g, int twips) {
    for (int r = 0; r < g.rows(); ++r) g.setRowHeight(r, twips);
}

}  // namespace

// buildStartUpForm does not call this step, so the caller runs it separately. Every flag becomes
// false and the receive buffer is emptied, so no earlier command, file or cable state survives.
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

// Eight lists start at index 0; the microphone list alone starts at index 1.
void fillLists(Form& f) {
    for (ListChoice* l :
         {&f.cmbPort, &f.Combo_com, &f.Combo_auto_oxrana_on, &f.Combo_auto_oxrana_off, &f.Combo_sms,
          &f.Combo_del_alarm, &f.Combo_del_oxrana, &f.Combo_short_beep})
        choose(*l, 0);
    choose(f.Combo_mic, 1);
}

// Only column 0 gets a width (2250 twips); every row gets 330.
void shapeGprsLabels(Form& f) {
    Grid& g = f.MSFlexGrid_gprs_label;
    g.setColWidth(0, 2250);
    allRows(g, 330);
}

void fillOutputModes(Form& f) {
    for (int k = 1; k <= 3; ++k) choose(f.comboOut(k), 0);
}

// Only rows 2 to 11 (ten rows) are made taller; rows 0 and 1 and any later rows keep their height.
void shapePins(Form& f) {
    Grid& g = f.MSFlexGrid_pins;
    g.setColWidth(0, 300);
    g.setColWidth(1, 1380);
    for (int r = 2; r <= 11; ++r) g.setRowHeight(r, 480);
}

// Column 0 of both grids is blanked in every row, fixed rows included, and narrowed to 260 twips.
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
        allRows(*g, 355);
    }
}

// All rows are sized before row 0 is collapsed; in the other order allRows would undo the 1-twip
// header.
void shapeInputsProperties(Form& f) {
    Grid& g = f.MSFlexGrid_inputs_properties;
    allColumns(g, 360);
    allRows(g, 360);
    g.setRowHeight(0, 1);  // its column captions stand in labels above it
}

void shapeInputsToOut(Form& f) {
    Grid& g = f.MSFlexGrid_inputs_to_out;
    allColumns(g, 360);
    allRows(g, 360);
}

// Column 0 is wide enough for captions; columns 1 to 8 all get the same narrow 260 twips.
void shapeArmingGrids(Form& f) {
    for (Grid* g : {&f.MSFlexGrid_input_oxr, &f.MSFlexGrid_sms_oxr, &f.MSFlexGrid_dtmf_oxr}) {
        g->setColWidth(0, 850);
        for (int c = 1; c <= 8; ++c) g->setColWidth(c, 260);
    }
}

void shapeOwnerCall(Form& f) {
    Grid& g = f.MSFlexGrid_owner_call;
    allColumns(g, 1200);
    g.setRowHeight(0, 760);
}

void shapeNotifyGrids(Form& f) {
    for (Grid* g : {&f.MSFlexGrid_call_to_owner, &f.MSFlexGrid_sms_to_owner}) {
        allColumns(*g, 210);
    }
}

// Both owner lists get the same header height and first two column widths; any other columns keep
// their width.
void shapeOwnersLists(Form& f) {
    for (Grid* g : {&f.MSFlexGrid_owners, &f.MSFlexGrid_owners_}) {
        g->setRowHeight(0, 540);
        g->setColWidth(0, 290);
        g->setColWidth(1, 1700);
    }
}

// Rows 1 to 8 are emptied in every column and set to 360 twips, while row 0 keeps its text and
// height.
void shapeZonesToOwners(Form& f) {
    Grid& g = f.MSFlexGrid_z_o;
    allColumns(g, 260);
    for (int r = 1; r <= 8; ++r) {
        for (int c = 0; c < g.cols(); ++c) g.setCell(r, c, QString());
        g.setRowHeight(r, 360);
    }
}

// Inputs 6 and 8 start at index 1 and the other six at 0; for example, k = 6 gives
// choose(checkZero(6), 1).
void fillTriggerConditions(Form& f) {
    for (int k = 1; k <= 8; ++k) choose(f.checkZero(k), k == 6 || k == 8 ? 1 : 0);
    choose(f.Combo_oxr_on_long, 0);
    choose(f.Combo_oxr_of_long, 0);
}

void fillSmsKinds(Form& f) {
    for (int k = 1; k <= 8; ++k) choose(f.comboSms(k), 0);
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
    const int widths[] = {1200, 3500, 1400, 1200};
    for (int c = 0; c < 4; ++c) g.setColWidth(c, widths[c]);
}

void shapeTemperatureGrid(Form& f) {
    Grid& g = f.MSFlexGrid_temperature;
    g.setColWidth(0, 1150);
    for (int c = 1; c <= 8; ++c) g.setColWidth(c, 260);
    g.setColWidth(9, 700);
}

// The pump lambda checks for an empty std::function, so the default {} makes every pump() a no-op.
// Otherwise pending events run once after the trigger lists, once after each analogue value and
// once at the end.
void buildStartUpForm(Form& f, const std::function<void()>& pumpEvents) {
    const auto pump = [&] {
        if (pumpEvents) pumpEvents();
    };
    fillLists(f);
    shapeGprsLabels(f);
    fillOutputModes(f);
    shapePins(f);
    shapeOwnerGrids(f);
    shapeNumberGrids(f);
    shapeInputsProperties(f);
    shapeInputsToOut(f);
    shapeArmingGrids(f);
    shapeOwnerCall(f);
    shapeNotifyGrids(f);
    shapeOwnersLists(f);
    shapeZonesToOwners(f);
    fillTriggerConditions(f);
    pump();
    fillSmsKinds(f);

    // Runs the factory configuration's button handler first, so the preset names written next
    // replace whatever it put in those fields.
    f.Command_flat_Click();  // the factory configuration
    writePresetNames(f);
    shapeCsdGrid(f);
    shapeTemperatureGrid(f);

    // Two different values, so the analogue caption rule runs whatever the field held.
    f.Text_lev_z6.setText(QStringLiteral("0"));
    // Pumping between the two values lets the rule for "0" finish before "30" arrives.
    pump();
    f.Text_lev_z6.setText(QStringLiteral("30"));
    pump();

    // The CSD status grid brought into line with the names above, the factory configuration
    // once more (with the GPRS page disabled), and the tool tips of what it chose.
    f.csd_input_grid();
    f.fl_m();
    f.tips_on();
    pump();
}

}  // namespace zat::app::start_up
