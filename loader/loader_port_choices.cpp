/*
 * Moves the loader's port controls to and from the remembered choices: applyPortChoices fills them
 * at start, and takePortChoices reads them back before they are saved.
 */
#include "loader_port_choices.h"

#include "loader.h"

namespace zat::loader {

void applyPortChoices(Loader& loader, const RememberedChoices& choices,
                      const com_ports::ComPortMap& map) {
    LoaderForm& f = loader.form();
    // The box's rule (the click) sets the flow control and the fixed settings string.
    f.Check_csd_mode.setChecked(choices.modem);
    if (choices.flow >= 0 && choices.flow < f.Combo_com.listCount())
        f.Combo_com.setListIndex(choices.flow);
    const int port = choices.portToSelect(map);
    // Port numbers are 1-based, so COM3 selects list index 2; a number past the list leaves the
    // selection as it was.
    if (port <= f.cmbPort.listCount()) f.cmbPort.setListIndex(port - 1);
    if (!choices.dialNumber.isEmpty()) f.Text_zat_phone.setText(choices.dialNumber);
}

void takePortChoices(Loader& loader, RememberedChoices& choices, const com_ports::ComPortMap& map) {
    const LoaderForm& f = loader.form();
    choices.modem = f.Check_csd_mode.checked();
    choices.flow = f.Combo_com.listIndex();
    // The settings string is emptied, not taken from the field, because the loader fixes it.
    choices.settings.clear();
    choices.rememberPort(map, f.cmbPort.listIndex() + 1);
    choices.dialNumber = f.Text_zat_phone.text();
}

}  // namespace zat::loader
