/*
 * Builds the inputs and outputs page from three stacked parts: the input table, the output table,
 * and the delay box beside the voltage box. Both tables use tight grid layouts whose field rows
 * are kRowPx high, so their fields line up with the rows of the bound grids placed beside them.
 * Text_z names both: indices 0 to 7 the inputs and 8 to 10 the outputs.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "grid_widget.h"
#include "page_kit.h"
#include "setting_table.h"
#include "vertical_label.h"

// Page "ВХОДЫ И ВЫХОДЫ": the eight inputs with their properties, the three outputs with
// their modes, delays, siren and voltage thresholds.

namespace zat::ui {

namespace {
// Height of the row of vertical captions above the properties grid. Each caption is fixed to this
// height.
constexpr int kCaptionPx = 74;

// The column captions of the input properties, each as wide as its grid column.
QWidget* propertyCaptions(PageKit& kit, GridWidget* grid, QWidget* parent) {
    model::Form& f = kit.form;
    // The order here is the grid's column order: caption c is sized to column c in the loop below.
    model::Label* captions[] = {&f.Label11, &f.Label12, &f.Label13, &f.Label14, &f.Label16,
                                &f.Label17, &f.Label25, &f.Label26, &f.Label30, &f.Label32,
                                &f.Label31, &f.Label34, &f.Label4,  &f.Label36};
    auto* row = new QWidget(parent);
    // The row keeps the captions' full height: squeezed by the page, it would cut the
    // tops of the longer captions off.
    row->setFixedHeight(kCaptionPx);
    auto* h = new QHBoxLayout(row);
    // Side margins equal to the grid's frame width put the first caption over column 0 inside the
    // frame.
    h->setContentsMargins(grid->frameWidth(), 0, grid->frameWidth(), 0);
    h->setSpacing(0);
    for (int c = 0; c < 14; ++c) {
        auto* l = new VerticalLabel(row);
        kit.bind.label(*captions[c], l);
        // Each caption takes the exact width of its grid column, so with zero spacing the captions
        // follow the columns one for one.
        l->setFixedSize(grid->columnWidth(c), kCaptionPx);
        h->addWidget(l);
    }
    return row;
}

QWidget* inputs(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    auto* box = new QWidget(parent);
    QGridLayout* g = PageKit::tightGrid(box);

    // The lambda captures the layout pointer by value, so it stays usable wherever it is called in
    // this function.
    auto header = [g](QLabel* l, int col) { PageKit::columnHeader(g, l, col); };
    header(kit.bind.label(f.Label33, box), 1);
    header(kit.bind.label(f.Label27, box), 3);
    header(kit.bind.label(f.Label24, box), 4);
    header(kit.bind.label(f.Label6, box), 5);

    GridWidget* numbers = kit.bind.grid(f.MSFlexGrid_zone_number, box);
    // The zone number grid spans layout rows 1 to 8 in column 0, beside the eight field rows.
    g->addWidget(numbers, 1, 0, 8, 1, Qt::AlignTop);
    GridWidget* props = kit.bind.grid(f.MSFlexGrid_inputs_properties, box);
    // The caption row sits in row 0 above the properties grid and is aligned to the bottom so it
    // stands on the grid.
    g->addWidget(propertyCaptions(kit, props, box), 0, 2, Qt::AlignBottom);
    // Row 0 of the grid is hidden: its rows 1 to 8 stand beside the eight field rows.
    g->addWidget(props, 1, 2, 8, 1, Qt::AlignTop);
    // Input k goes in layout row k. The name uses Text_z[k - 1], so input 1 uses Text_z[0], while
    // textShort, textF and checkZero take the number k itself.
    for (int k = 1; k <= 8; ++k) {
        QLineEdit* name = kit.field(f.Text_z[std::size_t(k - 1)], box, 5);
        name->setFixedHeight(PageKit::kRowPx);
        g->addWidget(name, k, 1);
        QLineEdit* text = kit.field(f.textShort(k), box, 26);
        text->setFixedHeight(PageKit::kRowPx);
        g->addWidget(text, k, 3);
        QLineEdit* filter = kit.field(f.textF(k), box, 4);
        filter->setFixedHeight(PageKit::kRowPx);
        g->addWidget(filter, k, 4, Qt::AlignHCenter);
        QComboBox* zero = kit.bind.list(f.checkZero(k), box);
        zero->setFixedHeight(PageKit::kRowPx);
        g->addWidget(zero, k, 5);
    }
    g->setColumnStretch(6, 1);
    return box;
}

QWidget* outputs(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    auto* box = new QWidget(parent);
    QGridLayout* g = PageKit::tightGrid(box);
    auto header = [g](QLabel* l, int col) { PageKit::columnHeader(g, l, col); };
    header(PageKit::caption(QStringLiteral("Выход"), box), 1);
    header(PageKit::caption(QStringLiteral("Режим работы выхода"), box), 2);
    header(kit.wrapped(f.Label35, box), 3);
    header(PageKit::caption(QStringLiteral("Инверсия сигнала"), box, true), 4);
    header(PageKit::caption(QStringLiteral("при включении устройства"), box, true), 5);
    header(PageKit::caption(QStringLiteral("длина импульса в секундах"), box, true), 6);

    // The grid's row 0 numbers the inputs; rows 1 to 3 are the outputs.
    GridWidget* toOut = kit.bind.grid(f.MSFlexGrid_inputs_to_out, box);
    // The grid spans layout rows 1 to 4: its number row in row 1 and the three outputs in rows 2
    // to 4.
    g->addWidget(toOut, 1, 3, 4, 1, Qt::AlignTop);
    // Row 1 is at least as high as the grid's row 0 plus its frame, so the outputs in layout rows
    // 2 to 4 are level with grid rows 1 to 3.
    g->setRowMinimumHeight(1, toOut->rowHeight(0) + toOut->frameWidth());
    GridWidget* numbers = kit.bind.grid(f.MSFlexGrid_out_number, box);
    // The output number grid starts in row 2, level with the first output.
    g->addWidget(numbers, 2, 0, 3, 1, Qt::AlignTop);
    for (int k = 1; k <= 3; ++k) {
        // Output k goes in layout row k + 1, below the number row, and is named by Text_z[7 + k].
        // Output 1 uses Text_z[8] and output 3 uses Text_z[10].
        const int row = k + 1;
        QLineEdit* name = kit.field(f.Text_z[std::size_t(7 + k)], box, 5);
        name->setFixedHeight(PageKit::kRowPx);
        g->addWidget(name, row, 1);
        QComboBox* mode = kit.bind.list(f.comboOut(k), box);
        mode->setFixedHeight(PageKit::kRowPx);
        g->addWidget(mode, row, 2);
        g->addWidget(kit.bind.check(f.checkInvertOut(k), box), row, 4, Qt::AlignCenter);
        g->addWidget(kit.bind.check(f.checkStateOut(k), box), row, 5);
        QLineEdit* pulse = kit.field(f.textPusleOut(k), box, 4);
        pulse->setFixedHeight(PageKit::kRowPx);
        g->addWidget(pulse, row, 6, Qt::AlignHCenter);
    }
    g->setColumnStretch(7, 1);
    return box;
}

QWidget* delays(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    QGroupBox* box = PageKit::group(QStringLiteral("Задержки и Сирена"), parent);
    auto* g = new QGridLayout(box);
    g->addWidget(kit.bind.list(f.Combo_del_alarm, box), 0, 0);
    g->addWidget(kit.field(f.Text_Len_alarm_delay, box, 4), 0, 1);
    g->addWidget(kit.bind.list(f.Combo_del_oxrana, box), 1, 0);
    g->addWidget(kit.field(f.Text_Len_Oxrana_delay, box, 4), 1, 1);
    // In rows 2 and 3 the list and field stand in column 1 and the captions in column 0, whatever
    // order they are added in.
    g->addWidget(kit.bind.list(f.Combo_short_beep, box), 2, 1);
    g->addWidget(PageKit::caption(QStringLiteral("короткий сигнал Сирены, с"), box), 2, 0);
    g->addWidget(kit.field(f.Text_len_beep, box, 4), 3, 1);
    QLabel* siren = kit.bind.label(f.Label8, box);
    g->addWidget(siren, 3, 0);
    // The auto-off check spans both columns, and row 5 takes the spare height so the rows stay
    // packed at the top.
    g->addWidget(kit.bind.check(f.Check_beep_auto_off, box), 4, 0, 1, 2);
    g->setRowStretch(5, 1);
    return box;
}

QWidget* voltages(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    QGroupBox* box = PageKit::group(QStringLiteral("Пороги напряжений, *0.1В"), parent);
    auto* g = new QGridLayout(box);
    // The captions of the threshold fields come from the setting table by each field's name, so
    // they match the names used for the setting elsewhere.
    g->addWidget(PageKit::caption(model::settings::captionOf(f.Text_lev_12v.name()), box), 0, 0);
    g->addWidget(kit.field(f.Text_lev_12v, box, 4), 0, 1);
    g->addWidget(PageKit::caption(model::settings::captionOf(f.Text_lev_low_batt.name()), box), 1,
                 0);
    g->addWidget(kit.field(f.Text_lev_low_batt, box, 4), 1, 1);
    // The external power label spans rows 0 and 1 of column 2, beside both thresholds it
    // describes.
    g->addWidget(kit.wrapped(f.Label_ext_power, box), 0, 2, 2, 1);
    g->addWidget(PageKit::caption(model::settings::captionOf(f.Text_lev_z6.name()), box), 2, 0);
    g->addWidget(kit.field(f.Text_lev_z6, box, 4), 2, 1);
    g->addWidget(kit.wrapped(f.Label_adc, box), 2, 2);
    g->setColumnStretch(2, 1);
    g->setRowStretch(3, 1);
    return box;
}
}  // namespace

QWidget* buildInputsPage(PageKit& kit) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->addWidget(inputs(kit, page));
    v->addSpacing(6);
    v->addWidget(outputs(kit, page));
    v->addSpacing(6);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(delays(kit, page));
    // The voltage box takes the spare width, and the delay box keeps its own size.
    bottom->addWidget(voltages(kit, page), 1);
    v->addLayout(bottom);
    v->addStretch();
    return page;
}

}  // namespace zat::ui
