#pragma once

#include <QDialog>
#include <vector>

#include "backup_catalog.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace zat::ui {

class ViewActions;

// The backups of every device, newest first: time, port, adapter serial number, firmware
// version and why each was made, filtered by what the installer types. A backup opens into
// the window, is compared with it, or is saved as a configuration file elsewhere. The
// folder changes only when the installer deletes a backup.
class BackupBrowser : public QDialog {
    Q_OBJECT
  public:
    BackupBrowser(ViewActions& views, QString folder, QWidget* parent);

    // Reads the folder again.
    void reload();
    void setFilter(const QString& text);
    // Selects the backup at path; false when it is not listed.
    bool select(const QString& path);
    // The backup of the selected line; "" when none.
    QString selectedPath() const;

    void openSelected();
    void compareSelected();
    void saveSelected();
    void deleteSelected();

    QTreeWidget* list() const { return list_; }
    QLineEdit* filter() const { return filter_; }
    // The backups listed, in their order.
    QStringList listedPaths() const;

  private:
    void fill();
    void updateButtons();

    ViewActions& views_;
    QString folder_;
    std::vector<files::BackupEntry> entries_;
    QLineEdit* filter_ = nullptr;
    QTreeWidget* list_ = nullptr;
    std::vector<QPushButton*> needSelection_;
};

}  // namespace zat::ui
