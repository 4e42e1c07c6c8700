#pragma once

#include "com_ports.h"
#include "remembered_choices.h"

namespace zat::loader {

class Loader;

// The loader's port controls as the installer left them last time: the modem box (with
// its click, which sets the flow control and the fixed settings string), the flow control,
// the port and the dialled number. A remembered port whose device is gone leaves the
// default COM1:. The settings string is not remembered: the loader fixes it.
void applyPortChoices(Loader& loader, const RememberedChoices& choices,
                      const com_ports::ComPortMap& map);

// The same controls as they are now, into `choices` (its other entries are kept).
void takePortChoices(Loader& loader, RememberedChoices& choices, const com_ports::ComPortMap& map);

}  // namespace zat::loader
