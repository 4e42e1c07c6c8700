/*
 * Owns the application object and the main window it shows. start() runs the application's
 * start-up and builds the window only if that succeeds. The hooks given to the application can
 * hide the window and end the program, and can load the logo that the window later shows.
 */
#include "configurator_program.h"

#include <QFileInfo>

#include "main_window.h"

namespace zat::ui {

ConfiguratorProgram::ConfiguratorProgram(SerialPort& port, EventPump& pump, Dialogs& dialogs,
                                         QString workingDir, std::function<void()> endProgram)
    : endProgram_(std::move(endProgram)),
      app_(port, pump, dialogs, std::move(workingDir),
           app::ConfiguratorApp::Hooks{[this] {
                                           // window_ is null when the end comes during start-up,
                                           // before any window exists.
                                           if (window_) window_->hide();
                                           if (endProgram_) endProgram_();
                                       },
                                       {},
                                       [this](const QString& path) {
                                           // The file must exist before the load is tried; the
                                           // result of the load is returned.
                                           return QFileInfo::exists(path) && logo_.load(path);
                                       }}) {}

ConfiguratorProgram::~ConfiguratorProgram() {
    // The window, which refers to app_ and logo_, goes first.
    window_.reset();
}

bool ConfiguratorProgram::start(app::ConfiguratorApp::StartQuestion question) {
    // A false start-up leaves no window.
    if (!app_.startUp(question)) return false;
    window_ = std::make_unique<MainWindow>(app_, logo_);
    window_->show();
    return true;
}

}  // namespace zat::ui
