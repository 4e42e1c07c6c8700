/*
 * Brings the controls tied to one output into line with the mode its list shows. It then redraws
 * the wiring diagram and the CSD grid, which read the modes of all outputs.
 */
#include "output_modes.h"

#include "form.h"
#include "output_mode_table.h"

namespace zat::model {

namespace {
// Scans all three outputs, not only the one being applied, because the thermostat field and the
// voice-connection grid are shared by all of them.
bool anyOutputIn(Form& f, int mode) {
    for (int k = 1; k <= 3; ++k)
        if (f.comboOut(k).listIndex() == mode) return true;
    return false;
}
}  // namespace

void applyOutputMode(Form& f, int output, ModeRun run) {
    const int m = f.comboOut(output).listIndex();

    f.Text_Tds.setEnabled(anyOutputIn(f, output_modes::kThermostatExternal));
    f.MSFlexGrid_active_unch.setVisible(anyOutputIn(f, output_modes::kVoiceConnection));
    f.comboOut(output).setToolTip(output_modes::toolTip(output, m, f.Text_Tds.text()));

    if (run == ModeRun::Chosen && !output_modes::inputs(m))
        for (int c = 0; c < f.MSFlexGrid_inputs_to_out.cols(); ++c)
            f.MSFlexGrid_inputs_to_out.setMarked(output, c, false);

    f.textPusleOut(output).setEnabled(output_modes::pulse(m));

    CheckBox& level = f.checkStateOut(output);
    const bool levelMeans = output_modes::levelAtStart(m);
    level.setEnabled(levelMeans);
    if (run == ModeRun::Chosen && !levelMeans) level.setValue(0);

    f.sxema();
    f.csd_input_grid();
}

}  // namespace zat::model
