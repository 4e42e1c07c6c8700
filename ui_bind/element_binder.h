#pragma once

#include <QHash>
#include <QString>
#include <functional>

class QCheckBox;
class QComboBox;
class QKeySequence;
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
// go through the element, so its rules run. Every widget also carries an accessible name a
// person would say and, at the end of its accessible description, the element's name in
// brackets ("[phone(3)]"), so assistive tools and tests can find it. One binder per
// window; both programs' windows are made this way.
class ElementBinder {
  public:
    // Shows a failure that escaped an element's rule (nothing is thrown into Qt).
    using ErrorSink = std::function<void(int number, const QString& description)>;

    explicit ElementBinder(ErrorSink onError = {});

    // What a person calls an element (row, col -1), or a grid's data cell: the label
    // beside it, its column caption and row. "" leaves the binder's own choice: a check
    // box's or button's caption, else the first words of the tool tip, else the element's
    // name. Set before binding.
    using Namer = std::function<QString(const model::Element& e, int row, int col)>;
    void setNamer(Namer namer) { namer_ = std::move(namer); }
    // The accessible name the binder gives an element now.
    QString spokenName(const model::Element& e) const;
    // A keyboard shortcut for a bound button, named at the end of its tool tip.
    void setShortcut(const QString& name, const QKeySequence& keys);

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

    void drawAccessible(const model::Element& e, QWidget* w) const;

    ErrorSink onError_;
    Namer namer_;
    bool renamePending_ = false;
    QHash<QString, QWidget*> widgets_;
    QHash<QString, model::Element*> elements_;
};

}  // namespace zat::ui
