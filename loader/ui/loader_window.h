#pragma once

#include <QHash>
#include <QWidget>

#include "loader.h"

namespace zat::loader {

// The loader's one window. Every control of the core's form has one widget of the same
// object name; the window draws the control's state and forwards the installer's clicks
// and edits. It holds no behaviour of its own.
class LoaderWindow : public QWidget {
    Q_OBJECT
  public:
    explicit LoaderWindow(Loader& loader, QWidget* parent = nullptr);

    // The widget bound to a control, by element name.
    QWidget* widgetFor(const QString& name) const { return widgets_.value(name); }
    const QHash<QString, QWidget*>& widgets() const { return widgets_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    QWidget* make(Control& c);
    void bind(Control& c, QWidget* w);
    void draw(Control& c, QWidget* w);
    void connectClicks();

    Loader& loader_;
    QHash<QString, QWidget*> widgets_;
};

}  // namespace zat::loader
