#include "loader_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "port_list.h"

namespace zat::loader {
namespace {

// Twips are 1/1440 inch.
int pixels(int twips, const QWidget* w) {
    return twips * w->logicalDpiX() / 1440;
}

QFrame* box() {
    auto* f = new QFrame;
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

}  // namespace

LoaderWindow::LoaderWindow(Loader& loader, QWidget* parent) : QWidget(parent), loader_(loader) {
    build();
    connectClicks();
}

QWidget* LoaderWindow::make(Control& c) {
    QWidget* w = nullptr;
    switch (c.kind()) {
        case Control::Kind::Form:
            w = this;
            break;
        case Control::Kind::Button:
            w = new QPushButton;
            break;
        case Control::Kind::Label: {
            auto* l = new QLabel;
            // Captions come from a file the installer edits: shown as they stand.
            l->setTextFormat(Qt::PlainText);
            w = l;
            break;
        }
        case Control::Kind::Check:
            w = new QCheckBox;
            break;
        case Control::Kind::List:
            w = c.name() == QLatin1String("cmbPort") ? new PortList : new QComboBox;
            break;
        case Control::Kind::Text:
            if (c.name() == QLatin1String("txt_buffer")) {
                auto* t = new QPlainTextEdit;
                t->setReadOnly(true);
                t->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                w = t;
            } else {
                w = new QLineEdit;
            }
            break;
        case Control::Kind::Picture: {
            auto* l = new QLabel;
            l->setScaledContents(true);
            w = l;
            break;
        }
    }
    if (w != this) w->setObjectName(c.name());
    bind(c, w);
    return w;
}

void LoaderWindow::bind(Control& c, QWidget* w) {
    widgets_.insert(c.name(), w);
    draw(c, w);
    c.addObserver([this, &c, w] { draw(c, w); });
}

void LoaderWindow::draw(Control& c, QWidget* w) {
    if (w != this) {
        w->setEnabled(c.enabled());
        w->setVisible(c.visible());
    }
    w->setToolTip(c.toolTip());
    switch (c.kind()) {
        case Control::Kind::Form:
            setWindowTitle(c.caption());
            break;
        case Control::Kind::Button:
            static_cast<QPushButton*>(w)->setText(c.caption());
            break;
        case Control::Kind::Label:
            static_cast<QLabel*>(w)->setText(c.caption());
            break;
        case Control::Kind::Check: {
            auto* b = static_cast<QCheckBox*>(w);
            b->setText(c.caption());
            b->setChecked(c.checked());
            break;
        }
        case Control::Kind::List: {
            auto* l = static_cast<QComboBox*>(w);
            QStringList shown;
            for (int i = 0; i < l->count(); ++i) shown << l->itemText(i);
            // Entries hold TABs between name and SMS text; the list shows them as blanks.
            QStringList wanted;
            for (const QString& item : c.items()) wanted << QString(item).replace(u'\t', u' ');
            if (shown != wanted) {
                l->clear();
                l->addItems(wanted);
                if (auto* p = dynamic_cast<PortList*>(l)) p->refreshToolTips();
            }
            if (l->currentIndex() != c.index()) l->setCurrentIndex(c.index());
            break;
        }
        case Control::Kind::Text:
            if (auto* e = qobject_cast<QLineEdit*>(w)) {
                if (e->text() != c.text()) e->setText(c.text());
                e->setReadOnly(!c.editable());
            } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
                if (t->toPlainText() != c.text()) t->setPlainText(c.text());
                // The whole text selected from its start: the cursor, and the view, at
                // its end.
                // (The box keeps line ends as one character, so it may hold fewer.)
                QTextCursor cursor = t->textCursor();
                cursor.setPosition(0);
                const int shown = int(t->toPlainText().size());
                cursor.setPosition(qMin(c.selectionLength(), shown), QTextCursor::KeepAnchor);
                t->setTextCursor(cursor);
                t->ensureCursorVisible();
            }
            break;
        case Control::Kind::Picture: {
            auto* l = static_cast<QLabel*>(w);
            const QPixmap pix(c.pictureFile());
            // Without a readable picture the window simply has none.
            if (pix.isNull()) {
                l->clear();
                l->setFixedSize(0, 0);
            } else {
                l->setPixmap(pix);
                l->setFixedSize(pixels(c.widthTwips(), w), pixels(c.heightTwips(), w));
            }
            break;
        }
    }
}

void LoaderWindow::build() {
    LoaderForm& f = loader_.form();
    make(f.Form1);

    auto* port = box();
    auto* pl = new QGridLayout(port);
    pl->addWidget(make(f.cmbPort), 0, 0);
    pl->addWidget(make(f.Combo_com), 0, 1);
    pl->addWidget(make(f.txtComSet), 1, 0);
    pl->addWidget(make(f.Cmd0), 1, 1);
    pl->addWidget(make(f.Check_csd_mode), 2, 0, 1, 2);

    auto* modem = box();
    auto* ml = new QGridLayout(modem);
    ml->addWidget(make(f.Label_zat_ph), 0, 0);
    ml->addWidget(make(f.Text_zat_phone), 0, 1);
    ml->addWidget(make(f.Cmd_atd), 0, 2);
    ml->addWidget(make(f.Cmd_ath), 0, 3);
    ml->addWidget(make(f.Combo_command), 1, 0, 1, 4);
    ml->addWidget(make(f.Text_sms), 2, 0, 1, 2);
    ml->addWidget(make(f.Command_send_sms), 2, 2, 1, 2);
    ml->addWidget(make(f.Label_modem_problem_), 3, 0, 1, 4);
    ml->setColumnStretch(1, 1);

    auto* load = box();
    auto* ll = new QHBoxLayout(load);
    QWidget* openFile = make(f.Command_open_file_);
    openFile->setMinimumSize(260, 44);
    ll->addWidget(openFile, 1);
    auto* counters = new QGridLayout;
    counters->addWidget(make(f.Label5), 0, 0);
    counters->addWidget(make(f.Label_flash_error), 0, 1);
    counters->addWidget(make(f.Label6), 1, 0);
    counters->addWidget(make(f.Label_data_cable_error), 1, 1);
    counters->setColumnMinimumWidth(1, 40);
    ll->addLayout(counters);

    auto* top = new QHBoxLayout;
    top->addWidget(make(f.Image1), 0, Qt::AlignTop);
    top->addWidget(port, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(make(f.Cmd1));

    QWidget* terminal = make(f.txt_buffer);
    terminal->setMinimumHeight(90);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(modem);
    main->addWidget(load);
    main->addWidget(terminal, 1);
    main->addLayout(bottom);
}

void LoaderWindow::connectClicks() {
    LoaderForm& f = loader_.form();
    auto button = [this](Control& c) { return static_cast<QPushButton*>(widgetFor(c.name())); };
    connect(button(f.Cmd0), &QPushButton::clicked, this, [this] { loader_.clickCmd(0); });
    connect(button(f.Cmd1), &QPushButton::clicked, this, [this] { loader_.clickCmd(1); });
    connect(button(f.Cmd_atd), &QPushButton::clicked, this, [this] { loader_.clickDial(); });
    connect(button(f.Cmd_ath), &QPushButton::clicked, this, [this] { loader_.clickHangUp(); });
    connect(button(f.Command_send_sms), &QPushButton::clicked, this,
            [this] { loader_.clickSendSms(); });
    connect(button(f.Command_open_file_), &QPushButton::clicked, this,
            [this] { loader_.clickOpenFile(); });

    auto* csd = static_cast<QCheckBox*>(widgetFor(f.Check_csd_mode.name()));
    connect(csd, &QCheckBox::clicked, this, [this, &f](bool on) {
        f.Check_csd_mode.setChecked(on);
        loader_.clickCsdMode();
    });

    for (Control* list : {&f.cmbPort, &f.Combo_com, &f.Combo_command}) {
        auto* w = static_cast<QComboBox*>(widgetFor(list->name()));
        connect(w, &QComboBox::activated, this, [this, list, &f](int i) {
            list->setIndex(i);
            if (list == &f.Combo_command) loader_.clickCommand();
        });
    }
    for (Control* text : {&f.txtComSet, &f.Text_zat_phone, &f.Text_sms}) {
        auto* w = static_cast<QLineEdit*>(widgetFor(text->name()));
        connect(w, &QLineEdit::textEdited, this, [text](const QString& t) { text->setText(t); });
    }
}

void LoaderWindow::closeEvent(QCloseEvent* event) {
    // Any transfer or pause still waiting on the stack gives up; the program ends.
    loader_.endProgram();
    event->accept();
}

}  // namespace zat::loader
