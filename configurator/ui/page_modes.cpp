/*
 * Builds the modes page: the owner table beside a box of switches, and below them the SMS
 * commands, e-mail and temperature boxes. The owner table is a tight grid with a header row
 * kHeaderPx high over eight field rows kRowPx high. Three bound grids in columns 5 to 7 span all
 * nine rows and are padded so their owner rows line up with the fields.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "grid_widget.h"
#include "page_kit.h"
#include "setting_table.h"

// Page "РЕЖИМ, ТЕЛЕФОНЫ": the owners with their alarm notifications, SMS command code,
// balance, e-mail, temperatures and the general switches.

namespace zat::ui {

namespace {
// Minimum height of layout row 0. Each grid column subtracts its grid's header row and frame from
// it.
constexpr int kHeaderPx = 64;

// Owner rows: number, phone, call, SMS, SMS kind; then the grids whose rows are owners.
QWidget* owners(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    auto* box = new QWidget(parent);
    QGridLayout* g = PageKit::tightGrid(box);
    g->setRowMinimumHeight(0, kHeaderPx);

    auto header = [g](QLabel* l, int col) { PageKit::columnHeader(g, l, col); };
    header(kit.bind.label(f.Label3, box), 1);
    header(kit.bind.label(f.Label42, box), 2);
    header(kit.bind.label(f.Label52, box), 3);
    header(kit.bind.label(f.Label37, box), 4);

    for (int k = 1; k <= 8; ++k) {
        // The owner numbers are plain captions, not form elements.
        QLabel* n = PageKit::caption(QString::number(k), box);
        n->setFixedHeight(PageKit::kRowPx);
        g->addWidget(n, k, 0);
        // Owner k uses phone[k] for k from 1 to 8.
        QLineEdit* phone = kit.field(f.phone[std::size_t(k)], box, 14);
        phone->setFixedHeight(PageKit::kRowPx);
        g->addWidget(phone, k, 1);
        // checkRing, checkSms and comboSms take the owner number k from 1 to 8.
        g->addWidget(kit.bind.check(f.checkRing(k), box), k, 2, Qt::AlignCenter);
        g->addWidget(kit.bind.check(f.checkSms(k), box), k, 3, Qt::AlignCenter);
        QComboBox* kind = kit.bind.list(f.comboSms(k), box);
        kind->setFixedHeight(PageKit::kRowPx);
        g->addWidget(kind, k, 4);
    }

    // A grid whose row 1 (or row 0 without a header row) stands beside owner 1.
    auto column = [&](model::Label& captionLabel, model::Grid& grid, int col, int width) {
        auto* c = new QWidget(box);
        auto* v = new QVBoxLayout(c);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        QLabel* l = kit.wrapped(captionLabel, c);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        GridWidget* gw = kit.bind.grid(grid, c);
        // Worked example: with kHeaderPx 64, a header row of 20 px and a frame of 1 px, the
        // caption is 43 px and grid row 1 starts 64 px down, level with owner 1. With no fixed
        // rows the caption is 63 px and row 0 starts there.
        const int headerRowPx = grid.fixedRows() > 0 ? gw->rowHeight(0) : 0;
        l->setFixedHeight(kHeaderPx - headerRowPx - gw->frameWidth());
        l->setFixedWidth(width);
        v->addWidget(l);
        v->addWidget(gw, 0, Qt::AlignHCenter);
        v->addStretch();
        // Each column spans layout rows 0 to 8, the header and all eight owners.
        g->addWidget(c, 0, col, 9, 1, Qt::AlignTop);
    };
    // The widths 140, 62 and 78 px fix each caption, and the grid is centred under it.
    column(f.Label23, f.MSFlexGrid_z_o, 5, 140);
    column(f.Label18, f.MSFlexGrid_sms_command, 6, 62);
    column(f.Label44, f.MSFlexGrid_active_unch, 7, 78);
    // Column 8 takes the spare width, so the table keeps its size at the left.
    g->setColumnStretch(8, 1);
    return box;
}

QWidget* switches(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    QGroupBox* box = PageKit::group(QStringLiteral("Оповещение и прибор"), parent);
    auto* v = new QVBoxLayout(box);
    // The seven switches stand one under another, followed by the power save field and its label.
    for (model::CheckBox* c :
         {&f.Check_busy_on, &f.Check_full_circle, &f.Check_tone_on, &f.Check_bez_call,
          &f.Check_start_sms, &f.Check_beep_bez_gsm, &f.Check_clock_off})
        v->addWidget(kit.bind.check(*c, box));
    auto* row = new QHBoxLayout;
    row->addWidget(kit.field(f.Text_power_save, box, 4));
    row->addWidget(kit.wrapped(f.Label_power_save, box), 1);
    v->addLayout(row);
    v->addStretch();
    return box;
}

// Each row pairs a field in column 0 with its caption in column 1. Column 1 takes the spare width
// and row 4 the spare height.
QWidget* commands(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    QGroupBox* box = PageKit::group(QStringLiteral("SMS-команды и баланс"), parent);
    auto* g = new QGridLayout(box);
    g->addWidget(kit.field(f.Text_pin, box, 3), 0, 0);
    g->addWidget(PageKit::caption(QStringLiteral("Код для SMS-команд управления"), box, true), 0,
                 1);
    g->addWidget(kit.field(f.Text_charge2, box, 9), 1, 0);
    g->addWidget(kit.wrapped(f.Label21, box), 1, 1);
    g->addWidget(kit.field(f.Text_balance, box, 4), 2, 0);
    g->addWidget(kit.wrapped(f.Label57, box), 2, 1);
    g->addWidget(kit.field(f.Text_status_timeout, box, 4), 3, 0);
    g->addWidget(kit.wrapped(f.Label40, box), 3, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(4, 1);
    return box;
}

QWidget* email(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    QGroupBox* box = PageKit::group(QStringLiteral("E-MAIL через SMS"), parent);
    auto* g = new QGridLayout(box);
    g->addWidget(kit.wrapped(f.Label59, box), 0, 0);
    // phone[9] is the number the e-mail is sent through. phone[0] and phone[1] to phone[8] are
    // bound on the CSD and modes pages.
    g->addWidget(kit.field(f.phone[9], box, 15), 0, 1);
    g->addWidget(PageKit::caption(model::settings::captionOf(f.Text_email.name()), box), 1, 0);
    g->addWidget(kit.field(f.Text_email, box, 24), 1, 1);
    g->addWidget(PageKit::caption(model::settings::captionOf(f.Text_topic.name()), box), 2, 0);
    g->addWidget(kit.field(f.Text_topic, box, 24), 2, 1);
    g->setRowStretch(3, 1);
    return box;
}

QWidget* temperatures(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    QGroupBox* box = PageKit::group(QStringLiteral("Температура"), parent);
    auto* v = new QVBoxLayout(box);
    v->addWidget(kit.wrapped(f.Label61, box));
    auto* g = new QGridLayout;
    // The column captions are those of the inner sensor's fields.
    int col = 1;
    // col++ places the three captions in columns 1, 2 and 3, over both sensor rows.
    for (const model::TextField* t : {&f.Text_Tmin, &f.Text_Tmax, &f.Text_Tfiltr})
        g->addWidget(PageKit::caption(model::settings::captionOf(t->name()), box), 0, col++,
                     Qt::AlignHCenter);
    g->addWidget(PageKit::caption(QStringLiteral("внутренняя"), box), 1, 0);
    g->addWidget(kit.field(f.Text_Tmin, box, 4), 1, 1);
    g->addWidget(kit.field(f.Text_Tmax, box, 4), 1, 2);
    g->addWidget(kit.field(f.Text_Tfiltr, box, 4), 1, 3);
    g->addWidget(PageKit::caption(QStringLiteral("внешняя DS1821"), box), 2, 0);
    g->addWidget(kit.field(f.Text_DS_Tmin, box, 4), 2, 1);
    g->addWidget(kit.field(f.Text_DS_Tmax, box, 4), 2, 2);
    g->addWidget(kit.field(f.Text_DS_Tfiltr, box, 4), 2, 3);
    // Row 3 holds one more field, with its caption from the setting table.
    g->addWidget(PageKit::caption(model::settings::captionOf(f.Text_Tds.name()), box), 3, 0);
    g->addWidget(kit.field(f.Text_Tds, box, 4), 3, 1);
    g->setColumnStretch(4, 1);
    v->addLayout(g);
    v->addWidget(kit.wrapped(f.Label60, box));
    v->addWidget(kit.bind.grid(f.MSFlexGrid_temperature, box));
    v->addStretch();
    return box;
}
}  // namespace

QWidget* buildModesPage(PageKit& kit) {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(owners(kit, page));
    // The switch box takes the spare width of the top row, and the owner table keeps its size.
    top->addWidget(switches(kit, page), 1);
    v->addLayout(top);
    auto* bottom = new QHBoxLayout;
    // The command and e-mail boxes share the spare width equally, and the temperature box keeps
    // its own.
    bottom->addWidget(commands(kit, page), 1);
    bottom->addWidget(email(kit, page), 1);
    bottom->addWidget(temperatures(kit, page));
    v->addLayout(bottom);
    v->addStretch();
    return page;
}

}  // namespace zat::ui
