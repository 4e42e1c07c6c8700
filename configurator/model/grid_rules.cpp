#include "form.h"
#include "output_mode_table.h"

// What a click on a cell of a configuration grid does, and the two refresh routines that
// bring the dependent state into line after the grids were written without clicks.

namespace zat::model {

namespace {

// Columns of MSFlexGrid_inputs_properties.
enum InputColumn {
    monitor_total_col = 0,
    short_call_col = 1,
    long_call_col = 2,
    sms_zones_col = 3,
    monitor_ne_oxr_col = 4,
    monitor_v_oxr_col = 5,
    time_out_col = 6,
    change_col = 7,
    short_beep_col = 8,
    long_beep_col = 9,
    input_oxr_col = 10,
    monitor_input_oxr_col = 11,
    obxod_zones_col = 12,
    silent_zones_col = 13,
};

constexpr int kFirstInput = 1;
constexpr int kLastInput = 8;

// A click can land on a fixed header cell; the rules are written for data cells, so such
// a click changes nothing.
bool onHeader(const Grid& g) {
    return g.row() < g.fixedRows() || g.col() < g.fixedCols();
}

void toggle(Grid& g, int row, int col) {
    g.setMarked(row, col, !g.marked(row, col));
}

void plainToggle(Grid& g) {
    if (onHeader(g)) return;
    toggle(g, g.row(), g.col());
}

bool notEmpty(const Grid& g, int row, int col) {
    return !g.cell(row, col).isEmpty();
}

// The row of the first input whose arming cell is not empty, 0 when there is none.
int armingInputRow(const Grid& props) {
    for (int k = kFirstInput; k <= kLastInput; ++k)
        if (notEmpty(props, k, input_oxr_col)) return k;
    return 0;
}

}  // namespace

// ---- Plain toggles ------------------------------------------------------------------

void Form::MSFlexGrid_z_o_Click() {
    plainToggle(MSFlexGrid_z_o);
}
void Form::MSFlexGrid_sms_command_Click() {
    plainToggle(MSFlexGrid_sms_command);
}
void Form::MSFlexGrid_active_unch_Click() {
    plainToggle(MSFlexGrid_active_unch);
}
void Form::MSFlexGrid_temperature_Click() {
    plainToggle(MSFlexGrid_temperature);
}
void Form::MSFlexGrid_input_oxr_Click() {
    plainToggle(MSFlexGrid_input_oxr);
}
void Form::MSFlexGrid_dtmf_oxr_Click() {
    plainToggle(MSFlexGrid_dtmf_oxr);
}
void Form::MSFlexGrid_sms_oxr_Click() {
    plainToggle(MSFlexGrid_sms_oxr);
}
void Form::MSFlexGrid_call_to_owner_Click() {
    plainToggle(MSFlexGrid_call_to_owner);
}
void Form::MSFlexGrid_sms_to_owner_Click() {
    plainToggle(MSFlexGrid_sms_to_owner);
}

// ---- Input properties ---------------------------------------------------------------

void Form::MSFlexGrid_inputs_properties_Click() {
    Grid& props = MSFlexGrid_inputs_properties;
    if (onHeader(props)) return;
    const int r = props.row();
    const int c = props.col();

    if (!props.marked(r, c)) {
        props.setMarked(r, c, true);
        int currentCol = c;
        switch (c) {
            // Short or long call, three beeps or a continuous siren: one of each pair.
            case short_call_col:
                props.setMarked(r, long_call_col, false);
                break;
            case long_call_col:
                props.setMarked(r, short_call_col, false);
                break;
            case short_beep_col:
                props.setMarked(r, long_beep_col, false);
                break;
            case long_beep_col:
                props.setMarked(r, short_beep_col, false);
                break;
            case time_out_col:
                // On the arming input the delay is the arming delay.
                if (notEmpty(props, r, input_oxr_col)) {
                    Text_Len_Oxrana_delay.setEnabled(true);
                    Combo_del_oxrana.setEnabled(true);
                } else {
                    Text_Len_alarm_delay.setEnabled(true);
                    Combo_del_alarm.setEnabled(true);
                }
                break;
            case input_oxr_col:
                // One arming input only; it triggers on change, is watched armed and
                // disarmed, is on, and neither calls, sends SMS nor sounds the siren.
                MSFlexGrid_input_oxr.setEnabled(true);
                for (int k = kFirstInput; k <= kLastInput; ++k)
                    if (k != r) props.setMarked(k, input_oxr_col, false);
                for (int col :
                     {change_col, monitor_ne_oxr_col, monitor_v_oxr_col, monitor_total_col})
                    props.setMarked(r, col, true);
                for (int col : {short_beep_col, long_beep_col, monitor_input_oxr_col,
                                short_call_col, long_call_col, sms_zones_col})
                    props.setMarked(r, col, false);
                break;
            case monitor_input_oxr_col: {
                // Watched when arming through the arming input: meaningless on the arming
                // input itself and while there is none.
                const int arming = notEmpty(props, r, input_oxr_col) ? r : armingInputRow(props);
                if (arming == r || arming == 0) props.setMarked(r, c, false);
                if (arming != 0) {
                    props.setCurrent(arming, input_oxr_col);
                    sxema();
                    return;
                }
                break;
            }
            default:
                break;
        }
        props.setCurrent(r, currentCol);
        sxema();
        return;
    }

    props.setMarked(r, c, false);
    switch (c) {
        case time_out_col:
            Text_Len_alarm_delay.setEnabled(false);
            Text_Len_Oxrana_delay.setEnabled(false);
            Combo_del_alarm.setEnabled(false);
            Combo_del_oxrana.setEnabled(false);
            for (int k = kFirstInput; k <= kLastInput; ++k) {
                if (!props.marked(k, time_out_col)) continue;
                if (!props.marked(k, input_oxr_col)) {
                    Text_Len_alarm_delay.setEnabled(true);
                    Combo_del_alarm.setEnabled(true);
                } else {
                    Text_Len_Oxrana_delay.setEnabled(true);
                    Combo_del_oxrana.setEnabled(true);
                }
            }
            props.setCurrent(kLastInput, c);
            break;
        case change_col:
            // The arming input always triggers on change.
            if (props.marked(r, input_oxr_col)) props.setMarked(r, c, true);
            break;
        case input_oxr_col:
            // No arming input: nothing to notify about and nothing to watch when arming.
            // The unit list of the arming delay keeps its state.
            Text_Len_Oxrana_delay.setEnabled(false);
            MSFlexGrid_input_oxr.setEnabled(false);
            for (int row = 1; row <= 2; ++row)
                for (int col = 1; col <= 8; ++col) MSFlexGrid_input_oxr.setMarked(row, col, false);
            for (int k = kFirstInput; k <= kLastInput; ++k)
                props.setMarked(k, monitor_input_oxr_col, false);
            props.setCurrent(kLastInput, monitor_input_oxr_col);
            break;
        default:
            break;
    }
}

// ---- Inputs of the outputs, owner calls, CSD control -----------------------------------

void Form::MSFlexGrid_inputs_to_out_Click() {
    Grid& g = MSFlexGrid_inputs_to_out;
    if (onHeader(g)) return;
    // Only an output that reacts to inputs takes marks.
    if (output_modes::inputs(comboOut(g.row()).listIndex())) toggle(g, g.row(), g.col());
}

void Form::MSFlexGrid_owner_call_Click() {
    Grid& g = MSFlexGrid_owner_call;
    if (onHeader(g)) return;
    const int r = g.row();
    const int c = g.col();
    toggle(g, r, c);
    // An owner who may no longer arm by calling has nobody to notify about it.
    constexpr int armByCallCol = 2;
    if (c == armByCallCol && !g.marked(r, c)) {
        for (int col = 0; col <= 7; ++col) {
            MSFlexGrid_call_to_owner.setMarked(r, col, false);
            MSFlexGrid_sms_to_owner.setMarked(r, col, false);
        }
        g.setCurrent(r, c);
    }
}

void Form::MSFlexGrid_csd_input_Click() {
    Grid& g = MSFlexGrid_csd_input;
    constexpr int controlCol = 3;
    constexpr int armedRow = 13;
    const int r = g.row();
    const bool outputRow = r >= 9 && r <= 11;
    if (g.col() != controlCol || !(outputRow || r == armedRow)) return;
    g.setCell(r, controlCol, g.cell(r, controlCol).isEmpty() ? QStringLiteral("v") : QString());
    set_output_command = true;
}

// ---- Refresh routines -------------------------------------------------------------------

void Form::all_check() {
    MSFlexGrid_input_oxr.setEnabled(false);
    Text_Len_Oxrana_delay.setEnabled(false);
    Text_Len_alarm_delay.setEnabled(false);
    Combo_del_alarm.setEnabled(false);
    Combo_del_oxrana.setEnabled(false);
    const Grid& props = MSFlexGrid_inputs_properties;
    for (int k = kFirstInput; k <= kLastInput; ++k) {
        const bool arming = props.marked(k, input_oxr_col);
        const bool delayed = props.marked(k, time_out_col);
        if (!arming && delayed) {
            Text_Len_alarm_delay.setEnabled(true);
            Combo_del_alarm.setEnabled(true);
        }
        if (arming) {
            MSFlexGrid_input_oxr.setEnabled(true);
            if (delayed) {
                Text_Len_Oxrana_delay.setEnabled(true);
                Combo_del_oxrana.setEnabled(true);
            }
        }
    }
}

void Form::csd_input_grid() {
    // The outputs an owner's call switches, by name.
    for (int row = 0; row < MSFlexGrid_custom_out.rows(); ++row)
        MSFlexGrid_custom_out.setCell(row, 0, QString());
    MSFlexGrid_custom_out.setCell(0, 0, QStringLiteral("Выход"));
    for (int k = 1; k <= 3; ++k)
        if (output_modes::ownerCall(comboOut(k).listIndex()))
            MSFlexGrid_custom_out.setCell(k, 0, Text_z[std::size_t(7 + k)].text());

    // Names of the eight inputs and three outputs; what each one is.
    for (int row = 1; row <= 11; ++row)
        MSFlexGrid_csd_input.setCell(row, 0, Text_z[std::size_t(row - 1)].text());
    for (int k = 1; k <= 8; ++k) MSFlexGrid_csd_input.setCell(k, 1, textShort(k).text());
    for (int k = 1; k <= 3; ++k) MSFlexGrid_csd_input.setCell(8 + k, 1, comboOut(k).text());
}

}  // namespace zat::model
