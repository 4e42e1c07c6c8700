#pragma once

namespace zat::model {
class Form;
}

namespace zat::app {

// Captions of the window's caption labels that the rules never compute (the column
// captions of the input properties, the captions beside fields and grids), and the fixed
// drawings of the supply and ground pins. Given once, when the window is created; labels
// that already hold a caption keep it.
void applyWindowTexts(model::Form& form);

}  // namespace zat::app
