#include "main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "configurator_app.h"
#include "dialogs.h"
#include "drawing_widget.h"
#include "edit_tools.h"
#include "element_labels.h"
#include "grid_widget.h"
#include "help_window.h"
#include "page_kit.h"
#include "port_list.h"
#include "tab_order.h"
#include "twips.h"
#include "view_actions.h"
#include "window_history.h"

namespace zat::ui {

namespace {
// Image1 is 2290 x 1390 twips.
constexpr int kLogoWidthTwips = 2290;
constexpr int kLogoHeightTwips = 1390;
constexpr int kStripWidthPx = 280;
// Room left for the window manager's frame: side borders and the title bar.
constexpr QSize kFrameAllowance(8, 40);
constexpr int kLargestPage = 1;

// The inputs page, the largest, as built in the usual 9-point face, whose caption "Режим
// работы выхода" is 143 pixels wide and whose lines are 14 pixels high.
constexpr QSize kLargestPagePx(1087, 610);
constexpr int kCaptionPx = 143;
constexpr int kLinePx = 14;

// The room the largest page takes, known without building it: the window opens at its size.
// Measured on the page as built in faces of 6 to 16 points, its width changes by 5.9 to 6.8
// pixels for each pixel the caption gains or loses, and its height by 3.3 to 14 pixels for
// each pixel of line height (by 14 only from 14 to 15, then by 8 to 10.5). The room takes the
// larger figure on the way up and the smaller on the way down, so the page always fits.
QSize largestPageRoom(const QFont& font) {
    const QFontMetrics fm(font);
    const int wider = fm.horizontalAdvance(QStringLiteral("Режим работы выхода")) - kCaptionPx;
    const int taller = fm.height() - kLinePx;
    const double width = kLargestPagePx.width() + (wider > 0 ? 6.85 : 5.85) * wider;
    const double height =
        kLargestPagePx.height() + (taller > 0 ? 4 + 10.5 * taller : 3.25 * taller);
    return {int(std::ceil(width)), int(std::ceil(height))};
}

// A page's place in the tab widget, asking for the room its page will take once built.
class PagePlace : public QWidget {
  public:
    explicit PagePlace(QSize room = {}) : room_(room) {
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
    }
    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(room_); }
    // The pages' word-wrapped captions make the tab widget ask each page for its height.
    int heightForWidth(int width) const override {
        return std::max(
            {QWidget::heightForWidth(width), room_.height(), minimumSizeHint().height()});
    }

  private:
    QSize room_;
};

// A page's area: the page scrolls inside it when the window is smaller than the page, so the
// strip beside the pages stays whole. It asks for the room of its whole page.
class PageScroll : public QScrollArea {
  public:
    explicit PageScroll(PagePlace* place) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // Tab goes to the page's fields, not to the area around them.
        setFocusPolicy(Qt::NoFocus);
        setWidget(place);
    }
    QSize sizeHint() const override {
        return widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    }
    // Gives the page its size now rather than at the next pass of the event loop (setting
    // the policy again sizes the page at once), so its fields have their places for Tab.
    void fit() {
        if (QLayout* l = widget()->layout()) l->activate();
        setWidgetResizable(true);
    }
};

QWidget* pagePlace(QTabWidget* tabs, int page) {
    return static_cast<QScrollArea*>(tabs->widget(page))->widget();
}

using PageBuilder = QWidget* (*)(PageKit&);
constexpr std::array<PageBuilder, MainWindow::kPages> kPageBuilders = {
    buildModesPage,  buildInputsPage, buildOwnerCallPage, buildArmingPage,
    buildWiringPage, buildGprsPage,   buildCsdPage};

// A caption label beside its field is the field's buddy.
void setBuddies(const model::Form& f, const ElementBinder& binder) {
    for (const model::Element* e : f.reg.all()) {
        const QString beside = model::labelBeside(e->fullName());
        if (beside.isEmpty()) continue;
        if (auto* label = qobject_cast<QLabel*>(binder.widget(beside)))
            if (!label->buddy()) label->setBuddy(binder.widget(e->fullName()));
    }
}
}  // namespace

