#pragma once

#include <QPixmap>
#include <QWidget>

#include "element_binder.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QTabWidget;

namespace zat::app {
class ConfiguratorApp;
}

namespace zat::ui {

class HelpWindow;

// The configurator's main window: the seven pages of SSTab1 and the strip of port,
// exchange and file controls beside them. Every element of the form has one widget here
// (or in the help window) named after it; the window lays them out, binds them and draws.
// All behaviour stays in the application object.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // logo: the picture the start-up loaded for Image1 (may be null).
    explicit MainWindow(app::ConfiguratorApp& app, const QPixmap& logo = QPixmap(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    const ElementBinder& binder() const { return binder_; }
    QWidget* widget(const QString& elementName) const { return binder_.widget(elementName); }
    QTabWidget* tabs() const { return tabs_; }
    HelpWindow& helpWindow() const { return *help_; }
    // Beside the exchange buttons: whether a write is read back and compared, the progress
    // of a write and of the read that checks it, and how the window stands against the
    // device and the file.
    QCheckBox* verifyCheck() const { return verify_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* stateLine() const { return state_; }

    // Saves a picture of each page into dir as page0.png ... page6.png; false on failure.
    bool savePagePictures(const QString& dir);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* buildStrip();
    void reportError(int number, const QString& description);
    void showProgress();
    void showState();

    app::ConfiguratorApp& app_;
    ElementBinder binder_;
    QTabWidget* tabs_ = nullptr;
    HelpWindow* help_ = nullptr;
    QCheckBox* verify_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* state_ = nullptr;
};

}  // namespace zat::ui
