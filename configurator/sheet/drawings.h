#pragma once

#include <QPalette>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace zat::ui::drawings {

// Schematic drawings of the wiring page, painted into `area`:
//   d1_on_d2_on, d1_of_d2_on, d1_on_d2_of, d1_of_d2_of  a zone terminal shared by two
//       inputs: each branch a contact to ground, closed at rest ("on", the input raises
//       its alarm when the ground is removed) or open at rest ("of", when it is grounded);
//   diod_plus   an LED with its resistor from the output to +V;
//   rele_plus   a relay coil with its protection diode from the output to +V;
//   supply, ground  the supply and ground pins;
//   zat_e       the device board with its 12-pin connector;
//   dallas      the external DS1821 temperature sensor.
// Unknown names and "" paint nothing. Returns false for a name it does not know.
bool paint(QPainter& p, const QRectF& area, const QString& name, const QPalette& palette);

// The natural size of a drawing in pixels at 96 dpi (an empty size for pin drawings,
// which take the height of their connector row).
QSizeF naturalSize(const QString& name);

}  // namespace zat::ui::drawings
