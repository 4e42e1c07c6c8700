#pragma once

#include "com_ports.h"
#include "remembered_choices.h"

namespace zat::model {
class Form;
}

namespace zat::app {

// The port controls of the window as the installer left them last time: the modem box
// first (its rule sets the modem's flow control and settings string), then the flow
// control, the settings string (modem mode only: on the cable it is fixed), the port and
// the dialled number. A remembered port whose device is gone leaves the default COM1:.
void applyPortChoices(model::Form& form, const RememberedChoices& choices,
                      const com_ports::ComPortMap& map);

// The same controls as they are now, into `choices` (its other entries are kept).
void takePortChoices(const model::Form& form, RememberedChoices& choices,
                     const com_ports::ComPortMap& map);

}  // namespace zat::app
