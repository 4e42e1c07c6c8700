#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>

#include "element_binder.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QTabWidget;

namespace zat::app {
class ConfiguratorApp;
}

namespace zat::ui {

class EditTools;
class HelpWindow;
class ViewActions;

// The configurator's main window: the seven pages of SSTab1 and the strip of port,
// exchange and file controls beside them. Every element of the form has one widget here
// (or in the help window) named after it; the window lays them out, binds them and draws.
// All behaviour stays in the application object, so a widget only draws: the window starts
// with the page in view and the strip, and builds every other page (and the help window)
// when it is first shown; a widget made later draws the element's state, caption and tool
// tip as they are then.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // logo: the picture the start-up loaded for Image1 (may be null).
    explicit MainWindow(app::ConfiguratorApp& app, const QPixmap& logo = QPixmap(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    static constexpr int kPages = 7;

    const ElementBinder& binder() const { return binder_; }
    // The widget of an element; a page not built yet that holds it is built first.
    QWidget* widget(const QString& elementName);
    // Builds every page not built yet (what the window shows does not change).
    void buildAllPages();
    bool pageBuilt(int page) const { return built_.at(std::size_t(page)); }
    QTabWidget* tabs() const { return tabs_; }
    // The cable help window, built when first needed.
    HelpWindow& helpWindow();
    // Beside the exchange buttons: whether a write is read back and compared, the progress
    // of a write and of the read that checks it, and how the window stands against the
    // device and the file.
    QCheckBox* verifyCheck() const { return verify_; }
    QProgressBar* progressBar() const { return progress_; }
    QLabel* stateLine() const { return state_; }

    // Marks of changed settings, undo and redo, finding a setting (edit_tools.h).
    EditTools& editTools() const { return *editTools_; }
    // Comparison, backups and the handover sheet, opened from the strip.
    ViewActions& views() const { return *views_; }

    // Saves a picture of each page into dir as page0.png ... page6.png; false on failure.
    bool savePagePictures(const QString& dir);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildPage(int page);
    QWidget* buildStrip();
    void setShortcuts();
    // Tab goes through the page in view in reading order, then the strip beside it.
    void orderTabs();
    void reportError(int number, const QString& description);
    void showProgress();
    void showState();
    // Shows the page of a setting and puts the cursor into it.
    void showSetting(const QString& setting);

    app::ConfiguratorApp& app_;
    ElementBinder binder_;
    QTabWidget* tabs_ = nullptr;
    QWidget* strip_ = nullptr;
    HelpWindow* help_ = nullptr;
    std::array<bool, kPages> built_{};
    QCheckBox* verify_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* state_ = nullptr;
    EditTools* editTools_ = nullptr;
    ViewActions* views_ = nullptr;
};

}  // namespace zat::ui
