#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QPushButton;
class QWidget;

namespace zat::app {
class ConfiguratorApp;
}

namespace zat::ui {

class BackupBrowser;
class CompareDialog;
class SheetDialog;

// The window's views of its settings beside the pages: the comparison of two
// configurations, the backup browser and the handover sheet, and the row of buttons in the
// strip that opens them.
class ViewActions : public QObject {
    Q_OBJECT
  public:
    // Every change these views make to the window's settings goes through one function:
    // `apply` makes the change, `what` names it ("Открыть резервную копию"). By default it
    // simply applies; a window with an undo stack wraps it into an undoable step.
    using WindowChange =
        std::function<void(const QString& what, const std::function<void()>& apply)>;

    ViewActions(app::ConfiguratorApp& app, QWidget* window);

    // "Сравнить…" (with its menu), "Копии…" and "Печать / PDF" in one row.
    QWidget* buttonRow(QWidget* parent);

    void setWindowChange(WindowChange change) { windowChange_ = std::move(change); }
    void changeWindow(const QString& what, const std::function<void()>& apply);

    // The comparisons; each opens a comparison view (files are asked for).
    void compareWithDevice();
    void compareWithFile();
    void compareFiles();
    // The window and the configuration file at path (a backup, a file).
    void compareWindowWithFile(const QString& path, const QString& title);
    void showBackups();
    void showSheet();
    // Reads a configuration file (a backup) into the window as "Открыть файл" does.
    void openIntoWindow(const QString& path);

    app::ConfiguratorApp& app() { return app_; }
    // The views open now; nullptr when closed.
    CompareDialog* compareDialog() const;
    BackupBrowser* backupBrowser() const;
    SheetDialog* sheetDialog() const;
    QPushButton* compareButton() const { return compareButton_; }
    QPushButton* backupsButton() const { return backupsButton_; }
    QPushButton* printButton() const { return printButton_; }

  private:
    void showCompare(CompareDialog* dialog);
    QString chooseConfigurationFile(const QString& title);
    void takeValue(const QString& setting, const QString& value);

    app::ConfiguratorApp& app_;
    QWidget* window_;
    WindowChange windowChange_;
    QPointer<CompareDialog> compare_;
    QPointer<BackupBrowser> backups_;
    QPointer<SheetDialog> sheet_;
    QPushButton* compareButton_ = nullptr;
    QPushButton* backupsButton_ = nullptr;
    QPushButton* printButton_ = nullptr;
};

}  // namespace zat::ui