MainWindow::MainWindow(app::ConfiguratorApp& app, const QPixmap& logo, QWidget* parent)
    : QWidget(parent), app_(app), binder_([this](int n, const QString& d) { reportError(n, d); }) {
    model::Form& f = app_.form();
    setWindowTitle(f.Caption);
    // Assistive technology names each field by the words the installer sees beside it.
    binder_.setNamer([&f](const model::Element& e, int row, int col) {
        const QString setting =
            row < 0 ? e.fullName()
                    : QStringLiteral("%1(%2,%3)").arg(e.fullName()).arg(row).arg(col);
        const QString label = model::settingPlace(f, setting).label;
        return label == setting ? QString() : label;
    });

    // Every page has its place from the start; its widgets come when it is first shown.
    // The place of the largest page keeps its room from the start, so the window opens at
    // the size every page fits.
    tabs_ = new QTabWidget(this);
    for (int page = 0; page < kPages; ++page)
        tabs_->addTab(
            new PageScroll(new PagePlace(page == kLargestPage ? largestPageRoom(font()) : QSize())),
            QString());
    binder_.tabs(f.SSTab1, tabs_);
    buildPage(tabs_->currentIndex());
    // The model turns pages too (a rule, a setting shown); the binder then turns the tab
    // widget without its signal.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int page) { buildPage(page); });
    f.SSTab1.observers().add([self = QPointer<MainWindow>(this)] {
        if (self) self->buildPage(self->tabs_->currentIndex());
    });

    // ---- Editing aids: marks of changes, undo, find (edit_tools.h) ----
    editTools_ = new EditTools(app_, binder_, tabs_, this,
                               [this](const QString& setting) { showSetting(setting); });

    // The pages scroll inside their area when the screen is smaller than the window wants;
    // the strip beside them stays whole.
    auto* h = new QHBoxLayout(this);
    // Narrow margins: with its frame the window must fit a screen 1280 pixels wide.
    h->setContentsMargins(2, 2, 2, 2);
    auto* pages = new QVBoxLayout;
    pages->addWidget(editTools_->row());
    pages->addWidget(tabs_, 1);
    h->addLayout(pages, 1);
    strip_ = buildStrip();
    h->addWidget(strip_);
    connect(tabs_, &QTabWidget::currentChanged, this, [this] { orderTabs(); });

    setBuddies(f, binder_);
    setShortcuts();

    if (auto* image = qobject_cast<DrawingWidget*>(binder_.widget(QStringLiteral("Image1"))))
        image->setLogo(logo);

    app::ConfiguratorApp::Hooks hooks = app_.hooks();
    hooks.helpShown = [this] { helpWindow().sync(); };
    app_.setHooks(std::move(hooks));
    if (f.Form_help.visible) helpWindow().sync();
    f.setFocusRequest([this](const QString& setting) { showSetting(setting); });

    // The form outlives the window: its observer must find out that the window is gone.
    f.Label_ok.observers().add([self = QPointer<MainWindow>(this)] {
        if (self) self->showProgress();
    });
    app_.safeWrites().setOnChanged([this] {
        showState();
        showProgress();
    });
    showState();

    // A window that fits, title bar and borders included, the screen it opens on; on a
    // screen smaller than 1366 x 768 the pages scroll. The frame is not known before the
    // window is shown: kFrameAllowance covers the usual window managers.
    // Sizes are known once the style has polished every widget and the layout has run.
    ensurePolished();
    for (QWidget* w : findChildren<QWidget*>()) w->ensurePolished();
    h->activate();
    const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() - kFrameAllowance;
        const int width = std::min(wanted.width(), room.width());
        // Word-wrapped captions grow taller in a narrower window.
        const int height = hasHeightForWidth() ? std::max(wanted.height(), heightForWidth(width))
                                               : wanted.height();
        resize(width, std::min(height, room.height()));
    } else {
        resize(wanted);
    }
}

