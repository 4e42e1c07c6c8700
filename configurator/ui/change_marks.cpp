/*
 * Draws and clears change marks on fields and grid cells from the differences the window reference
 * holds, and offers ways to take values back. apply() does the work: it runs at construction, on
 * every change the reference reports, and again when a page is built. It marks or unmarks each
 * field through markWidget, rewrites every grid's cell notes, then redraws the tab captions with
 * their counts. markWidget keeps each field's note in a property, so the next call can strip the
 * old words before adding new ones. Context menus reach eventFilter from widgets registered by
 * watchContextMenu; the shortcut goes through takeBackFocused and settingOf.
 */
#include "change_marks.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>
#include <QTabWidget>

#include "element_binder.h"
#include "element_labels.h"
#include "form.h"
#include "grid_widget.h"
#include "window_reference.h"

namespace zat::ui {

namespace {

// The note last added to a widget is kept here, so the next markWidget can strip exactly those
// words from the tool tip and description.
constexpr const char* kNoteProperty = "zatChangeNote";
// Whether a grid had cell notes after the last apply, so a grid that no longer differs is cleared
// once and then skipped.
constexpr const char* kCellNotesProperty = "zatChangedCells";

// Lies over a changed field: a light amber tint and a dark corner. It takes no clicks.
class ChangeMarker : public QWidget {
  public:
    // The marker is a child of the field and covers its whole rectangle; the event filter below
    // keeps that size when the field is resized.
    explicit ChangeMarker(QWidget* field) : QWidget(field) {
        setObjectName(QStringLiteral("zatChangeMarker"));
        // Clicks pass through to the field underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(field->rect());
        field->installEventFilter(this);
        show();
    }

  protected:
    // Always returns false, so the field still gets every event, its own resize included.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 200, 60, 90));
        // The corner's side is a third of the height, kept within 6 to 10 pixels: a height of 24
        // gives 8, 12 gives 6 and 45 gives 10.
        const int s = std::clamp(height() / 3, 6, 10);
        QPainterPath corner;
        corner.moveTo(0, 0);
        corner.lineTo(s, 0);
        corner.lineTo(0, s);
        corner.closeSubpath();
        p.fillPath(corner, QColor(110, 50, 0));
    }
};

// Only direct children are searched, so a marker on a nested child widget is not taken for this
// widget's own.
ChangeMarker* markerOf(QWidget* w) {
    return w->findChild<ChangeMarker*>(QStringLiteral("zatChangeMarker"),
                                       Qt::FindDirectChildrenOnly);
}

// Text without the note a mark added before (at its end for a tool tip, at its start for an
// assistive description); the binder may have drawn the element's own text meanwhile.
QString withoutTip(const QString& text, const QString& note) {
    // With no earlier note, there is nothing to strip.
    if (note.isEmpty()) return text;
    // A tip that held only the note becomes empty.
    if (text == note) return {};
    const QString suffix = u'\n' + note;
    // For example, the text "Speed\nN" with the note "N" gives "Speed"; text the binder has
    // redrawn without the suffix is left as it is.
    return text.endsWith(suffix) ? text.left(text.size() - suffix.size()) : text;
}
QString withoutDescription(const QString& text, const QString& note) {
    if (note.isEmpty()) return text;
    // The description carries the note as a leading "note. " prefix, the reverse of the tool tip's
    // layout.
    const QString prefix = note + QStringLiteral(". ");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

}  // namespace

ChangeMarks::ChangeMarks(model::Form& form, app::WindowReference& reference,
                         const ElementBinder& binder, QTabWidget* tabs, QWidget* window)
    : QObject(window),
      form_(form),
      reference_(reference),
      binder_(binder),
      tabs_(tabs),
      window_(window) {
    // The takeBack_ action works on whichever field has the cursor; the shortcut is live anywhere
    // in the window.
    takeBack_ = new QAction(QStringLiteral("Вернуть прежнее значение поля"), window);
    takeBack_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backspace));
    takeBack_->setShortcutContext(Qt::WindowShortcut);
    takeBack_->setToolTip(QStringLiteral(
        "Вернуть в поле с курсором значение, с которым сравнивается окно (считанное из "
        "устройства или из файла)"));
    // takeBack_ and takeAllBack_ belong to the window, so the shortcuts work while any widget in
    // the window has focus.
    connect(takeBack_, &QAction::triggered, this, [this] { takeBackFocused(); });
    window->addAction(takeBack_);

    takeAllBack_ = new QAction(QStringLiteral("Вернуть все изменённые значения"), window);
    // The same key as the single take-back, with Alt added.
    takeAllBack_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Backspace));
    takeAllBack_->setShortcutContext(Qt::WindowShortcut);
    takeAllBack_->setToolTip(QStringLiteral(
        "Вернуть во все отмеченные поля значения, с которыми сравнивается окно (считанные "
        "из устройства или из файла)"));
    connect(takeAllBack_, &QAction::triggered, this, [this] { reference_.takeAllBack(); });
    window->addAction(takeAllBack_);

    // The reference calls back on every change; the destructor clears this, so the reference never
    // calls a deleted object.
    reference_.setOnChanged([this] { apply(); });
    // The binder draws the tab captions again when the page turns: the counts go back on
    // right after it. The form outlives the window.
    form_.SSTab1.observers().add([self = QPointer<ChangeMarks>(this)] {
        if (self) self->drawTabs();
    });
    // The first pass marks the widgets that exist now.
    apply();
}

