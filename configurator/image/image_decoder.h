#pragma once

#include <QByteArray>

#include "form.h"

// The image decoder: a device image into the settings of the window.

namespace zat::image {

// Puts every setting that the image carries into the window, each through its element as an
// installer's edit would, so that the settings' own rules run (a phone record's separator is
// cut off by the phone rule, for example). Settings the image does not carry keep their
// values.
//
// The image is checked as a whole before anything changes: an image that is not 1024 bytes,
// or whose output modes lie beyond their lists, throws ZatError (kBadData) naming the byte and
// leaves every setting as it was.
//
// Afterwards every setting holds the image's value as its own rule leaves it, whatever the
// window held before: where a rule raised by a later assignment changed a setting that was
// assigned earlier (choosing a mode, or refreshing the tool tips, sets an output's level at
// power-up to 0), the decoded value is put back.
//
// Texts are read up to their terminator, but never beyond their own slot or dial record.
void decodeImage(model::Form& form, const QByteArray& image);

// The window's procedure: decodes Receive_EEPROM, the spaced hex text that starts with the
// reply head "4C 4F 08 02 " (characters after the image are not looked at). A text that does
// not hold 1024 well-formed bytes throws ZatError (kBadData) naming the first bad byte, and
// no setting changes.
void plot_eeprom(model::Form& form);

// Whether plot_eeprom would take Receive_EEPROM: throws the same ZatError when it would
// not, and changes nothing either way.
void check_eeprom(model::Form& form);

}  // namespace zat::image
