#pragma once

#include <QList>

class QWidget;

namespace zat::ui {

// The widgets inside `containers` that Tab visits, in reading order: container by
// container, and within each from top to bottom, left to right along each line. A widget
// whose top lies within half a height (the smaller of the two) below a line's first one
// shares its line, so a grid and the field whose top is level with its top form a line.
// Positions are those laid out now, so call this once the containers are shown.
QList<QWidget*> readingOrder(const QList<QWidget*>& containers);

// Makes Tab follow readingOrder(containers).
void setReadingTabOrder(const QList<QWidget*>& containers);

}  // namespace zat::ui
