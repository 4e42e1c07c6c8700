/*
 * Brings to the front the tab whose page contains the widget, then processes events so that the
 * page gets shown and laid out.
 */
#include "window_fixture.h"

#include <QTabWidget>

namespace zat::ui::test {

void WindowFixture::showPageOf(QWidget* w) {
    QTabWidget* tabs = program->window()->tabs();
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->isAncestorOf(w)) {
            tabs->setCurrentIndex(i);
            break;
        }
    }
    QApplication::processEvents();
}

}  // namespace zat::ui::test
