#pragma once

namespace zat::model {

class Form;

// Why the rule of an output runs: its mode was chosen, or the tool tips are being
// refreshed with every mode as it stands.
enum class ModeRun { Chosen, Refresh };

// The output mode rule of output `output` (1..3). Both runs bring the output's enabled
// states, its tool tip, the wiring diagram and the CSD grid into line with the mode. Only a
// chosen mode clears the values that the mode leaves without meaning (the output's input
// marks, its level at start): a refresh must not take away what a read from the device or
// a file put there after the mode was set.
void applyOutputMode(Form& form, int output, ModeRun run);

}  // namespace zat::model
