#include "loader_port_choices.h"

#include "loader.h"

namespace zat::loader {

void applyPortChoices(Loader& loader, const RememberedChoices& choices,
                      const com_ports::ComPortMap& map) {
    LoaderForm& f = loader.form();
    if (f.Check_csd_mode.checked() != choices.modem) {
        f.Check_csd_mode.setChecked(choices.modem);
        loader.clickCsdMode();
    }
    if (choices.flow >= 0 && choices.flow < int(f.Combo_com.items().size()))
        f.Combo_com.setIndex(choices.flow);
    const int port = choices.portToSelect(map);
    if (port <= int(f.cmbPort.items().size())) f.cmbPort.setIndex(port - 1);
    if (!choices.dialNumber.isEmpty()) f.Text_zat_phone.setText(choices.dialNumber);
}

void takePortChoices(Loader& loader, RememberedChoices& choices, const com_ports::ComPortMap& map) {
    const LoaderForm& f = loader.form();
    choices.modem = f.Check_csd_mode.checked();
    choices.flow = f.Combo_com.index();
    choices.settings.clear();
    choices.rememberPort(map, f.cmbPort.index() + 1);
    choices.dialNumber = f.Text_zat_phone.text();
}

}  // namespace zat::loader
