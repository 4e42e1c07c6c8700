/*
 * Orders the Tab-reachable widgets of each container by their position on screen and chains them
 * with QWidget::setTabOrder. ordered() keeps a container's outermost focusable descendants, sorts
 * them by top edge, cuts them into lines and sorts each line by left edge; readingOrder joins the
 * containers in the order given.
 */
#include "tab_order.h"

#include <QWidget>
#include <algorithm>

namespace zat::ui {

namespace {

struct Placed {
    QWidget* widget;
    QRect rect;  // in the container's coordinates
};

bool takesTab(const QWidget* w) {
    // A widget counts only if Tab reaches it, it is not a window of its own, and it has no focus
    // proxy.
    return (w->focusPolicy() & Qt::TabFocus) && !w->isWindow() && !w->focusProxy();
}

QList<QWidget*> ordered(QWidget* container) {
    std::vector<Placed> all;
    for (QWidget* w : container->findChildren<QWidget*>()) {
        if (!takesTab(w)) continue;
        // A widget inside another that takes Tab (a list's own editor) goes with it.
        bool inner = false;
        // Any Tab-taking ancestor below the container makes w an inner widget, left to that
        // ancestor.
        for (QWidget* p = w->parentWidget(); p && p != container; p = p->parentWidget())
            inner = inner || takesTab(p);
        if (!inner) all.push_back({w, QRect(w->mapTo(container, QPoint(0, 0)), w->size())});
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.y() < b.rect.y(); });
    QList<QWidget*> out;
    for (size_t first = 0; first < all.size();) {
        const Placed& head = all[first];
        size_t end = first + 1;
        // With a 20 px head at y = 10, a 40 px widget at y = 18 joins its line (8 ≤ 10) and one at
        // y = 25 starts the next (15 > 10); stable sorts keep equal positions in findChildren
        // order.
        while (end < all.size() && all[end].rect.y() - head.rect.y() <=
                                       std::min(head.rect.height(), all[end].rect.height()) / 2)
            ++end;
        std::stable_sort(all.begin() + qsizetype(first), all.begin() + qsizetype(end),
                         [](const Placed& a, const Placed& b) { return a.rect.x() < b.rect.x(); });
        for (size_t i = first; i < end; ++i) out << all[i].widget;
        first = end;
    }
    return out;
}

}  // namespace

QList<QWidget*> readingOrder(const QList<QWidget*>& containers) {
    QList<QWidget*> out;
    for (QWidget* c : containers) out << ordered(c);
    return out;
}

void setReadingTabOrder(const QList<QWidget*>& containers) {
    const QList<QWidget*> order = readingOrder(containers);
    // Each widget is chained after the one before; with fewer than two, nothing is set.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace zat::ui
