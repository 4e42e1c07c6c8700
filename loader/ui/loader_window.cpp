/*
 * Builds the loader's window from the core's form: each control gets a widget through the element
 * binder, arranged into a port box with the logo, a modem box, a loading box with the error
 * counters, the terminal and the bottom button. The constructor adds spoken names, the phone
 * caption's buddy and keyboard shortcuts. Closing asks the core first and ends the program only
 * when the installer agrees.
 */
#include "loader_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "port_list.h"
#include "tab_order.h"

namespace zat::loader {
namespace {

// Twips are 1/1440 inch.
int pixels(int twips, const QWidget* w) {
    // Both axes use the horizontal DPI; at 96 DPI the 2290 by 1390 twip picture becomes 152 by 92
    // pixels, since the division truncates.
    return twips * w->logicalDpiX() / 1440;
}

// The logo: the picture file the element names, at its fixed size; without a readable
// picture the window simply has none.
class Logo : public QLabel {
  public:
    // The picture is stretched to the fixed size set below, whatever its own size.
    Logo() { setScaledContents(true); }
    void setDrawing(const QString& file) {
        const QPixmap pix(file);
        if (pix.isNull()) {
            clear();
            // A zero size keeps the missing logo from taking room in the top row.
            setFixedSize(0, 0);
        } else {
            setPixmap(pix);
            setFixedSize(pixels(text::kPictureWidthTwips, this),
                         pixels(text::kPictureHeightTwips, this));
        }
    }
};

QFrame* box() {
    auto* f = new QFrame;
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// What assistive technology calls the fields that have no caption of their own.
QString spokenName(const LoaderForm& f, const model::Element& e) {
    // Elements compared by address; any element not listed here gets an empty name.
    if (&e == &f.cmbPort) return QStringLiteral("Порт");
    if (&e == &f.Combo_com) return QStringLiteral("Управление потоком");
    if (&e == &f.txtComSet) return QStringLiteral("настройки порта");
    // Three names reuse the visible caption of a neighbouring label, with runs of whitespace
    // collapsed.
    if (&e == &f.Text_zat_phone) return f.Label_zat_ph.caption().simplified();
    if (&e == &f.Combo_command) return QStringLiteral("SMS-команда");
    if (&e == &f.Text_sms) return QStringLiteral("текст SMS");
    if (&e == &f.txt_buffer) return QStringLiteral("принятый текст");
    if (&e == &f.Label_flash_error) return f.Label5.caption().simplified();
    if (&e == &f.Label_data_cable_error) return f.Label6.caption().simplified();
    return {};
}

}  // namespace

LoaderWindow::LoaderWindow(Loader& loader, QWidget* parent) : QWidget(parent), loader_(loader) {
    LoaderForm& f = loader_.form();
    // The namer ignores its two integer arguments and names by element alone.
    binder_.setNamer([&f](const model::Element& e, int, int) { return spokenName(f, e); });
    build();
    // The phone caption becomes the phone field's buddy, so a shortcut in the caption moves focus
    // to the field.
    static_cast<QLabel*>(widgetFor(f.Label_zat_ph.fullName()))
        ->setBuddy(widgetFor(f.Text_zat_phone.fullName()));
    // F2 for Cmd(0), the platform's Open key for the file button, Ctrl+Q for Cmd(1).
    binder_.setShortcut(f.Cmd(0).fullName(), QKeySequence(Qt::Key_F2));
    binder_.setShortcut(f.Command_open_file_.fullName(), QKeySequence::Open);
    binder_.setShortcut(f.Cmd(1).fullName(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void LoaderWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The tab order is set at each show, after the base class has handled the event.
    ui::setReadingTabOrder({this});
}

void LoaderWindow::build() {
    LoaderForm& f = loader_.form();
    ui::ElementBinder& b = binder_;
    // The window itself is bound to Form1 before any control.
    b.window(f.Form1, this);

    auto* port = box();
    auto* pl = new QGridLayout(port);
    // The port list is a PortList widget rather than the binder's default list.
    pl->addWidget(b.list(f.cmbPort, new PortList(port)), 0, 0);
    pl->addWidget(b.list(f.Combo_com, port), 0, 1);
    pl->addWidget(b.text(f.txtComSet, port), 1, 0);
    pl->addWidget(b.button(f.Cmd(0), port), 1, 1);
    // The modem box spans both columns under the port controls.
    pl->addWidget(b.check(f.Check_csd_mode, port), 2, 0, 1, 2);

    auto* modem = box();
    auto* ml = new QGridLayout(modem);
    ml->addWidget(b.label(f.Label_zat_ph, modem), 0, 0);
    ml->addWidget(b.text(f.Text_zat_phone, modem), 0, 1);
    ml->addWidget(b.button(f.Cmd_atd, modem), 0, 2);
    ml->addWidget(b.button(f.Cmd_ath, modem), 0, 3);
    // The SMS command list and the problem label span all four columns.
    ml->addWidget(b.list(f.Combo_command, modem), 1, 0, 1, 4);
    ml->addWidget(b.text(f.Text_sms, modem), 2, 0, 1, 2);
    ml->addWidget(b.button(f.Command_send_sms, modem), 2, 2, 1, 2);
    ml->addWidget(b.label(f.Label_modem_problem_, modem), 3, 0, 1, 4);
    // Only the phone field's column takes extra width.
    ml->setColumnStretch(1, 1);

    auto* load = box();
    auto* ll = new QHBoxLayout(load);
    QWidget* openFile = b.button(f.Command_open_file_, load);
    openFile->setMinimumSize(260, 44);
    // Stretch 1 gives the file button all spare width beside the counters.
    ll->addWidget(openFile, 1);
    auto* counters = new QGridLayout;
    counters->addWidget(b.label(f.Label5, load), 0, 0);
    counters->addWidget(b.label(f.Label_flash_error, load), 0, 1);
    counters->addWidget(b.label(f.Label6, load), 1, 0);
    counters->addWidget(b.label(f.Label_data_cable_error, load), 1, 1);
    // Keeps at least 40 pixels for the counts.
    counters->setColumnMinimumWidth(1, 40);
    ll->addLayout(counters);

    auto* top = new QHBoxLayout;
    // Stretch 0 keeps the logo at its fixed size while the port box takes the rest.
    top->addWidget(b.picture(f.Image1, new Logo), 0, Qt::AlignTop);
    top->addWidget(port, 1);

    auto* bottom = new QHBoxLayout;
    // The stretch pushes Cmd(1) to the right edge.
    bottom->addStretch(1);
    bottom->addWidget(b.button(f.Cmd(1), this));

    QWidget* terminal = b.textBox(f.txt_buffer, this);
    // Stretch 1 below gives the terminal all spare height.
    terminal->setMinimumHeight(90);

    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(modem);
    main->addWidget(load);
    main->addWidget(terminal, 1);
    main->addLayout(bottom);
}

void LoaderWindow::closeEvent(QCloseEvent* event) {
    // Closing the window in the middle of a transfer asks first, as "ВЫХОД" does.
    if (!loader_.confirmExit()) {
        // An ignored event keeps the window open and the program running.
        event->ignore();
        return;
    }
    // Any transfer or pause still waiting on the stack gives up; the program ends.
    loader_.endProgram();
    event->accept();
}

}  // namespace zat::loader
