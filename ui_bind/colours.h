#pragma once

#include <QColor>
#include <QPalette>

#include "elements.h"

namespace zat::ui {

// The window's colour of a model colour: system colours (high bit set) come from the
// palette, others are 0x00BBGGRR values.
QColor resolveColour(model::Colour c, const QPalette& palette);

// A widget's palette with `back` as its background (and readable text on it). Button
// face is the widget's normal look.
QPalette withBackColour(QPalette base, model::Colour back);

}  // namespace zat::ui
