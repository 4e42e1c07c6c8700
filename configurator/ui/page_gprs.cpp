/*
 * Builds the GPRS page. It has the main GPRS switch and five further switches, then three server
 * fields lined up row by row with a grid of their captions, then the reporting period with its
 * label.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "grid_widget.h"
#include "page_kit.h"

// Page "GPRS-НАСТРОЙКИ": reporting to a web server over GPRS.

namespace zat::ui {

QWidget* buildGprsPage(PageKit& kit) {
    model::Form& f = kit.form;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(kit.bind.check(f.Check_gprs, page));
    for (model::CheckBox* c : {&f.Check_on_line, &f.Check_gprs_clock, &f.Check_gprs_balance,
                               &f.Check_alarm_gprs, &f.Check_oxrana_gprs})
        v->addWidget(kit.bind.check(*c, page));
    v->addSpacing(8);

    // The captions of the server fields are the rows of a small grid.
    auto* server = new QHBoxLayout;
    // Zero spacing between the caption grid and the fields keeps each field directly against its
    // caption row.
    server->setSpacing(0);
    GridWidget* labels = kit.bind.grid(f.MSFlexGrid_gprs_label, page);
    server->addWidget(labels, 0, Qt::AlignTop);
    auto* fields = new QVBoxLayout;
    fields->setSpacing(0);
    // Spacing equal to the grid's frame width moves the first field down to row 0 inside the
    // frame. With zero spacing and each field exactly as high as its row, field r stays level with
    // grid row r.
    fields->addSpacing(labels->frameWidth());
    model::TextField* rows[] = {&f.Text_apn_sim1, &f.Text_ip, &f.Text_port};
    // Field widths in characters follow the rows array: 32 for the first field, 26 for the second,
    // 8 for the third. With a '0' 7 px wide, 8 characters give 68 px.
    const int chars[] = {32, 26, 8};
    for (int r = 0; r < 3; ++r) {
        QLineEdit* e = kit.field(*rows[r], page, chars[r]);
        e->setFixedHeight(labels->rowHeight(r));
        fields->addWidget(e);
    }
    server->addLayout(fields);
    // The fields column is aligned to the top, so it does not centre against the grid.
    server->setAlignment(fields, Qt::AlignTop);
    server->addStretch();
    v->addLayout(server);
    v->addSpacing(8);

    auto* period = new QHBoxLayout;
    period->addWidget(kit.field(f.Text_gprs_period, page, 4));
    // The label takes the rest of the row and wraps beside the four-character period field.
    period->addWidget(kit.wrapped(f.Label53, page), 1);
    v->addLayout(period);
    v->addStretch();
    return page;
}

}  // namespace zat::ui
