#pragma once

#include <functional>

namespace zat::model {
class Form;
}

// The steps of the window's start-up that build it: lists with their first choice, the
// captions and shapes of the grids (sizes in twips), the preset values the window writes
// itself. ConfiguratorApp::startUp runs them in order inside its error trap.
namespace zat::app::start_up {

// The form-level flags and the receive buffer.
void resetFormState(model::Form& f);
// The lists with their first choice: port, flow control, hours, SMS commands, delays, short beep,
// microphone.
void fillLists(model::Form& f);
// The captions and shape of the GPRS page's label grid.
void shapeGprsLabels(model::Form& f);
// The outputs' mode lists (output 3 has the blinking mode as well).
void fillOutputModes(model::Form& f);
// The connector legend of the wiring page.
void shapePins(model::Form& f);
// The owner and input grids: headers, captions and sizes.
void shapeOwnerGrids(model::Form& f);
void shapeNumberGrids(model::Form& f);
void shapeInputsProperties(model::Form& f);
void shapeInputsToOut(model::Form& f);
void shapeArmingGrids(model::Form& f);
void shapeOwnerCall(model::Form& f);
void shapeNotifyGrids(model::Form& f);
void shapeOwnersLists(model::Form& f);
void shapeZonesToOwners(model::Form& f);
// The inputs' trigger conditions and the arming call kinds.
void fillTriggerConditions(model::Form& f);
// The SMS kinds of the eight owners' lists.
void fillSmsKinds(model::Form& f);
// The preset's input names and short texts, written once more.
void writePresetNames(model::Form& f);
// The CSD status grid's header and column widths.
void shapeCsdGrid(model::Form& f);
// The temperature notification grid: captions, number row and column widths.
void shapeTemperatureGrid(model::Form& f);

// The steps above in the window's order, after the form-level flags and the first tool tips:
// the lists, the grids, the factory configuration and the preset names, the analogue caption,
// the CSD status grid, the factory configuration once more and its tool tips. pumpEvents
// (when given) runs where the window lets pending events through.
void buildStartUpForm(model::Form& f, const std::function<void()>& pumpEvents = {});

}  // namespace zat::app::start_up
