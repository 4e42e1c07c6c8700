#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "grid_widget.h"
#include "page_kit.h"

// Page "ЗВОНОК ХОЗЯИНА": what an owner's incoming call does, the user outputs it may
// switch, and the conference number.

namespace zat::ui {

QWidget* buildOwnerCallPage(PageKit& kit) {
    model::Form& f = kit.form;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    QLabel* title = kit.wrapped(f.Label5, page);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    v->addWidget(title);

    auto* row = new QHBoxLayout;
    GridWidget* owners = kit.bind.grid(f.MSFlexGrid_owners, page);
    GridWidget* calls = kit.bind.grid(f.MSFlexGrid_owner_call, page);
    GridWidget* outputs = kit.bind.grid(f.MSFlexGrid_custom_out, page);
    // The owners' rows stand level with the rows of the call actions.
    auto* ownersColumn = new QVBoxLayout;
    ownersColumn->addSpacing(std::max(0, calls->rowHeight(0) - owners->rowHeight(0)));
    ownersColumn->addWidget(owners);
    ownersColumn->addStretch();
    row->addLayout(ownersColumn);
    row->setSpacing(0);
    auto* callsColumn = new QVBoxLayout;
    callsColumn->addWidget(calls);
    callsColumn->addStretch();
    row->addLayout(callsColumn);
    row->addSpacing(24);
    auto* outColumn = new QVBoxLayout;
    outColumn->addSpacing(std::max(0, calls->rowHeight(0) - outputs->rowHeight(0)));
    outColumn->addWidget(outputs);
    outColumn->addWidget(PageKit::caption(
        QStringLiteral("выходы, которые\nпереключает звонок\n(режимы 2 и 4)"), page));
    outColumn->addStretch();
    row->addLayout(outColumn);
    row->addStretch();
    v->addLayout(row);

    v->addSpacing(12);
    auto* conference = new QHBoxLayout;
    conference->addWidget(kit.field(f.Text_charge1, page, 5));
    conference->addWidget(kit.wrapped(f.Label20, page), 1);
    v->addLayout(conference);

    // The microphone gain is part of the configuration but is never shown.
    auto* mic = new QHBoxLayout;
    mic->addWidget(kit.bind.label(f.Label62, page));
    mic->addWidget(kit.bind.list(f.Combo_mic, page));
    mic->addStretch();
    v->addLayout(mic);
    v->addStretch();
    return page;
}

}  // namespace zat::ui
