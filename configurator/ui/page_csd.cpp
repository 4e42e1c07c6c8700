/*
 * Builds the CSD page as four stacked rows. The first holds the data owner's phone with its check,
 * and the second the device phone with the two command buttons. The third holds the SMS list, its
 * button and text with a bold problem label. The last puts the input status grid beside a box of
 * text received from the port.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "grid_widget.h"
#include "page_kit.h"

// Page "CSD-соединение": the data owner, dialling the device through a GSM modem, SMS
// commands through the modem, and the live status of the device.

namespace zat::ui {

QWidget* buildCsdPage(PageKit& kit) {
    model::Form& f = kit.form;
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);

    auto* owner = new QHBoxLayout;
    owner->addWidget(
        PageKit::caption(QStringLiteral("Хозяин-D  для передачи данных (CSD)   -->"), page));
    // phone[0] is the data owner's number. The modes page binds phone[1] to phone[8] to the owners
    // and phone[9] to e-mail.
    owner->addWidget(kit.field(f.phone[0], page, 15));
    owner->addWidget(kit.bind.check(f.Check_csd_in, page));
    owner->addStretch();
    v->addLayout(owner);

    auto* dial = new QHBoxLayout;
    // The device phone's caption is a bound label, not a plain caption, so it is a form element
    // with its own state.
    dial->addWidget(kit.bind.label(f.Label_zat_ph, page));
    dial->addWidget(kit.field(f.Text_zat_phone, page, 15));
    dial->addWidget(kit.bind.button(f.Cmd_atd, page));
    dial->addWidget(kit.bind.button(f.Cmd_ath, page));
    dial->addStretch();
    v->addLayout(dial);

    auto* sms = new QHBoxLayout;
    sms->addWidget(kit.bind.list(f.Combo_sms, page));
    sms->addWidget(kit.bind.button(f.Command_send_sms, page));
    sms->addWidget(kit.field(f.Text_sms, page, 20));
    QLabel* problem = kit.bind.label(f.Label_modem_problem, page);
    // The label's font is copied, made bold and set back, keeping its other font properties.
    QFont bold = problem->font();
    bold.setBold(true);
    problem->setFont(bold);
    // Stretch factor 1 gives the problem label the spare width of the row, while the fixed-width
    // fields keep their size.
    sms->addWidget(problem, 1);
    v->addLayout(sms);

    auto* status = new QHBoxLayout;
    // The status grid is aligned to the top and keeps its own size. The terminal column gets
    // stretch 1 and widens with the page.
    status->addWidget(kit.bind.grid(f.MSFlexGrid_csd_input, page), 0, Qt::AlignTop);
    auto* terminal = new QVBoxLayout;
    terminal->addWidget(PageKit::caption(QStringLiteral("принято из порта:"), page));
    QPlainTextEdit* at = kit.bind.textBox(f.Text_at, page);
    // The received text box is capped at 140 px high and kept at least 220 px wide.
    at->setMaximumHeight(140);
    at->setMinimumWidth(220);
    terminal->addWidget(at);
    terminal->addStretch();
    status->addLayout(terminal, 1);
    v->addLayout(status);
    v->addStretch();
    return page;
}

}  // namespace zat::ui
