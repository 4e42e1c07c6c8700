/*
 * Builds the arming page. A top row holds the two automatic arming hour lists and a box of general
 * notification switches. Below it stand three captioned notification grids side by side, and then
 * the owner grids for arming by call. Every widget comes from the kit's binder with the page or
 * one of its sub-widgets as parent.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "grid_widget.h"
#include "page_kit.h"

// Page "ВКЛ/ВЫКЛ ОХРАНЫ": automatic arming hours, the general arming notification
// switches and who is told when the device is armed or disarmed each way.

namespace zat::ui {

namespace {
// A box with two wrapped captions over a grid. Row 0 holds the column captions and leaves column 0
// empty. Row 1 is arming and row 2 is disarming, each with an owner call check, a list and an
// owner SMS check. The only-alarm-beep check comes last.
QWidget* generalSwitches(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    QGroupBox* box = PageKit::group(QString(), parent);
    auto* v = new QVBoxLayout(box);
    QLabel* general = kit.wrapped(f.Label15, box);
    // The label's own font is copied, set bold and set back, so its other font properties stay as
    // the binder made them.
    QFont bold = general->font();
    bold.setBold(true);
    general->setFont(bold);
    v->addWidget(general);
    v->addWidget(kit.wrapped(f.Label28, box));
    auto* g = new QGridLayout;
    g->addWidget(PageKit::caption(QStringLiteral("Звонок Хозяину"), box), 0, 1);
    g->addWidget(PageKit::caption(QStringLiteral("звонок"), box), 0, 2);
    g->addWidget(PageKit::caption(QStringLiteral("SMS Хозяину"), box), 0, 3);
    g->addWidget(PageKit::caption(QStringLiteral("постановка на охрану"), box), 1, 0);
    g->addWidget(kit.bind.check(f.Check_oxr_on_call, box), 1, 1, Qt::AlignCenter);
    g->addWidget(kit.bind.list(f.Combo_oxr_on_long, box), 1, 2);
    g->addWidget(kit.bind.check(f.Check_oxr_on_sms, box), 1, 3, Qt::AlignCenter);
    g->addWidget(PageKit::caption(QStringLiteral("снятие с охраны"), box), 2, 0);
    g->addWidget(kit.bind.check(f.Check_oxr_of_call, box), 2, 1, Qt::AlignCenter);
    g->addWidget(kit.bind.list(f.Combo_oxr_of_long, box), 2, 2);
    g->addWidget(kit.bind.check(f.Check_oxr_of_sms, box), 2, 3, Qt::AlignCenter);
    v->addLayout(g);
    v->addWidget(kit.bind.check(f.Check_only_al_beep, box));
    return box;
}

// A grid of call and SMS notifications with its caption above it.
QWidget* notified(PageKit& kit, model::Label& caption, model::Grid& grid, QWidget* parent) {
    // Margins are zero so the caption and grid line up with the edge of the row they sit in.
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    QLabel* l = kit.wrapped(caption, w);
    // The fixed 210 px width makes the wrapped caption break into lines and keeps the three
    // columns of the row equally wide.
    l->setFixedWidth(210);
    v->addWidget(l);
    v->addWidget(kit.bind.grid(grid, w));
    // The stretch keeps the caption and grid at the top when the row is taller than they are.
    v->addStretch();
    return w;
}

// Owners who arm or disarm by calling, and whom the device tells about it.
QWidget* byCall(PageKit& kit, QWidget* parent) {
    model::Form& f = kit.form;
    auto* w = new QWidget(parent);
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(0);
    g->setVerticalSpacing(0);
    // Column 0 holds the owner list, columns 1 and 3 hold the call and SMS grids, and column 2 is
    // an empty gap.
    GridWidget* owners = kit.bind.grid(f.MSFlexGrid_owners_, w);
    GridWidget* calls = kit.bind.grid(f.MSFlexGrid_call_to_owner, w);
    GridWidget* sms = kit.bind.grid(f.MSFlexGrid_sms_to_owner, w);
    QLabel* callCaption = kit.wrapped(f.Label46, w);
    QLabel* smsCaption = kit.wrapped(f.Label47, w);
    for (QLabel* l : {callCaption, smsCaption}) {
        // Both captions get one width: the call grid's width at this moment, but never less than
        // 150 px. Each caption is centred over its own grid.
        l->setFixedWidth(std::max(calls->width(), 150));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    }
    g->addWidget(callCaption, 0, 1, Qt::AlignBottom | Qt::AlignHCenter);
    g->addWidget(smsCaption, 0, 3, Qt::AlignBottom | Qt::AlignHCenter);
    // The owner list spans rows 1 and 2, while the call and SMS grids start in row 2. Row 1
    // therefore acts as a spacer that drops those grids below the owner list's taller first row.
    g->addWidget(owners, 1, 0, 2, 1, Qt::AlignTop);
    // Row 0 of the owner list is taller than the number rows of the two grids beside it.
    g->setRowMinimumHeight(1, std::max(0, owners->rowHeight(0) - calls->rowHeight(0)));
    // Worked example: an owner header row of 30 px and a call number row of 24 px give row 1 a
    // minimum of 6 px. If the call row is taller, std::max keeps the minimum at 0.
    g->addWidget(calls, 2, 1, Qt::AlignTop | Qt::AlignHCenter);
    // A fixed 24 px gap between the call and SMS grids.
    g->setColumnMinimumWidth(2, 24);
    g->addWidget(sms, 2, 3, Qt::AlignTop | Qt::AlignHCenter);
    // Column 4 and row 3 absorb all spare space, so the grids keep their own size and stay at the
    // top left.
    g->setColumnStretch(4, 1);
    g->setRowStretch(3, 1);
    return w;
}
}  // namespace

// Returns a page with no parent, which the caller takes over. The order of the add calls is the
// order on screen from top to bottom.
QWidget* buildArmingPage(PageKit& kit) {
    model::Form& f = kit.form;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);

    auto* top = new QHBoxLayout;
    auto* hours = new QVBoxLayout;
    // The two automatic arming hour lists stand in a column, and the stretch keeps them at the top
    // beside the taller switch box.
    hours->addWidget(kit.bind.list(f.Combo_auto_oxrana_on, page));
    hours->addWidget(kit.bind.list(f.Combo_auto_oxrana_off, page));
    hours->addStretch();
    top->addLayout(hours);
    top->addWidget(generalSwitches(kit, page));
    top->addStretch();
    v->addLayout(top);

    auto* ways = new QHBoxLayout;
    // Each of the three grids gets the same captioned column from notified, so they line up side
    // by side.
    ways->addWidget(notified(kit, f.Label29, f.MSFlexGrid_input_oxr, page));
    ways->addWidget(notified(kit, f.Label48, f.MSFlexGrid_dtmf_oxr, page));
    ways->addWidget(notified(kit, f.Label49, f.MSFlexGrid_sms_oxr, page));
    ways->addStretch();
    v->addLayout(ways);

    // The owner grids for arming by call take the full width below the three notification columns.
    v->addWidget(byCall(kit, page));
    v->addStretch();
    return page;
}

}  // namespace zat::ui
