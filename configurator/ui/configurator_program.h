#pragma once

#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>

#include "configurator_app.h"

namespace zat::ui {

class MainWindow;

// The program around its window: the application object, the start-up before the window
// is first shown, the logo picture, and the window itself. main() gives it the real port,
// event pump and dialogs; tests give it simulated ones.
class ConfiguratorProgram {
  public:
    ConfiguratorProgram(SerialPort& port, EventPump& pump, Dialogs& dialogs, QString workingDir,
                        std::function<void()> endProgram = {});
    ~ConfiguratorProgram();

    // Runs the start-up and, unless the installer declined, builds and shows the window.
    // False: the program ends without a window.
    bool start(app::ConfiguratorApp::StartQuestion question);

    app::ConfiguratorApp& app() { return app_; }
    MainWindow* window() const { return window_.get(); }

  private:
    QPixmap logo_;
    std::function<void()> endProgram_;
    app::ConfiguratorApp app_;
    std::unique_ptr<MainWindow> window_;
};

}  // namespace zat::ui
