/*
 * Copies remembered port choices into the window's port controls and reads them back, in an order
 * where the modem box is set first so its rule can fill the flow and settings before they are
 * restored.
 */
#include "port_choices.h"

#include "form.h"

namespace zat::app {

void applyPortChoices(model::Form& form, const RememberedChoices& choices,
                      const com_ports::ComPortMap& map) {
    form.Check_csd_mode.setValue(choices.modem ? 1 : 0);
    // A flow index outside the list, such as -1 for nothing chosen, leaves the combo as it is.
    if (choices.flow >= 0 && choices.flow < form.Combo_com.listCount())
        form.Combo_com.setListIndex(choices.flow);
    if (choices.modem && !choices.settings.isEmpty()) form.txtComSet.setText(choices.settings);
    const int port = choices.portToSelect(map);
    // The port number is 1-based and the list index 0-based: port 3 selects entry 2.
    if (port <= form.cmbPort.listCount()) form.cmbPort.setListIndex(port - 1);
    if (!choices.dialNumber.isEmpty()) form.Text_zat_phone.setText(choices.dialNumber);
}

void takePortChoices(const model::Form& form, RememberedChoices& choices,
                     const com_ports::ComPortMap& map) {
    choices.modem = form.Check_csd_mode.checked();
    choices.flow = form.Combo_com.listIndex();
    choices.settings = choices.modem ? form.txtComSet.text() : QString();
    // Converted back to a 1-based port number for the map.
    choices.rememberPort(map, form.cmbPort.listIndex() + 1);
    choices.dialNumber = form.Text_zat_phone.text();
}

}  // namespace zat::app
