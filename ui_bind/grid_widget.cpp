/*
 * Shows a model::Grid in a QTableWidget and turns clicks and keys on data cells into
 * dataCellClicked. draw() first shapes the table (row and column counts, fixed counts, hidden
 * lines, pixel sizes and the widget's own fixed size), then fills every cell, reusing items
 * already made and setting text, brush and name only where they differ. Each item carries two
 * custom roles, whether it is fixed and its change note, which MarkDelegate reads at paint time to
 * draw the tick and the changed-cell corner. fixedRows_ and fixedCols_ are set by shape(), so
 * isFixedCell, clicks and focus follow the model only once draw() has run.
 */
#include "grid_widget.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

#include "colours.h"
#include "elements.h"
#include "twips.h"

namespace zat::ui {

namespace {
// The comparison is exact and case-sensitive: only a cell whose whole text is this string becomes
// a tick, so "V" or "v " stay plain text.
const QString kMark = QStringLiteral("v");
// Per-item roles above Qt::UserRole: the first is set once when fillCell makes the item, the
// second is written by setCellNote.
constexpr int kFixedRole = Qt::UserRole + 1;
constexpr int kNoteRole = Qt::UserRole + 2;

// A changed cell: a light amber under dark text, and a dark corner that says the same
// without colour.
void paintChanged(QPainter* painter, const QRect& rect) {
    painter->save();
    painter->fillRect(rect, QColor(255, 200, 60, 90));
    // The corner's leg is a third of the cell's shorter side but at least 5 px: a 96×24 cell gets
    // 8, a 12×12 cell gets 5.
    const int s = std::max(5, std::min(rect.width(), rect.height()) / 3);
    QPainterPath corner;
    corner.moveTo(rect.topLeft());
    corner.lineTo(rect.left() + s, rect.top());
    corner.lineTo(rect.left(), rect.top() + s);
    corner.closeSubpath();
    painter->fillPath(corner, QColor(110, 50, 0));
    painter->restore();
}

// Draws a set mark as a check mark; every other cell as usual.
class MarkDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The cell is painted first so the tint and corner lie over its background and text; any
        // non-empty note counts as changed.
        paintCell(painter, option, index);
        if (!index.data(kNoteRole).toString().isEmpty()) paintChanged(painter, option.rect);
    }

