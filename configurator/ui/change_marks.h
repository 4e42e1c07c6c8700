#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QTabWidget;
class QWidget;

namespace zat::app {
class WindowReference;
}
namespace zat::model {
class Form;
}

namespace zat::ui {

class ElementBinder;

// Draws, on the window's fields, check boxes, lists and grid cells, which settings differ
// from what the window is compared with (app::WindowReference): a light tint that keeps the
// text readable, a dark corner that says the same without colour, and the words
// "изменено: в устройстве «…»" in the tool tip and for assistive technology. Each page's tab
// counts its differing settings. A field's context menu, and a shortcut on the field with
// the cursor, take its value back; one command takes every value back.
class ChangeMarks : public QObject {
    Q_OBJECT
  public:
    ChangeMarks(model::Form& form, app::WindowReference& reference, const ElementBinder& binder,
                QTabWidget* tabs, QWidget* window);
    ~ChangeMarks() override;

    // Draws the marks on every widget that exists now (a page built later calls it again).
    void apply();
    // The setting a widget shows (a grid's: its current cell); "" for none.
    QString settingOf(QWidget* w) const;
    // Takes back the setting of the widget with the keyboard focus.
    bool takeBackFocused();

    QAction* takeBackAction() const { return takeBack_; }
    QAction* takeAllBackAction() const { return takeAllBack_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void markWidget(QWidget* w, const QString& note);
    void drawTabs();
    void watchContextMenu(QWidget* w);

    model::Form& form_;
    app::WindowReference& reference_;
    const ElementBinder& binder_;
    QTabWidget* tabs_;
    QWidget* window_;
    QAction* takeBack_ = nullptr;
    QAction* takeAllBack_ = nullptr;
    // The widgets marked now, with their notes.
    QHash<QWidget*, QString> marked_;
    QHash<QObject*, bool> watched_;
};

}  // namespace zat::ui
