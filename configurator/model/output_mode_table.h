#pragma once

#include <QString>
#include <array>

namespace zat::model::output_modes {

// What each output mode implies for the output's other elements, and the tool tip that
// explains the mode in the output's list. One row per mode; the output mode rules, the
// output inputs rule, the user output list and the wiring redraw all read this table.
struct Mode {
    bool pulse;         // the pulse length field means something
    bool levelAtStart;  // the "active from power-up" check box means something
    bool inputs;        // the output's row of the inputs grid accepts marks
    bool ownerCall;     // an owner's call switches the output (the user output list)
    // Tool tip for outputs 1, 2 and 3; empty where the output's list has no such item.
    // Mode 14 carries "%1" where the switching temperature goes.
    std::array<const char16_t*, 3> tips;
};

inline constexpr int kExternalLed = 5;
inline constexpr int kThermostatExternal = 14;
inline constexpr int kVoiceConnection = 15;
inline constexpr int kLastMode = 16;  // output 3 only

// The modes of outputs 1, 2 and 3 in the factory configuration.
inline constexpr std::array<int, 3> kFactoryModes = {1, 0, 5};

// The row of `mode`, or nullptr outside 0..16 (nothing chosen: -1).
const Mode* find(int mode);

bool pulse(int mode);
bool levelAtStart(int mode);
bool inputs(int mode);
bool ownerCall(int mode);

// Tool tip of output `output` (1..3) in `mode`; `tds` is the thermostat temperature that
// mode 14 names. "" when nothing is chosen or the output has no such mode.
QString toolTip(int output, int mode, const QString& tds);

}  // namespace zat::model::output_modes
