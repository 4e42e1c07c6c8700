#include "element_binder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <exception>

#include "accessible_names.h"
#include "colours.h"
#include "elements.h"
#include "grid_widget.h"
#include "zat_error.h"

namespace zat::ui {

namespace {
// The shortcut the window gave a button, kept to be given again after each new text.
constexpr const char* kShortcutProperty = "zatShortcut";

// A button's tool tip names its shortcut: "Открыть файл (Ctrl+O)".
QString toolTipOf(const model::Element& e, const QWidget* w) {
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b || b->shortcut().isEmpty()) return e.toolTip();
    const QString keys = b->shortcut().toString(QKeySequence::NativeText);
    QString tip = e.toolTip();
    if (tip.isEmpty())
        if (const auto* c = dynamic_cast<const model::Captioned*>(&e))
            tip = c->caption().simplified();
    return tip.isEmpty() ? keys : tip + QStringLiteral(" (") + keys + QLatin1Char(')');
}

// Enabled, visible and tool tip: what every element has.
void drawState(const model::Element& e, QWidget* w) {
    if (w->isEnabled() != e.enabled()) w->setEnabled(e.enabled());
    if (w->isHidden() == e.visible()) w->setHidden(!e.visible());
    const QString tip = toolTipOf(e, w);
    if (w->toolTip() != tip) w->setToolTip(tip);
}

// The first words of a tool tip, up to the end of its first phrase.
QString firstWords(const QString& tip) {
    QString t = tip.section(QLatin1Char('\n'), 0, 0).simplified();
    static const QRegularExpression end(QStringLiteral("[.;:(]"));
    const qsizetype at = t.indexOf(end, 1);
    if (at > 0) t = t.left(at).trimmed();
    const QStringList words = t.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.mid(0, 6).join(QLatin1Char(' '));
}

void drawBack(const model::Captioned& e, QWidget* w, const QPalette& base) {
    w->setPalette(withBackColour(base, e.backColour()));
    w->setAutoFillBackground(e.backColour() != model::kSystemButtonFace);
}

// Button and check box captions are plain texts: "&" is not a mnemonic.
QString plain(const QString& caption) {
    QString t = caption;
    return t.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Calls draw(widget) now and whenever the element tells its observers, for as long as the
// widget lives (the form may outlive the window).
template <typename W, typename Draw>
void observe(model::Element& e, W* w, Draw draw) {
    QPointer<W> guard(w);
    draw(w);
    e.observers().add([guard, draw] {
        if (guard) draw(guard.data());
    });
}
}  // namespace

ElementBinder::ElementBinder(ErrorSink onError) : onError_(std::move(onError)) {
    installAccessibleNames();
}

void ElementBinder::guarded(const std::function<void()>& action) const {
    try {
        action();
    } catch (const ZatError& e) {
        if (onError_) onError_(e.number(), e.description());
    } catch (const std::exception& e) {
        if (onError_) onError_(errnum::kInternalError, QString::fromLocal8Bit(e.what()));
    }
}

void ElementBinder::adopt(model::Element& e, QWidget* w) {
    const QString name = e.fullName();
    Q_ASSERT_X(!widgets_.contains(name), "ElementBinder", "an element bound twice");
    w->setObjectName(name);
    w->setProperty("zatBound", true);
    // The layout keeps the place of a hidden element, as a form does.
    QSizePolicy sp = w->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    w->setSizePolicy(sp);
    widgets_.insert(name, w);
    elements_.insert(name, &e);
    // Captions and tool tips change (rules, the caption file): the names follow. A label
    // may name other fields, so a change of one renames them all, once the change is over.
    observe(e, w, [this, &e](QWidget* x) { drawAccessible(e, x); });
    if (e.kind() == model::Kind::Label) {
        QPointer<QWidget> guard(w);
        e.observers().add([this, guard] {
            if (!guard || renamePending_) return;
            renamePending_ = true;
            QTimer::singleShot(0, guard.data(), [this] {
                renamePending_ = false;
                for (auto it = widgets_.cbegin(); it != widgets_.cend(); ++it)
                    if (const model::Element* el = elements_.value(it.key()))
                        drawAccessible(*el, it.value());
            });
        });
    }
}

QString ElementBinder::spokenName(const model::Element& e) const {
    QString name = namer_ ? namer_(e, -1, -1) : QString();
    if (name.isEmpty())
        if (const auto* c = dynamic_cast<const model::Captioned*>(&e))
            name = c->caption().simplified();
    if (name.isEmpty()) name = firstWords(e.toolTip());
    return name.isEmpty() ? e.fullName() : name;
}

void ElementBinder::drawAccessible(const model::Element& e, QWidget* w) const {
    const QString name = spokenName(e);
    if (w->accessibleName() != name) w->setAccessibleName(name);
    const QString tip = e.toolTip().simplified();
    const QString description =
        (tip.isEmpty() ? QString() : tip + QLatin1Char(' ')) + u'[' + e.fullName() + u']';
    if (w->accessibleDescription() != description) w->setAccessibleDescription(description);
}

void ElementBinder::setShortcut(const QString& name, const QKeySequence& keys) {
    auto* b = qobject_cast<QAbstractButton*>(widget(name));
    Q_ASSERT_X(b, "ElementBinder::setShortcut", "no button of that name");
    if (!b) return;
    b->setProperty(kShortcutProperty, keys);
    b->setShortcut(keys);
    drawState(*elements_.value(name), b);
}

QLineEdit* ElementBinder::text(model::TextField& e, QWidget* parent) {
    auto* w = new QLineEdit(parent);
    adopt(e, w);
    observe(e, w, [&e](QLineEdit* edit) {
        drawState(e, edit);
        if (edit->isReadOnly() == e.editable()) edit->setReadOnly(!e.editable());
        if (edit->text() != e.text()) {
            edit->setText(e.text());
            edit->setCursorPosition(0);
        }
    });
    QObject::connect(w, &QLineEdit::textEdited, w, [this, &e, w](const QString& typed) {
        const int pos = w->cursorPosition();
        guarded([&] { e.setText(typed); });
        const QString shown = e.text();
        if (w->text() != shown) w->setText(shown);
        // Where a rule cut the text, the cursor stays where the installer was typing or at
        // the new end; where it brought back an earlier text, it moves back by what the
        // rule took away.
        const int back = int(typed.size() - shown.size());
        const int at = typed.startsWith(shown) ? pos : pos - std::max(back, 0);
        w->setCursorPosition(std::clamp(at, 0, int(shown.size())));
        // Where the installer emptied the box and the rule put its fallback in, the
        // fallback is selected, so what is typed next replaces it ("25", not "250").
        if (typed.isEmpty() && !shown.isEmpty()) w->setSelection(shown.size(), -int(shown.size()));
    });
    return w;
}

QPlainTextEdit* ElementBinder::textBox(model::TextField& e, QWidget* parent) {
    auto* w = new QPlainTextEdit(parent);
    w->setReadOnly(true);
    adopt(e, w);
    observe(e, w, [&e](QPlainTextEdit* box) {
        drawState(e, box);
        if (box->toPlainText() != e.text()) {
            box->setPlainText(e.text());
            box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        }
        if (e.selectionLength() > 0) {
            // The box keeps line ends as one character, so it may hold fewer.
            QTextCursor cursor = box->textCursor();
            cursor.setPosition(0);
            const int shown = int(box->toPlainText().size());
            cursor.setPosition(std::min(e.selectionLength(), shown), QTextCursor::KeepAnchor);
            box->setTextCursor(cursor);
            box->ensureCursorVisible();
        }
    });
    return w;
}

QCheckBox* ElementBinder::check(model::CheckBox& e, QWidget* parent) {
    auto* w = new QCheckBox(parent);
    adopt(e, w);
    const QPalette base = w->palette();
    observe(e, w, [&e, base](QCheckBox* box) {
        drawState(e, box);
        if (box->text() != plain(e.caption())) box->setText(plain(e.caption()));
        drawBack(e, box, base);
        const Qt::CheckState state = e.value() == 1   ? Qt::Checked
                                     : e.value() == 2 ? Qt::PartiallyChecked
                                                      : Qt::Unchecked;
        const QSignalBlocker block(box);
        box->setTristate(e.value() == 2);
        box->setCheckState(state);
    });
    // Every change of the check state that the model did not draw (a click, the space key,
    // an assistive tool's toggle) is the installer's: it runs the element's change once.
    // A set box turns off, any other (clear or greyed) on.
    QObject::connect(w, &QCheckBox::stateChanged, w, [this, &e, w](int state) {
        const int wanted = state == Qt::Unchecked ? 0 : 1;
        guarded([&] { e.setValue(wanted); });
        const QSignalBlocker block(w);
        w->setTristate(e.value() == 2);
        w->setCheckState(e.value() == 1 ? Qt::Checked : Qt::Unchecked);
    });
    return w;
}

QComboBox* ElementBinder::list(model::ListChoice& e, QWidget* parent) {
    return list(e, new QComboBox(parent));
}

QComboBox* ElementBinder::list(model::ListChoice& e, QComboBox* w) {
    // The box takes the width of its items when first sized; only a list that changes later
    // makes it follow its items from then on (setting that at once would build every box's
    // popup list before it is ever opened).
    w->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    adopt(e, w);
    observe(e, w, [&e](QComboBox* box) {
        drawState(e, box);
        const QSignalBlocker block(box);
        QStringList shown;
        for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
        // An item's TABs (between a name and its text) show as blanks.
        QStringList wanted;
        for (const QString& item : e.items()) wanted << QString(item).replace(u'\t', u' ');
        if (shown != wanted) {
            if (!shown.isEmpty()) box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            box->clear();
            box->addItems(wanted);
        }
        if (box->currentIndex() != e.listIndex()) box->setCurrentIndex(e.listIndex());
    });
    QObject::connect(w, &QComboBox::activated, w, [this, &e, w](int index) {
        guarded([&] { e.setListIndex(index); });
        const QSignalBlocker block(w);
        if (w->currentIndex() != e.listIndex()) w->setCurrentIndex(e.listIndex());
    });
    return w;
}

GridWidget* ElementBinder::grid(model::Grid& e, QWidget* parent) {
    auto* w = new GridWidget(parent);
    // Grids that take clicks take the keyboard too; caption grids are passed over.
    w->setFocusPolicy(e.hasClickRule() ? Qt::StrongFocus : Qt::NoFocus);
    if (namer_)
        w->setCellNamer([namer = namer_, &e](int row, int col) { return namer(e, row, col); });
    adopt(e, w);
    observe(e, w, [&e](GridWidget* g) {
        drawState(e, g);
        g->draw(e);
    });
    QObject::connect(w, &GridWidget::dataCellClicked, w,
                     [this, &e](int row, int col) { guarded([&] { e.click(row, col); }); });
    return w;
}

QLabel* ElementBinder::label(model::Label& e, QWidget* parent) {
    return label(e, new QLabel(parent));
}

QLabel* ElementBinder::label(model::Label& e, QLabel* w) {
    w->setTextFormat(Qt::PlainText);
    adopt(e, w);
    const QPalette base = w->palette();
    observe(e, w, [&e, base](QLabel* l) {
        drawState(e, l);
        if (l->text() != e.caption()) l->setText(e.caption());
        drawBack(e, l, base);
    });
    return w;
}

QPushButton* ElementBinder::button(model::Button& e, QWidget* parent) {
    auto* w = new QPushButton(parent);
    w->setAutoDefault(false);
    adopt(e, w);
    const QPalette base = w->palette();
    observe(e, w, [&e, base](QPushButton* b) {
        if (b->text() != plain(e.caption())) {
            // A new text takes the button's shortcut with it (the text's own mnemonic, or
            // none): the window's shortcut survives every relabelling.
            b->setText(plain(e.caption()));
            const QVariant keys = b->property(kShortcutProperty);
            if (keys.isValid()) b->setShortcut(keys.value<QKeySequence>());
        }
        drawState(e, b);
        drawBack(e, b, base);
    });
    QObject::connect(w, &QPushButton::clicked, w, [this, &e] { guarded([&] { e.click(); }); });
    return w;
}

void ElementBinder::bindPicture(model::Picture& e, QWidget* w,
                                std::function<void(QWidget*, const QString&)> setDrawing) {
    adopt(e, w);
    observe(e, w, [&e, setDrawing](QWidget* d) {
        drawState(e, d);
        setDrawing(d, e.drawing());
    });
}

void ElementBinder::window(model::Window& e, QWidget* w) {
    const QString name = e.fullName();
    Q_ASSERT_X(!widgets_.contains(name), "ElementBinder", "an element bound twice");
    w->setObjectName(name);
    widgets_.insert(name, w);
    observe(e, w, [&e](QWidget* window) {
        if (window->windowTitle() != e.caption()) window->setWindowTitle(e.caption());
        if (window->toolTip() != e.toolTip()) window->setToolTip(e.toolTip());
    });
}

void ElementBinder::tabs(model::TabControl& e, QTabWidget* w) {
    adopt(e, w);
    observe(e, w, [&e](QTabWidget* t) {
        drawState(e, t);
        for (int i = 0; i < std::min(t->count(), e.tabs()); ++i)
            if (t->tabText(i) != e.tabCaption(i)) t->setTabText(i, e.tabCaption(i));
        if (t->currentIndex() != e.currentTab()) {
            const QSignalBlocker block(t);
            t->setCurrentIndex(e.currentTab());
        }
    });
    QObject::connect(w, &QTabWidget::currentChanged, w,
                     [this, &e](int tab) { guarded([&] { e.setCurrentTab(tab); }); });
}

}  // namespace zat::ui