  private:
    void paintCell(QPainter* painter, const QStyleOptionViewItem& option,
                   const QModelIndex& index) const {
        // Fixed cells keep "v" as ordinary text, so only data cells are drawn as a tick.
        if (index.data(Qt::DisplayRole).toString() != kMark || index.data(kFixedRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The style still draws the item's background and state, but with the text cleared, so the
        // "v" does not show under the tick.
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        opt.text.clear();
        const QWidget* w = opt.widget;
        // With no widget there is no style, so the background step is skipped and only the tick is
        // drawn.
        QStyle* style = w ? w->style() : nullptr;
        if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);

        // The tick fits the largest square centred in the cell less 3 px a side: a 40×24 cell
        // gives r 34×18, so s = 18; the points are fractions of s, so the tick scales with the
        // cell.
        const QRectF r = QRectF(opt.rect).adjusted(3, 3, -3, -3);
        const qreal s = std::min(r.width(), r.height());
        const QRectF box(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
        QPainterPath tick;
        tick.moveTo(box.left() + 0.12 * s, box.top() + 0.55 * s);
        tick.lineTo(box.left() + 0.40 * s, box.top() + 0.85 * s);
        tick.lineTo(box.left() + 0.90 * s, box.top() + 0.15 * s);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The pen is a sixth of s but never under 2 px: s = 18 gives 3, s = 9 gives 2.
        painter->setPen(QPen(QColor(0, 110, 0), std::max<qreal>(2.0, s / 6), Qt::SolidLine,
                             Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(tick);
        painter->restore();
    }
};
}  // namespace

// Headers are hidden because the model's own fixed rows and columns carry the captions; sizes are
// fixed and the minimum section is 1 so that shape() can set every line to its twip size, however
// narrow.
GridWidget::GridWidget(QWidget* parent) : QTableWidget(parent) {
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The table neither selects nor edits: cell values come only from the model, and a click only
    // emits a signal.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(true);
    setTextElideMode(Qt::ElideNone);
    // Narrow columns of a few twips hold captions such as "SMS T внутр.": a small,
    // condensed face shows them whole.
    QFont small = font();
    small.setPointSizeF(8);
    small.setStretch(QFont::Condensed);
    setFont(small);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The delegate is parented to the table, so it is deleted with it.
    setItemDelegate(new MarkDelegate(this));
    // Clicks on fixed cells are dropped here; only data cells reach dataCellClicked.
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (!isFixedCell(row, col)) emit dataCellClicked(row, col);
    });
}

// Space, Return or Enter on a current data cell act as a click and are consumed; any other key, or
// one with no current cell or on a fixed cell, goes to QTableWidget.
void GridWidget::keyPressEvent(QKeyEvent* event) {
    const QModelIndex at = currentIndex();
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter;
    if (press && at.isValid() && !isFixedCell(at.row(), at.column())) {
        emit dataCellClicked(at.row(), at.column());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void GridWidget::focusInEvent(QFocusEvent* event) {
    // The keyboard starts at the first data cell in view.
    if (!currentIndex().isValid()) {
        // Rows are scanned from the first data row and columns from the first data column,
        // skipping hidden ones; the break ends the row and the outer condition stops once a cell
        // is current. If every data cell is hidden, nothing becomes current.
        for (int r = fixedRows_; r < rowCount() && !currentIndex().isValid(); ++r)
            for (int c = fixedCols_; c < columnCount(); ++c)
                if (!isRowHidden(r) && !isColumnHidden(c)) {
                    setCurrentCell(r, c);
                    break;
                }
    }
    QTableWidget::focusInEvent(event);
}

void GridWidget::setCellNote(int row, int col, const QString& note) {
    QTableWidgetItem* it = item(row, col);
    // Only an item made by fillCell can hold a note, so a note for an unfilled cell is dropped; an
    // empty note stores an invalid QVariant, which removes the tool tip and description.
    if (!it || it->data(kNoteRole).toString() == note) return;
    it->setData(kNoteRole, note);
    it->setData(Qt::ToolTipRole, note.isEmpty() ? QVariant() : QVariant(note));
    it->setData(Qt::AccessibleDescriptionRole, note.isEmpty() ? QVariant() : QVariant(note));
}

QString GridWidget::cellNote(int row, int col) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->data(kNoteRole).toString() : QString();
}

QPoint GridWidget::cellCentre(int row, int col) const {
    return visualRect(model()->index(row, col)).center();
}

void GridWidget::draw(const model::Grid& grid) {
    // shape() must come first so the rows and columns exist and the fixed counts match the model
    // when fillCell flags a new item.
    shape(grid);
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c) fillCell(grid, r, c);
}

void GridWidget::shape(const model::Grid& grid) {
    // Shrinking deletes the items beyond the new count; growing leaves new cells without items
    // until fillCell makes them.
    if (rowCount() != grid.rows()) setRowCount(grid.rows());
    if (columnCount() != grid.cols()) setColumnCount(grid.cols());
    fixedRows_ = grid.fixedRows();
    fixedCols_ = grid.fixedCols();

    // The width is the frame on both sides plus every visible column: frame 1, columns of 960 and
    // 480 twips at 96 dpi give 2 + 64 + 32 = 98 px.
    int width = 2 * frameWidth();
    for (int c = 0; c < grid.cols(); ++c) {
        // A line of kHiddenTwips or less is hidden and adds nothing to the size; its pixel size is
        // computed but not applied.
        const bool hidden = grid.colWidth(c) <= kHiddenTwips;
        setColumnHidden(c, hidden);
        const int px = twipsToPixels(grid.colWidth(c), this);
        if (!hidden) {
            if (columnWidth(c) != px) setColumnWidth(c, px);
            width += px;
        }
    }
    int height = 2 * frameWidth();
    for (int r = 0; r < grid.rows(); ++r) {
        const bool hidden = grid.rowHeight(r) <= kHiddenTwips;
        setRowHidden(r, hidden);
        const int px = twipsToPixels(grid.rowHeight(r), this);
        if (!hidden) {
            if (rowHeight(r) != px) setRowHeight(r, px);
            height += px;
        }
    }
    if (size() != QSize(width, height)) setFixedSize(width, height);
}

void GridWidget::fillCell(const model::Grid& grid, int row, int col) {
    QTableWidgetItem* it = item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        const bool fixed = isFixedCell(row, col);
        // Fixed cells are enabled but not selectable; the flag is taken from the fixed counts
        // shape() has just set.
        it->setFlags(fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        it->setData(kFixedRole, fixed);
        setItem(row, col, it);
    }
    const QString& text = grid.cell(row, col);
    if (it->text() != text) {
        it->setText(text);
        // Numbers and marks sit in the middle of their cell, captions at its left.
        it->setTextAlignment(text.trimmed().size() <= 3 ? Qt::AlignCenter
                                                        : Qt::AlignLeft | Qt::AlignVCenter);
    }
    const model::Colour colour = grid.cellColour(row, col);
    // A colour of 0, each cell's starting value in model::Grid, means none: fixed cells then take
    // the palette's button brush and data cells an empty brush, so the view's base shows.
    const QBrush brush = colour != 0             ? QBrush(resolveColour(colour, palette()))
                         : isFixedCell(row, col) ? palette().button()
                                                 : QBrush();
    if (it->background() != brush) it->setBackground(brush);
    // Only data cells get an accessible name, recomputed on every fill and stored only when it
    // differs.
    if (cellNamer_ && !isFixedCell(row, col)) {
        const QString name = cellNamer_(row, col);
        if (it->data(Qt::AccessibleTextRole).toString() != name)
            it->setData(Qt::AccessibleTextRole, name);
    }
}

}  // namespace zat::ui
