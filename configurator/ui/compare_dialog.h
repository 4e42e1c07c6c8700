#pragma once

#include <QDialog>
#include <functional>
#include <optional>

#include "configuration_compare.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zat::model {
class Form;
}

namespace zat::ui {

// Two configurations side by side: every setting that differs, grouped by page in the order
// of the pages, with its value on either side. When the left side is the window, a line's
// right value can be taken into the window ("Взять это значение": the button, Enter or a
// double click on the line, or the line's context menu).
class CompareDialog : public QDialog {
    Q_OBJECT
  public:
    struct Side {
        QString title;  // "Окно", "Устройство", "Файл x.php"
        // The side's settings now; none when they cannot be had (the reason in error).
        std::function<std::optional<app::Configuration>()> values;
    };
    // Puts a setting's value into the window (through the window's undo when it has one).
    using Take = std::function<void(const QString& setting, const QString& value)>;

    CompareDialog(model::Form& names, Side left, Side right, Take take, QWidget* parent);

    // Compares the two sides again.
    void refresh();
    // Takes the right value of the line in focus into the window; false when there is none.
    bool takeCurrent();

    QTreeWidget* list() const { return list_; }
    QPushButton* takeButton() const { return take_; }
    QLabel* summary() const { return summary_; }
    // The settings listed, in their order.
    QStringList listedSettings() const;

  private:
    void updateButtons();

    model::Form& names_;
    Side left_;
    Side right_;
    Take takeValue_;
    QLabel* summary_ = nullptr;
    QTreeWidget* list_ = nullptr;
    QPushButton* take_ = nullptr;
};

}  // namespace zat::ui
