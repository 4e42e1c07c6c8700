#include "form.h"

// Grid click rules, output mode rules, check box and list rules, wiring redraw, tool tips
// and the refresh routines. Filled by the editor rules; empty until then.

namespace zat::model {

void Form::MSFlexGrid_z_o_Click() {}
void Form::MSFlexGrid_sms_command_Click() {}
void Form::MSFlexGrid_active_unch_Click() {}
void Form::MSFlexGrid_temperature_Click() {}
void Form::MSFlexGrid_input_oxr_Click() {}
void Form::MSFlexGrid_dtmf_oxr_Click() {}
void Form::MSFlexGrid_sms_oxr_Click() {}
void Form::MSFlexGrid_call_to_owner_Click() {}
void Form::MSFlexGrid_sms_to_owner_Click() {}
void Form::MSFlexGrid_inputs_properties_Click() {}
void Form::MSFlexGrid_inputs_to_out_Click() {}
void Form::MSFlexGrid_owner_call_Click() {}
void Form::MSFlexGrid_csd_input_Click() {}

void Form::Combo_out1_Click() {}
void Form::Combo_out2_Click() {}
void Form::Combo_out3_Click() {}

void Form::Check_gprs_Click() {}
void Form::Check_oxr_on_call_Click() {}
void Form::Check_oxr_of_call_Click() {}
void Form::Check_busy_on_Click() {}
void Form::Check_full_circle_Click() {}
void Form::Check_zero_Click(int) {}
void Form::Combo_sms_Click() {}

void Form::all_check() {}
void Form::csd_input_grid() {}
void Form::sxema() {}
void Form::tips_on() {}

}  // namespace zat::model