ChangeMarks::~ChangeMarks() {
    reference_.setOnChanged({});
}

void ChangeMarks::markWidget(QWidget* w, const QString& note) {
    // The old note is read before it is overwritten, so it can be cut from text that may have been
    // redrawn since.
    const QString old = w->property(kNoteProperty).toString();
    const QString tip = withoutTip(w->toolTip(), old);
    const QString description = withoutDescription(w->accessibleDescription(), old);
    w->setProperty(kNoteProperty, note);
    // For example, the tip "Baud rate" with the note "N" becomes "Baud rate\nN"; an empty note
    // leaves only the stripped text.
    const QString newTip = note.isEmpty() ? tip : (tip.isEmpty() ? note : tip + u'\n' + note);
    const QString newDescription =
        note.isEmpty() ? description : note + QStringLiteral(". ") + description;
    // Each text is set only when it changes.
    if (w->toolTip() != newTip) w->setToolTip(newTip);
    if (w->accessibleDescription() != newDescription) w->setAccessibleDescription(newDescription);
    ChangeMarker* marker = markerOf(w);
    // An empty note removes the marker and the entry; deleting a null marker does nothing.
    if (note.isEmpty()) {
        delete marker;
        marked_.remove(w);
    } else {
        // The marker is created only once per field, so repeated passes do not stack tints.
        if (!marker) new ChangeMarker(w);
        marked_.insert(w, note);
        watchContextMenu(w);
    }
}

void ChangeMarks::apply() {
    const std::map<QString, QString>& differences = reference_.differences();
    QHash<QWidget*, QString> wanted;
    QHash<GridWidget*, bool> grids;
    // A setting bound to its own widget is marked there; any other name is read as a grid cell.
    for (const auto& [name, value] : differences) {
        if (QWidget* w = binder_.widget(name)) {
            wanted.insert(w, reference_.note(name));
            continue;
        }
        const qsizetype open = name.indexOf(u'(');
        // Names with no '(' (-1) or one at the start (0) are skipped; for "Grid1(2,3)", open is 5
        // and the grid is "Grid1".
        if (open <= 0) continue;
        if (auto* g = qobject_cast<GridWidget*>(binder_.widget(name.left(open)))) grids[g] = true;
    }
    // Fields: the marks wanted now, and none where a mark is no longer wanted. A field the
    // binder drew again meanwhile lost its words: they are put back.
    for (auto it = marked_.cbegin(); it != marked_.cend(); ++it)
        if (!wanted.contains(it.key())) wanted.insert(it.key(), QString());
    // Every field passes through markWidget, even one whose note did not change, so words lost
    // when the binder redrew the field come back.
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) markWidget(it.key(), it.value());

    // Grid cells: every configuration grid shown.
    for (QWidget* w : binder_.widgets()) {
        // Only grids are handled here.
        auto* g = qobject_cast<GridWidget*>(w);
        if (!g) continue;
        const bool any = grids.contains(g);
        // A grid that has no differing cell now and had none before is skipped; one that had notes
        // gets a last pass with empty notes.
        if (!any && !g->property(kCellNotesProperty).toBool()) continue;
        g->setProperty(kCellNotesProperty, any);
        const QString grid = g->objectName();
        for (int r = 0; r < g->rowCount(); ++r)
            for (int c = 0; c < g->columnCount(); ++c) {
                // Fixed cells never get a note.
                if (g->isFixedCell(r, c)) continue;
                // This is the same "grid(row,column)" form that the loop above takes apart.
                const QString cell = QStringLiteral("%1(%2,%3)").arg(grid).arg(r).arg(c);
                g->setCellNote(r, c, any ? reference_.note(cell) : QString());
            }
        // A grid's context-menu events arrive on its viewport, so the viewport is watched.
        if (any) watchContextMenu(g->viewport());
        // The viewport is repainted so the new cell notes show.
        g->viewport()->update();
    }
    drawTabs();
}

