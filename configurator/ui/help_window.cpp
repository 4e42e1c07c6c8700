/*
 * Non-modal dialog that mirrors a help-window model: its captions and close button are bound
 * through the binder, and sync() makes the title and visibility follow the model's Caption and
 * visible flag. A click on the button and a close from the title bar both end with the flag
 * cleared.
 */
#include "help_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "form.h"

namespace zat::ui {

HelpWindow::HelpWindow(model::HelpWindow& help, ElementBinder::ErrorSink onError, QWidget* parent)
    : QDialog(parent), help_(help), binder_(std::move(onError)) {
    setWindowTitle(help_.Caption);
    setModal(false);
    auto* v = new QVBoxLayout(this);
    QLabel* intro = binder_.label(help_.Label2, this);
    intro->setWordWrap(true);
    QFont bold = intro->font();
    bold.setBold(true);
    intro->setFont(bold);
    v->addWidget(intro);
    QLabel* steps = binder_.label(help_.Label1, this);
    steps->setWordWrap(true);
    v->addWidget(steps);
    QPushButton* close = binder_.button(help_.Command1, this);
    v->addWidget(close, 0, Qt::AlignRight);
    // The button's own action hides the window in the model; the window follows.
    connect(close, &QPushButton::clicked, this, &HelpWindow::sync);
    setMinimumWidth(560);
    resize(620, sizeHint().height());
}

void HelpWindow::sync() {
    setWindowTitle(help_.Caption);
    // Visibility changes only when it differs from the flag, so repeated sync calls do not
    // re-raise a window already open.
    if (help_.visible && !isVisible()) {
        show();
        raise();
    } else if (!help_.visible && isVisible()) {
        hide();
    }
}

void HelpWindow::closeEvent(QCloseEvent* event) {
    // Closing the window is what its button does.
    help_.visible = false;
    event->accept();
}

}  // namespace zat::ui
