/*
 * Implements the PageKit helpers. They build plain captions, bound text fields of fixed width,
 * bound labels with word wrap, group boxes, and the tight grid layout with its bottom-aligned
 * column headers.
 */
#include "page_kit.h"

#include <QFontMetrics>

namespace zat::ui {

QLabel* PageKit::caption(const QString& text, QWidget* parent, bool wrap) {
    auto* l = new QLabel(text, parent);
    // Plain text format shows the caption exactly as given, with no rich text markup read from it.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    return l;
}

QLineEdit* PageKit::field(model::TextField& e, QWidget* parent, int chars) {
    // The field comes from the binder, so it is the element's bound widget. Only its width is set
    // here.
    QLineEdit* w = bind.text(e, parent);
    const QFontMetrics fm(w->font());
    // The width is the advance of '0' times chars, plus 12 px. With a 7 px '0', 4 characters give
    // 40 px.
    w->setFixedWidth(fm.horizontalAdvance(QLatin1Char('0')) * chars + 12);
    return w;
}

QLabel* PageKit::wrapped(model::Label& e, QWidget* parent) {
    QLabel* l = bind.label(e, parent);
    l->setWordWrap(true);
    return l;
}

QGroupBox* PageKit::group(const QString& title, QWidget* parent) {
    return new QGroupBox(title, parent);
}

QGridLayout* PageKit::tightGrid(QWidget* parent) {
    auto* g = new QGridLayout(parent);
    g->setVerticalSpacing(0);
    // Zero vertical spacing lets rows of kRowPx stack like the rows of a grid, with 6 px between
    // columns.
    g->setHorizontalSpacing(6);
    g->setContentsMargins(0, 0, 0, 0);
    return g;
}

void PageKit::columnHeader(QGridLayout* g, QLabel* l, int col) {
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    // The header sits at the bottom of row 0, so it stands directly on the first field row.
    g->addWidget(l, 0, col, Qt::AlignBottom);
}

}  // namespace zat::ui
