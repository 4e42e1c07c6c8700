#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QTabWidget;
class QWidget;

namespace zat::app {
class ConfiguratorApp;
class WindowReference;
}  // namespace zat::app

namespace zat::ui {

class ChangeMarks;
class ElementBinder;
class FindSettingDialog;
class WindowHistory;

// The main window's editing aids: the marks of changed settings and taking values back,
// undo and redo, finding a setting, and the factory reset that asks first and can be
// undone. Each is an action with its shortcut; row() holds a button for each.
class EditTools : public QObject {
    Q_OBJECT
  public:
    // showSetting shows a setting's page and puts the cursor into it.
    EditTools(app::ConfiguratorApp& app, const ElementBinder& binder, QTabWidget* tabs,
              QWidget* window, std::function<void(const QString&)> showSetting);
    ~EditTools() override;

    // A row of buttons for the actions, made once.
    QWidget* row();
    // A page has just been built: its widgets get their marks.
    void pageBuilt();

    app::WindowReference& reference() { return *reference_; }
    WindowHistory& history() { return *history_; }
    ChangeMarks& marks();
    FindSettingDialog& findDialog();

    QAction* undoAction() const { return undo_; }
    QAction* redoAction() const { return redo_; }
    QAction* findAction() const { return find_; }
    QAction* takeBackAction() const;
    QAction* takeAllBackAction() const;

  private:
    void factoryReset();

    app::ConfiguratorApp& app_;
    QWidget* window_;
    std::function<void(const QString&)> showSetting_;
    std::unique_ptr<app::WindowReference> reference_;
    WindowHistory* history_ = nullptr;
    QPointer<ChangeMarks> marks_;  // a child of the window, not of these tools
    FindSettingDialog* find_dialog_ = nullptr;
    QWidget* row_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* find_ = nullptr;
};

}  // namespace zat::ui
