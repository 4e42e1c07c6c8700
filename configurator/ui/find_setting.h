#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QLineEdit;
class QListWidget;

namespace zat::model {
class Form;
}

namespace zat::ui {

// One setting found by its words.
struct FoundSetting {
    QString setting;  // "Text_short1", "MSFlexGrid_z_o(1,0)"
    QString label;    // the words beside it on screen
    int page = -1;    // its page of SSTab1
};

// The settings whose label, element name or value holds the words (case ignored), in page
// order; those whose label holds them come first.
std::vector<FoundSetting> findSettings(model::Form& form, const QString& words);

// "Найти настройку" (Ctrl+F): a line for the words and the list of matches with their
// pages; Enter (or a double click) on a match shows its page and puts the cursor into it.
class FindSettingDialog : public QDialog {
    Q_OBJECT
  public:
    FindSettingDialog(model::Form& form, QWidget* parent);

    QLineEdit* words() const { return words_; }
    QListWidget* matches() const { return matches_; }
    // Opens the dialog with the words selected.
    void start();

  signals:
    void settingChosen(const QString& setting);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void search();
    void choose();

    model::Form& form_;
    QLineEdit* words_;
    QListWidget* matches_;
};

}  // namespace zat::ui
