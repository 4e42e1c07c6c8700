#include <QHBoxLayout>
#include <QVBoxLayout>

#include "drawing_widget.h"
#include "grid_widget.h"
#include "page_kit.h"

// Page "БЛОК-СХЕМА": the connector legend with a drawing beside each visible pin, the
// device board and the external temperature sensor. Display only.

namespace zat::ui {

QWidget* buildWiringPage(PageKit& kit) {
    model::Form& f = kit.form;
    auto* page = new QWidget;
    auto* h = new QHBoxLayout(page);

    // Pins 10 down to 1 (rows 2 to 11 of the legend), each with its picture.
    GridWidget* pins = kit.bind.grid(f.MSFlexGrid_pins, page);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(0);
    auto* pinColumn = new QVBoxLayout;
    pinColumn->addWidget(pins);
    pinColumn->addStretch();
    legend->addLayout(pinColumn);
    auto* pictures = new QVBoxLayout;
    pictures->setSpacing(0);
    pictures->addSpacing(pins->frameWidth());
    model::Picture* rows[] = {&f.Picture_out3, &f.Picture_out2, &f.Picture_out1, &f.Picture_gnd2,
                              &f.Picture_z4,   &f.Picture_z3,   &f.Picture_z2,   &f.Picture_z1,
                              &f.Picture_gnd1, &f.Picture_12v};
    for (int i = 0; i < 10; ++i) {
        DrawingWidget* d = kit.bind.picture(*rows[i], new DrawingWidget(page));
        d->setFixedSize(190, pins->rowHeight(i + 2));
        pictures->addWidget(d);
    }
    pictures->addStretch();
    legend->addLayout(pictures);
    h->addLayout(legend);
    h->addSpacing(16);

    auto* right = new QVBoxLayout;
    DrawingWidget* board = kit.bind.picture(f.Picture_zat_e, new DrawingWidget(page));
    board->setFixedSize(board->sizeHint());
    right->addWidget(board);
    right->addSpacing(12);
    DrawingWidget* sensor = kit.bind.picture(f.Picture_dallas, new DrawingWidget(page));
    sensor->setFixedSize(sensor->sizeHint());
    right->addWidget(sensor);
    right->addWidget(PageKit::caption(
        QStringLiteral("НЗ - контакт замкнут в покое (тревога, если \"убрать минус\"),\n"
                       "НР - контакт разомкнут в покое (тревога, если \"подать минус\")."),
        page));
    right->addStretch();
    h->addLayout(right);
    h->addStretch();

    // The drawings the diagram copies from: never shown, kept out of every layout.
    auto* templates = new QWidget(page);
    templates->setFixedSize(0, 0);
    for (model::Picture* t :
         {&f.Picture_empty, &f.Picture_d1_on_d2_on, &f.Picture_d1_of_d2_on, &f.Picture_d1_on_d2_of,
          &f.Picture_d1_of_d2_of, &f.Picture_diod_plus, &f.Picture_rele_plus})
        kit.bind.picture(*t, new DrawingWidget(templates));
    return page;
}

}  // namespace zat::ui
