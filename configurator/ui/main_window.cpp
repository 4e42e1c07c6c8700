#include "main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include "configurator_app.h"
#include "dialogs.h"
#include "drawing_widget.h"
#include "help_window.h"
#include "page_kit.h"
#include "port_list.h"
#include "twips.h"

namespace zat::ui {

namespace {
// Image1 is 2290 x 1390 twips.
constexpr int kLogoWidthTwips = 2290;
constexpr int kLogoHeightTwips = 1390;
constexpr int kStripWidthPx = 280;
}  // namespace

MainWindow::MainWindow(app::ConfiguratorApp& app, const QPixmap& logo, QWidget* parent)
    : QWidget(parent), app_(app), binder_([this](int n, const QString& d) { reportError(n, d); }) {
    model::Form& f = app_.form();
    setWindowTitle(f.Caption);

    tabs_ = new QTabWidget(this);
    PageKit kit{f, binder_};
    tabs_->addTab(buildModesPage(kit), QString());
    tabs_->addTab(buildInputsPage(kit), QString());
    tabs_->addTab(buildOwnerCallPage(kit), QString());
    tabs_->addTab(buildArmingPage(kit), QString());
    tabs_->addTab(buildWiringPage(kit), QString());
    tabs_->addTab(buildGprsPage(kit), QString());
    tabs_->addTab(buildCsdPage(kit), QString());
    binder_.tabs(f.SSTab1, tabs_);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 6, 6, 6);
    h->addWidget(tabs_, 1);
    h->addWidget(buildStrip());

    if (auto* image = qobject_cast<DrawingWidget*>(binder_.widget(QStringLiteral("Image1"))))
        image->setLogo(logo);

    help_ = new HelpWindow(
        f.Form_help, [this](int n, const QString& d) { reportError(n, d); }, this);
    app::ConfiguratorApp::Hooks hooks = app_.hooks();
    hooks.helpShown = [this] { help_->sync(); };
    app_.setHooks(std::move(hooks));
    help_->sync();

    // The form outlives the window: its observer must find out that the window is gone.
    f.Label_ok.observers().add([self = QPointer<MainWindow>(this)] {
        if (self) self->showProgress();
    });
    app_.safeWrites().setOnChanged([this] {
        showState();
        showProgress();
    });
    showState();

    // A window that fits the screen it opens on (1366 x 768 and up).
    const QSize wanted = sizeHint();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        resize(std::min(wanted.width(), room.width()), std::min(wanted.height(), room.height()));
    } else {
        resize(wanted);
    }
}

void MainWindow::showProgress() {
    // The percentage Label_ok shows while a write or a read runs.
    static const QRegularExpression percent(QStringLiteral("^(\\d*)%$"));
    const QRegularExpressionMatch m = percent.match(app_.form().Label_ok.caption());
    const app::SafeWrites::Activity activity = app_.safeWrites().activity();
    if (!m.hasMatch() || activity == app::SafeWrites::Activity::None) {
        progress_->hide();
        return;
    }
    progress_->setValue(m.captured(1).toInt());
    switch (activity) {
        case app::SafeWrites::Activity::Writing:
            progress_->setFormat(QStringLiteral("запись %p%"));
            break;
        case app::SafeWrites::Activity::ReadingBack:
            progress_->setFormat(QStringLiteral("проверка %p%"));
            break;
        default:
            progress_->setFormat(QStringLiteral("чтение %p%"));
            break;
    }
    progress_->show();
}

void MainWindow::showState() {
    state_->setText(app_.safeWrites().stateText());
    const bool unsaved = app_.safeWrites().matchDevice() == app::SafeWrites::Match::Different ||
                         app_.safeWrites().matchFile() == app::SafeWrites::Match::Different;
    // The title's mark: changes that are neither in the device nor in a file.
    setWindowTitle(app_.form().Caption + (unsaved ? QStringLiteral(" *") : QString()));
}

MainWindow::~MainWindow() {
    app::ConfiguratorApp::Hooks hooks = app_.hooks();
    hooks.helpShown = nullptr;
    app_.setHooks(std::move(hooks));
    app_.safeWrites().setOnChanged({});
}

