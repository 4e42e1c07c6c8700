#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

namespace zat::model {
class Button;
class CheckBox;
class Element;
class Grid;
class Label;
class ListChoice;
class Picture;
class TabControl;
class TextField;
class Window;
}  // namespace zat::model

namespace zat::ui {

class GridWidget;

// Makes the one widget of each element and binds the two together: the widget's object
// name is the element's full name ("phone(3)"); the widget draws the element's value and
// state at once whenever the element tells its observers; the installer's edits and clicks
// go through the element, so its rules run. One binder per window; both programs' windows
// are made this way.
class ElementBinder {
  public:
    // Shows a failure that escaped an element's rule (nothing is thrown into Qt).
    using ErrorSink = std::function<void(int number, const QString& description)>;

    explicit ElementBinder(ErrorSink onError = {});

    QLineEdit* text(model::TextField& e, QWidget* parent);
    // A read-only box of several lines (the terminal echo).
    QPlainTextEdit* textBox(model::TextField& e, QWidget* parent);
    QCheckBox* check(model::CheckBox& e, QWidget* parent);
    QComboBox* list(model::ListChoice& e, QWidget* parent);
    // `made` may be a QComboBox subclass that the caller made (the port list).
    QComboBox* list(model::ListChoice& e, QComboBox* made);
    GridWidget* grid(model::Grid& e, QWidget* parent);
    // `label` may be a QLabel subclass that the caller made (a vertical caption).
    QLabel* label(model::Label& e, QWidget* parent);
    QLabel* label(model::Label& e, QLabel* made);
    QPushButton* button(model::Button& e, QWidget* parent);
    // A picture on a widget the window makes: `made->setDrawing(drawing)` paints the
    // element's drawing (a drawing's name or a picture file, as the window knows it).
    template <typename W>
    W* picture(model::Picture& e, W* made) {
        bindPicture(e, made,
                    [](QWidget* w, const QString& d) { static_cast<W*>(w)->setDrawing(d); });
        return made;
    }
    void tabs(model::TabControl& e, QTabWidget* tabs);
    // The window itself: its title and tool tip (its visibility is the program's).
    void window(model::Window& e, QWidget* window);

    // Every bound widget by element name.
    const QHash<QString, QWidget*>& widgets() const { return widgets_; }
    QWidget* widget(const QString& name) const { return widgets_.value(name); }

    // Runs an installer action on the model, reporting any failure to the error sink.
    void guarded(const std::function<void()>& action) const;

  private:
    void adopt(model::Element& e, QWidget* w);
    void bindPicture(model::Picture& e, QWidget* w,
                     std::function<void(QWidget*, const QString&)> setDrawing);

    ErrorSink onError_;
    QHash<QString, QWidget*> widgets_;
};

}  // namespace zat::ui
