#pragma once

#include <QHash>
#include <QWidget>

#include "element_binder.h"
#include "loader.h"

namespace zat::loader {

// The loader's one window. Every control of the core's form has one widget of the same
// object name, bound by the element binder both windows use: the widget draws the
// control's state, and the installer's clicks and edits go to the control, whose rules
// the core wired. The window holds no behaviour of its own.
class LoaderWindow : public QWidget {
    Q_OBJECT
  public:
    explicit LoaderWindow(Loader& loader, QWidget* parent = nullptr);

    // The widget bound to a control, by element name.
    QWidget* widgetFor(const QString& name) const { return binder_.widget(name); }
    const QHash<QString, QWidget*>& widgets() const { return binder_.widgets(); }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();

    Loader& loader_;
    ui::ElementBinder binder_;
};

}  // namespace zat::loader
