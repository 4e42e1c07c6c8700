#pragma once

#include <QByteArray>

#include "form.h"

// The image encoder: the settings of the window as the device's 1024-byte image.

namespace zat::image {

// Builds the image from the settings, afresh from 1024 zero bytes every time. Like an
// installer's edit it writes two settings back into the window: a command code shorter than
// two characters becomes "7q", and every name shorter than four characters is filled up with
// "x". A number field that holds no number in its range, or an output mode or automatic
// arming hour with nothing chosen, stops it with a ZatError (kBadData) that names the field;
// the settings written back before that field keep their new values. No text ever runs
// beyond its slot: a longer one is cut to the slot.
QByteArray encodeImage(model::Form& form);

// The window's procedure: SEND_EEPROM := the compact hex text of the image (2048 digits).
// On failure the error goes to the caller, which must then neither send nor store anything;
// SEND_EEPROM holds the image as far as it was built (zero bytes from the failing field on).
void fill_send_eeprom(model::Form& form);

}  // namespace zat::image
