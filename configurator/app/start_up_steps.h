#pragma once

namespace zat::model {
class Form;
}

// The steps of the window's start-up that build it: lists with their first choice, the
// captions and shapes of the grids (sizes in twips), the preset values the window writes
// itself. ConfiguratorApp::startUp runs them in order inside its error trap.
namespace zat::app::start_up {

// Step 2: the form-level flags and the receive buffer.
void resetFormState(model::Form& f);
// Step 5: port, flow control, hours, SMS commands, delays, short beep, microphone.
void fillLists(model::Form& f);
// Step 6.
void shapeGprsLabels(model::Form& f);
// Step 7.
void fillOutputModes(model::Form& f);
// Step 8: the connector legend of the wiring page.
void shapePins(model::Form& f);
// Steps 9 to 17: the owner and input grids.
void shapeOwnerGrids(model::Form& f);
void shapeNumberGrids(model::Form& f);
void shapeInputsProperties(model::Form& f);
void shapeInputsToOut(model::Form& f);
void shapeArmingGrids(model::Form& f);
void shapeOwnerCall(model::Form& f);
void shapeNotifyGrids(model::Form& f);
void shapeOwnersLists(model::Form& f);
void shapeZonesToOwners(model::Form& f);
// Step 18 (without its event pump): trigger conditions and arming call kinds.
void fillTriggerConditions(model::Form& f);
// Step 19.
void fillSmsKinds(model::Form& f);
// Step 21: the preset's input names and short texts, written once more.
void writePresetNames(model::Form& f);
// Step 22: the CSD status grid's header and column widths.
void shapeCsdGrid(model::Form& f);
// Step 23.
void shapeTemperatureGrid(model::Form& f);

}  // namespace zat::app::start_up