void MainWindow::buildPage(int page) {
    if (page < 0 || page >= kPages || built_.at(std::size_t(page))) return;
    built_.at(std::size_t(page)) = true;
    model::Form& f = app_.form();
    PageKit kit{f, binder_};
    QWidget* place = pagePlace(tabs_, page);
    QWidget* built = kPageBuilders.at(std::size_t(page))(kit);
    place->layout()->addWidget(built);
    // On the page in view the widgets take their places now, for the order of Tab.
    if (place->isVisible()) {
        built->show();
        place->layout()->activate();
    }
    setBuddies(f, binder_);
    if (editTools_) editTools_->pageBuilt();
    if (page == tabs_->currentIndex()) orderTabs();
}

void MainWindow::buildAllPages() {
    for (int page = 0; page < kPages; ++page) buildPage(page);
}

QWidget* MainWindow::widget(const QString& elementName) {
    if (QWidget* w = binder_.widget(elementName)) return w;
    const int page = model::settingPlace(app_.form(), elementName).page;
    buildPage(page);
    if (QWidget* w = binder_.widget(elementName)) return w;
    // Captions and drawings have no setting's place: look on every page.
    buildAllPages();
    return binder_.widget(elementName);
}

HelpWindow& MainWindow::helpWindow() {
    if (!help_)
        help_ = new HelpWindow(
            app_.form().Form_help, [this](int n, const QString& d) { reportError(n, d); }, this);
    return *help_;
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
    app_.form().setFocusRequest(nullptr);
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
    // Room for its three lines (device, file, last backup): a wrapped label asks for one.
    state_->setMinimumHeight(state_->fontMetrics().lineSpacing() * 3 + 2);
    v->addWidget(state_);
    views_ = new ViewActions(app_, this);
    // What the views put into the window (a backup opened, a value taken) is one undo step.
    views_->setWindowChange([this](const QString& what, const std::function<void()>& apply) {
        editTools_->history().record(what, apply);
    });
    v->addWidget(views_->buttonRow(strip));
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

void MainWindow::setShortcuts() {
    const model::Form& f = app_.form();
    binder_.setShortcut(f.Cmd[0].fullName(), QKeySequence(Qt::Key_F2));
    binder_.setShortcut(f.Command_receiv.fullName(), QKeySequence(Qt::Key_F5));
    binder_.setShortcut(f.Command_send.fullName(), QKeySequence(Qt::Key_F6));
    binder_.setShortcut(f.Command_load_php.fullName(), QKeySequence::Open);
    binder_.setShortcut(f.Command_save_gprs.fullName(), QKeySequence::Save);
    binder_.setShortcut(f.Cmd[1].fullName(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

void MainWindow::orderTabs() {
    if (!isVisible()) return;
    static_cast<PageScroll*>(tabs_->currentWidget())->fit();
    setReadingTabOrder({editTools_->row(), tabs_->currentWidget(), strip_});
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    orderTabs();
}

void MainWindow::showSetting(const QString& setting) {
    // A grid's cell "MSFlexGrid_z_o(1,0)": the grid, with the cell current.
    static const QRegularExpression cell(QStringLiteral("^(\\w+)\\((\\d+),(\\d+)\\)$"));
    const QRegularExpressionMatch m = cell.match(setting);
    const bool isCell = m.hasMatch() && !app_.form().reg.find(setting);
    QWidget* w = widget(isCell ? m.captured(1) : setting);
    if (!w) return;
    if (auto* grid = qobject_cast<GridWidget*>(w); grid && isCell)
        grid->setCurrentCell(m.captured(2).toInt(), m.captured(3).toInt());
    for (int page = 0; page < tabs_->count(); ++page) {
        if (tabs_->widget(page)->isAncestorOf(w)) {
            app_.form().SSTab1.setCurrentTab(page);
            static_cast<QScrollArea*>(tabs_->widget(page))->ensureWidgetVisible(w);
            break;
        }
    }
    w->setFocus(Qt::OtherFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(w)) field->selectAll();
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
    if (!isVisible() && help_) help_->hide();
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
