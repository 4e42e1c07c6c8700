#include "configurator_app.h"

#include <QDir>
#include <exception>

#include "caption_file.h"
#include "dialogs.h"
#include "event_pump.h"
#include "gprs_file.h"
#include "start_up_steps.h"
#include "window_texts.h"
#include "zat_error.h"

namespace zat::app {

namespace {
QString startQuestion() {
    return QStringLiteral("В приборе залита альтернативная прошивка Duzizuravid ") +
           ConfiguratorApp::versionText() + QStringLiteral("?");
}
}  // namespace

ConfiguratorApp::ConfiguratorApp(SerialPort& port, EventPump& pump, Dialogs& dialogs,
                                 QString workingDir, Hooks hooks,
                                 exchange::ExchangeOptions exchangeOptions)
    : port_(port),
      pump_(pump, port),
      dialogs_(dialogs),
      workingDir_(std::move(workingDir)),
      hooks_(std::move(hooks)) {
    form_.setEventPump(&pump_);
    applyWindowTexts(form_);
    link_ = std::make_unique<link::SerialLink>(form_, port_, pump_, dialogs_);
    wireLink();
    exchange_ = std::make_unique<exchange::DeviceExchange>(form_, presenter_, *link_, pump_,
                                                           dialogs_, std::move(exchangeOptions));
    safeWrites_ = std::make_unique<SafeWrites>(form_, *exchange_, pump_, dialogs_);
    files::wireGprsFileButtons(
        form_, dialogs_, [this] { return pump_.localNow(); }, safeWrites_->fileHooks());
}

ConfiguratorApp::~ConfiguratorApp() {
    exchange_->Timer_period().setInterval(0);
    safeWrites_.reset();
}

void ConfiguratorApp::setHooks(Hooks hooks) {
    hooks_ = std::move(hooks);
}

void ConfiguratorApp::wireLink() {
    link::LinkHooks h;
    h.saveConfiguration = [this] {
        return files::Command_save_gprs_Click(
            form_, dialogs_, [this] { return pump_.localNow(); }, safeWrites_->fileHooks());
    };
    h.endProgram = [this] {
        exchange_->Timer_period().setInterval(0);
        if (hooks_.endProgram) hooks_.endProgram();
    };
    h.helpShown = [this] {
        if (hooks_.helpShown) hooks_.helpShown();
    };
    h.lineLost = [this] { safeWrites_->forgetDevice(); };
    h.lossConsequence = [this] { return safeWrites_->lossConsequence(); };
    link_->setHooks(std::move(h));
}

bool ConfiguratorApp::startUp(StartQuestion question) {
    // The firmware question; No is preselected.
    if (question == StartQuestion::Ask) {
        const Dialogs::Answer a =
            dialogs_.question(startQuestion(), QStringLiteral("Вход в конфигуратор"), true);
        if (a != Dialogs::Answer::Yes) {
            pump_.pumpEvents();
            return false;
        }
    }
    // The form-level flags and the receive buffer, then the tool tips.
    start_up::resetFormState(form_);
    form_.tips_on();

    // From here on every failure goes to the start-up's trap, which skips the rest.
    try {
        runSteps();
    } catch (const ZatError& e) {
        captionOutcome_ = files::startUpFailed(form_, dialogs_, e, workingDir_);
        showCaptionFile();
        return true;
    } catch (const std::exception& e) {
        // A failure that is not one of ours (a bug) still reaches the start-up's trap with
        // a description, as the platform's run-time errors do.
        const ZatError wrapped(errnum::kInternalError, QString::fromLocal8Bit(e.what()));
        captionOutcome_ = files::startUpFailed(form_, dialogs_, wrapped, workingDir_);
        showCaptionFile();
        return true;
    }

    // The caption file, last; its own failures take the same trap.
    captionOutcome_ = files::readCaptionFileAtStartUp(form_, dialogs_, workingDir_);
    showCaptionFile();
    pump_.pumpEvents();
    startUpComplete_ = captionOutcome_ == files::CaptionFileOutcome::Applied;
    return true;
}

void ConfiguratorApp::runSteps() {
    start_up::buildStartUpForm(form_, [this] { pump_.pumpEvents(); });
    loadLogo();
}

void ConfiguratorApp::showCaptionFile() {
    // The installer who wants other captions needs to know which file to edit.
    form_.Image1.setToolTip(
        QStringLiteral("Подписи окна: %1\n(строка файла: имя элемента, TAB, новая подпись)")
            .arg(QDir::toNativeSeparators(files::captionFilePath(workingDir_))));
}

void ConfiguratorApp::loadLogo() {
    // A missing or unreadable picture only leaves the logo's place empty: it must not cost
    // the installer the caption file, which is read after this step.
    const QString path =
        logoPath_.isEmpty() ? QDir(workingDir_).filePath(QStringLiteral("logo.jpg")) : logoPath_;
    logoLoaded_ = hooks_.loadLogo && hooks_.loadLogo(path);
    form_.Image1.setDrawing(logoLoaded_ ? QStringLiteral("logo") : QString());
}

}  // namespace zat::app