void ChangeMarks::drawTabs() {
    // The caption comes from the form each time, so counts never pile up: the caption "Port" with
    // 3 changes becomes "Port (3)", and with 0 it stays plain.
    const std::vector<int> counts = reference_.countsByPage(tabs_->count());
    for (int page = 0; page < tabs_->count(); ++page) {
        const QString caption = form_.SSTab1.tabCaption(page);
        const int n = counts.at(std::size_t(page));
        const QString text = n > 0 ? QStringLiteral("%1 (%2)").arg(caption).arg(n) : caption;
        // The tab text is set only when it changes.
        if (tabs_->tabText(page) != text) tabs_->setTabText(page, text);
        const QString said =
            n > 0 ? QStringLiteral("%1, изменено настроек: %2").arg(caption).arg(n) : caption;
        tabs_->tabBar()->setAccessibleTabName(page, said);
        // The tool tip is cleared when the page has no changes.
        tabs_->setTabToolTip(
            page, n > 0 ? QStringLiteral("Изменено настроек на странице: %1").arg(n) : QString());
    }
}

QString ChangeMarks::settingOf(QWidget* w) const {
    // This walks up from the widget. The first grid found gives its current cell. Otherwise the
    // first widget that the binder maps from its own object name gives that name.
    for (QWidget* at = w; at; at = at->parentWidget()) {
        if (auto* g = qobject_cast<GridWidget*>(at)) {
            const QModelIndex i = g->currentIndex();
            // There is no setting when no cell is current or the current cell is fixed.
            if (!i.isValid() || g->isFixedCell(i.row(), i.column())) return {};
            return QStringLiteral("%1(%2,%3)").arg(g->objectName()).arg(i.row()).arg(i.column());
        }
        // The binder must map the name back to this very widget, so another widget with the same
        // object name does not count.
        if (binder_.widget(at->objectName()) == at) return at->objectName();
    }
    return {};
}

bool ChangeMarks::takeBackFocused() {
    QWidget* focus = window_->focusWidget();
    if (!focus) return false;
    const QString setting = settingOf(focus);
    // Returns false when nothing has focus, the focused widget shows no setting, or the
    // reference's takeBack returns false.
    return !setting.isEmpty() && reference_.takeBack(setting);
}

void ChangeMarks::watchContextMenu(QWidget* w) {
    // Each widget gets the filter once. The destroyed connection drops the entry, so a new widget
    // at the same address is watched again.
    if (watched_.contains(w)) return;
    watched_.insert(w, true);
    w->installEventFilter(this);
    connect(w, &QObject::destroyed, this, [this, w] { watched_.remove(w); });
}

bool ChangeMarks::eventFilter(QObject* watched, QEvent* event) {
    // Every other event passes through untouched.
    if (event->type() != QEvent::ContextMenu) return false;
    auto* w = static_cast<QWidget*>(watched);
    auto* e = static_cast<QContextMenuEvent*>(event);
    QString setting;
    // On a grid's viewport, the setting is the cell under the pointer, not the current cell.
    if (auto* g = qobject_cast<GridWidget*>(w->parentWidget()); g && w == g->viewport()) {
        const QModelIndex i = g->indexAt(e->pos());
        if (i.isValid() && !g->isFixedCell(i.row(), i.column()))
            setting = QStringLiteral("%1(%2,%3)").arg(g->objectName()).arg(i.row()).arg(i.column());
    } else {
        setting = settingOf(w);
    }
    // A setting that is missing or unchanged returns false, so the widget shows its own menu.
    if (setting.isEmpty() || !reference_.differs(setting)) return false;
    QMenu* menu = nullptr;
    // A line edit keeps its standard menu, with the take-back items put in front; other widgets
    // get an empty menu.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        menu = edit->createStandardContextMenu();
    else
        menu = new QMenu(w);
    // popup does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Inserting before a null action appends, so an empty menu works too.
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().constFirst();
    auto* back = new QAction(
        QStringLiteral("Вернуть прежнее значение (%1)").arg(reference_.note(setting)), menu);
    // The shortcut is only shown here; this item takes back the setting captured by value at the
    // time the menu opened.
    back->setShortcut(takeBack_->shortcut());
    connect(back, &QAction::triggered, this, [this, setting] { reference_.takeBack(setting); });
    menu->insertAction(first, back);
    menu->insertAction(first, takeAllBack_);
    // A separator is added only when standard items follow.
    if (first) menu->insertSeparator(first);
    menu->popup(e->globalPos());
    // Returning true consumes the event, so the widget does not open its own menu as well.
    return true;
}

}  // namespace zat::ui