QWidget* MainWindow::buildStrip() {
    model::Form& f = app_.form();
    auto* strip = new QWidget(this);
    auto* v = new QVBoxLayout(strip);
    v->setContentsMargins(0, 0, 0, 0);

    DrawingWidget* logo = binder_.picture(f.Image1, new DrawingWidget(strip));
    logo->setFixedSize(twipsToPixels(kLogoWidthTwips, this), twipsToPixels(kLogoHeightTwips, this));
    v->addWidget(logo, 0, Qt::AlignHCenter);

    auto* version = new QHBoxLayout;
    version->addWidget(PageKit::caption(QStringLiteral("версия ПО: "), strip));
    version->addWidget(binder_.label(f.Label_version, strip), 1);
    v->addLayout(version);

    auto* port = new QGridLayout;
    port->addWidget(PageKit::caption(QStringLiteral("Порт"), strip), 0, 0);
    port->addWidget(PageKit::caption(QStringLiteral("Управление потоком"), strip), 0, 1);
    auto* ports = new PortList(strip);
    binder_.list(f.cmbPort, ports);
    ports->refreshToolTips();
    port->addWidget(ports, 1, 0);
    port->addWidget(binder_.list(f.Combo_com, strip), 1, 1);
    port->addWidget(binder_.text(f.txtComSet, strip), 2, 0);
    port->addWidget(binder_.check(f.Check_csd_mode, strip), 3, 0, 1, 2);
    v->addLayout(port);
    v->addWidget(binder_.button(f.Cmd[0], strip));

    QLabel* link = binder_.label(f.Label_link, strip);
    link->setAlignment(Qt::AlignCenter);
    link->setFrameShape(QFrame::Panel);
    link->setFrameShadow(QFrame::Sunken);
    link->setMinimumHeight(26);
    v->addWidget(link);

    v->addWidget(binder_.button(f.Command_receiv, strip));
    auto* send = new QHBoxLayout;
    send->addWidget(binder_.button(f.Command_send, strip), 1);
    verify_ = new QCheckBox(QStringLiteral("проверить"), strip);
    verify_->setToolTip(
        QStringLiteral("После записи считать настройки из устройства и сравнить их с записанными"));
    verify_->setChecked(app_.safeWrites().verifyWrites());
    connect(verify_, &QCheckBox::toggled, this,
            [this](bool on) { app_.safeWrites().setVerifyWrites(on); });
    send->addWidget(verify_);
    v->addLayout(send);
    QPushButton* clock = binder_.button(f.Command_set_time, strip);
    v->addWidget(clock);
    for (model::Label* display : {&f.Label_ok, &f.Label_clock}) {
        QLabel* l = binder_.label(*display, strip);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        if (display != &f.Label_ok) {
            v->addWidget(l);
            continue;
        }
        auto* ok = new QHBoxLayout;
        ok->addWidget(l, 1);
        progress_ = new QProgressBar(strip);
        progress_->setRange(0, 100);
        progress_->setTextVisible(true);
        progress_->hide();
        ok->addWidget(progress_, 2);
        v->addLayout(ok);
    }
    state_ = new QLabel(strip);
    state_->setWordWrap(true);
    v->addWidget(state_);
    v->addStretch();
    v->addWidget(binder_.button(f.Command_flat, strip));
    v->addWidget(binder_.button(f.Command_load_php, strip));
    v->addWidget(binder_.button(f.Command_save_gprs, strip));
    QLineEdit* file = binder_.text(f.Text_file_name, strip);
    file->setReadOnly(true);
    v->addWidget(file);
    v->addSpacing(8);
    v->addWidget(binder_.button(f.Cmd[1], strip));

    // As wide as its widest button, the clock button of CSD mode included.
    int widest = kStripWidthPx;
    for (const QPushButton* b : strip->findChildren<QPushButton*>())
        widest = std::max(widest, b->sizeHint().width());
    strip->setFixedWidth(widest);
    return strip;
}

void MainWindow::reportError(int number, const QString& description) {
    app_.dialogs().message(description, QStringLiteral("Error#") + QString::number(number),
                           Dialogs::Icon::Critical);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The title bar's close button is "ВЫХОД": the same two questions, and the window stays
    // when the installer chose to save and nothing was saved. When the program ends, the
    // exit has already hidden the window.
    event->ignore();
    app_.link().Cmd_Click(1);
    if (!isVisible()) help_->hide();
}

bool MainWindow::savePagePictures(const QString& dir) {
    bool ok = QDir().mkpath(dir);
    const int current = tabs_->currentIndex();
    for (int i = 0; i < tabs_->count() && ok; ++i) {
        tabs_->setCurrentIndex(i);
        ok = grab().save(QDir(dir).filePath(QStringLiteral("page%1.png").arg(i)));
    }
    tabs_->setCurrentIndex(current);
    return ok;
}

}  // namespace zat::ui
