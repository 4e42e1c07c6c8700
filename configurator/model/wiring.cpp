#include "form.h"
#include "output_mode_table.h"

// The wiring diagram on the page "БЛОК-СХЕМА": each pin picture holds the drawing of one
// of the hidden template pictures, chosen by the inputs' trigger conditions and the
// outputs' modes. The window paints the drawing a picture names.

namespace zat::model {

namespace {
// Zone terminal j serves inputs j and j+4; a and b are their trigger conditions (0 the
// input loses the ground, 1 it is grounded). nullptr: a condition is neither, no drawing.
Picture* zoneTemplate(Form& f, int a, int b) {
    if (a == 0 && b == 0) return &f.Picture_d1_on_d2_on;
    if (a == 1 && b == 0) return &f.Picture_d1_of_d2_on;
    if (a == 0 && b == 1) return &f.Picture_d1_on_d2_of;
    if (a == 1 && b == 1) return &f.Picture_d1_of_d2_of;
    return nullptr;
}

Picture& zonePicture(Form& f, int j) {
    Picture* pins[] = {&f.Picture_z1, &f.Picture_z2, &f.Picture_z3, &f.Picture_z4};
    return *pins[j - 1];
}

Picture& outputPicture(Form& f, int k) {
    Picture* pins[] = {&f.Picture_out1, &f.Picture_out2, &f.Picture_out3};
    return *pins[k - 1];
}

void copyDrawing(Picture& pin, const Picture& from) {
    pin.setDrawing(from.drawing());
}
}  // namespace

void Form::sxema() {
    for (int j = 1; j <= 4; ++j) copyDrawing(zonePicture(*this, j), Picture_empty);

    Picture_12v.setToolTip(QStringLiteral("Внешнее питание +12В"));
    Picture_gnd1.setToolTip(QStringLiteral("Корпус, к минусу внешенего источника питания"));
    Picture_gnd2.setToolTip(QStringLiteral("Корпус, используется для шлейфов"));

    for (int k = 1; k <= 3; ++k) copyDrawing(outputPicture(*this, k), Picture_empty);

    for (int j = 1; j <= 4; ++j) {
        const Picture* wiring =
            zoneTemplate(*this, checkZero(j).listIndex(), checkZero(j + 4).listIndex());
        if (wiring) copyDrawing(zonePicture(*this, j), *wiring);
    }

    for (int k = 1; k <= 3; ++k) {
        Picture& pin = outputPicture(*this, k);
        if (comboOut(k).listIndex() == output_modes::kExternalLed) {
            copyDrawing(pin, Picture_diod_plus);
            pin.setToolTip(QStringLiteral(
                "Активный уровень выхода \"минус\", резистор для светодиода от 500 Ом и выше, "
                "+V  - выше +3В"));
        } else {
            copyDrawing(pin, Picture_rele_plus);
            pin.setToolTip(QStringLiteral(
                "Активный уровень выхода \"минус\", +V  - зависит от реле, ток до 0.3А"));
        }
    }
}

}  // namespace zat::model
