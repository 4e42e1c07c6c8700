#pragma once

namespace zat::ui {

// Makes assistive technology hear the accessible name the window gives a bound check box
// or list. Qt's own interfaces on Linux name a check box by its caption and a list by its
// chosen item, so eight boxes captioned alike would all sound the same; these say the
// given name and keep the caption or chosen item as the description or value. Safe to call
// more than once.
void installAccessibleNames();

}  // namespace zat::ui
