#pragma once

#include <QDialog>

#include "element_binder.h"

namespace zat::model {
class HelpWindow;
}

namespace zat::ui {

// Form_help: the cable help window, shown by the help timer and hidden by its button.
class HelpWindow : public QDialog {
    Q_OBJECT
  public:
    HelpWindow(model::HelpWindow& help, ElementBinder::ErrorSink onError, QWidget* parent);

    // Shows or hides the window as the model's flag says.
    void sync();
    const ElementBinder& binder() const { return binder_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    model::HelpWindow& help_;
    ElementBinder binder_;
};

}  // namespace zat::ui
