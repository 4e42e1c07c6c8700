#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "caption_start_up.h"
#include "device_exchange.h"
#include "exchange_presenter.h"
#include "form.h"
#include "line_watching_pump.h"
#include "safe_writes.h"
#include "serial_link.h"

namespace zat {
class Dialogs;
class EventPump;
class SerialPort;
class Timer;
}  // namespace zat

namespace zat::app {

// The configurator without its widgets: the form with every element, the serial link, the
// exchange with the device, the file actions, the timers and the start-up of the window.
// The Qt window binds its widgets to form() and draws what it holds; tests drive the same
// object on a simulated clock, a fake port and scripted dialogs.
class ConfiguratorApp {
  public:
    struct Hooks {
        // Ends the program (the window closes, the event loop quits).
        std::function<void()> endProgram;
        // Form_help has just been shown by the cable help timer.
        std::function<void()> helpShown;
        // Loads the logo picture file into Image1; false when there is no usable picture.
        std::function<bool(const QString& path)> loadLogo;
    };

    // How the start-up question is answered.
    enum class StartQuestion { Ask, AnsweredYes };

    // workingDir: where the caption file (and, unless setLogoPath says otherwise,
    // "logo.jpg") is looked for. The exchange tick
    // runs from here on; with the port closed it finds nothing to do.
    ConfiguratorApp(SerialPort& port, EventPump& pump, Dialogs& dialogs, QString workingDir,
                    Hooks hooks = {}, exchange::ExchangeOptions exchangeOptions = {});
    ~ConfiguratorApp();
    ConfiguratorApp(const ConfiguratorApp&) = delete;
    ConfiguratorApp& operator=(const ConfiguratorApp&) = delete;

    model::Form& form() { return form_; }
    link::SerialLink& link() { return *link_; }
    exchange::DeviceExchange& exchange() { return *exchange_; }
    // Backups, the change summary before a write, the check after it, the glance.
    SafeWrites& safeWrites() { return *safeWrites_; }
    Dialogs& dialogs() { return dialogs_; }
    EventPump& pump() { return pump_; }
    const QString& workingDir() const { return workingDir_; }
    // The picture the start-up shows when it is not "logo.jpg" of the working directory.
    void setLogoPath(QString path) { logoPath_ = std::move(path); }

    // The load handler of the window, before it is first shown. False when the installer
    // did not confirm the firmware question: the program then ends without a window.
    bool startUp(StartQuestion question = StartQuestion::Ask);

    // What became of the caption file at start-up (Applied when the step was not reached).
    files::CaptionFileOutcome captionOutcome() const { return captionOutcome_; }
    // Whether the start-up ran every step without a failure.
    bool startUpComplete() const { return startUpComplete_; }
    // Whether the start-up found a picture for the logo (logo.jpg in the working directory).
    bool logoLoaded() const { return logoLoaded_; }

    // The exchange tick's timer: 2000 ms, running from the start.
    Timer& Timer_period() { return exchange_->Timer_period(); }

    // The firmware version this configurator is made for.
    static QString versionText() { return QStringLiteral("2i0"); }

    const Hooks& hooks() const { return hooks_; }
    void setHooks(Hooks hooks);

  private:
    void wireLink();
    void runSteps();
    void loadLogo();
    void showCaptionFile();

    SerialPort& port_;
    // Every wait of the window ends at once when the line is lost.
    LineWatchingPump pump_;
    Dialogs& dialogs_;
    QString workingDir_;
    QString logoPath_;
    Hooks hooks_;
    model::Form form_;
    // Outlives the exchange, which lets go of it when it goes.
    ExchangePresenter presenter_{form_};
    std::unique_ptr<link::SerialLink> link_;
    std::unique_ptr<exchange::DeviceExchange> exchange_;
    std::unique_ptr<SafeWrites> safeWrites_;
    files::CaptionFileOutcome captionOutcome_ = files::CaptionFileOutcome::Applied;
    bool startUpComplete_ = false;
    bool logoLoaded_ = false;
};

}  // namespace zat::app
