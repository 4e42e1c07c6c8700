#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "backup_store.h"
#include "gprs_file.h"
#include "setting_values.h"

namespace zat {
class Dialogs;
class EventPump;
class Timer;
}  // namespace zat
namespace zat::model {
class Form;
}
namespace zat::exchange {
class DeviceExchange;
enum class ExchangeEvent;
}  // namespace zat::exchange

namespace zat::app {

// The window's three habits around the device's settings:
// - every image read from the device, and the one a write is about to replace, is kept in
//   the backup folder (a failure to keep one is said, never stops the read or write);
// - "Записать настройки" first lists what the write will change against the settings last
//   read from this device, and asks whether to go on;
// - the write is read back and compared (unless the installer turned that off), and the
//   differences are reported.
// It also keeps what the window is compared with at a glance: the settings the device holds
// (last read, written or read back) and those of the file last opened or saved.
class SafeWrites {
  public:
    // How the window's settings stand against a reference.
    enum class Match { Unknown, Same, Different };
    // What the exchange is busy with, for a progress bar.
    enum class Activity { None, Reading, Writing, ReadingBack };

    SafeWrites(model::Form& form, exchange::DeviceExchange& exchange, EventPump& pump,
               Dialogs& dialogs);
    ~SafeWrites();
    SafeWrites(const SafeWrites&) = delete;
    SafeWrites& operator=(const SafeWrites&) = delete;

    // The click of "Записать настройки": the change summary, the question, the backup of
    // the settings the write replaces, then the exchange's own click action. When nothing
    // has been read from the device on the line now (the line was lost and is back, the
    // last read failed), its settings are read first (not into the window) and kept, and
    // the question follows with what the write would change in them.
    void Command_send_Click();
    // Hooks for the two file buttons.
    files::GprsFileHooks fileHooks();

    // The check box beside "Записать настройки"; on at start.
    bool verifyWrites() const;
    void setVerifyWrites(bool on);

    // Where backups go; the shared folder unless a test says otherwise.
    void setBackupFolder(const QString& folder) { backupFolder_ = folder; }
    const QString& backupFolder() const { return backupFolder_; }
    // The port and adapter the settings come through, asked at each backup (the port may
    // have changed since); without it the backups name neither.
    void setBackupOrigin(std::function<files::BackupOrigin()> origin) {
        backupOrigin_ = std::move(origin);
    }
    // The last backup written, and why the last one could not be (empty when it could).
    const QString& lastBackup() const { return lastBackup_; }
    const QString& backupProblem() const { return backupProblem_; }

    // The text of the question the click asks (what it would say now).
    QString changeSummary();
    // The settings that differ from those the device holds, as the summary lists them
    // ("страница: «метка»: было … → станет …"); empty when none or nothing was read.
    QStringList changeLines();

    // The settings the device holds as last read, written or read back on the line now;
    // none when nothing was read.
    const std::optional<std::vector<image::NamedValue>>& deviceValues() const {
        return deviceValues_;
    }
    // The file last opened or saved ("" when none) and its settings as they were then.
    const QString& filePath() const { return filePath_; }
    const std::optional<std::vector<image::NamedValue>>& fileValues() const { return fileValues_; }

    Match matchDevice() const { return matchDevice_; }
    Match matchFile() const { return matchFile_; }
    Activity activity() const { return activity_; }
    // The line beside the buttons: how the window stands against the device and the file,
    // and the last backup.
    QString stateText() const;
    // Called whenever stateText() or activity() may have changed.
    void setOnChanged(std::function<void()> f) { onChanged_ = std::move(f); }

    // Called whenever deviceValues() or fileValues() may have changed (and at each look
    // after an edit).
    void setOnReferenceChanged(std::function<void()> f) { onReferenceChanged_ = std::move(f); }
    // Compares the window with the device and the file now (the timer does it twice a
    // second after an edit).
    void refreshGlance();
    // The line to the device was lost: whatever is on the port when it is opened again may
    // be another device, so nothing read before stands for it (the change summary, the backup
    // before a write and the glance then say that nothing was read).
    void forgetDevice();
    // What losing the line now would cut short, and what to do then, in the installer's
    // words; empty when no write or check of one is under way.
    QString lossConsequence() const;

  private:
    void onExchangeEvent(exchange::ExchangeEvent e);
    // The question, then the write request unless the line was lost meanwhile.
    void askAndWrite();
    void backup(const QByteArray& image, files::BackupReason reason);
    void reportVerification();
    void setActivity(Activity a);
    void changed();
    QString settingText(const QString& name) const;

    model::Form& form_;
    exchange::DeviceExchange& exchange_;
    EventPump& pump_;
    Dialogs& dialogs_;
    std::unique_ptr<Timer> glanceTimer_;
    // Asks the write's question once the read it waited for is in, outside the exchange tick.
    std::unique_ptr<Timer> askTimer_;
    bool awaitingImage_ = false;  // a write waits for the device's settings to be read
    // Counts the lines lost: a question answered after a loss was about another device.
    int lineLosses_ = 0;
    std::shared_ptr<bool> alive_;
    std::function<void()> onChanged_;
    std::function<void()> onReferenceChanged_;
    QString backupFolder_;
    std::function<files::BackupOrigin()> backupOrigin_;
    QString lastBackup_;
    QString backupProblem_;

    // The device's settings as last read, written or read back in this run.
    QByteArray deviceImage_;
    std::optional<std::vector<image::NamedValue>> deviceValues_;
    std::vector<image::NamedValue> writingValues_;  // the window's settings at the write
    // The file last opened or saved.
    QString filePath_;
    std::optional<std::vector<image::NamedValue>> fileValues_;
    bool fileChecksumBad_ = false;  // the window's settings came from a damaged-looking file

    bool dirty_ = true;
    Match matchDevice_ = Match::Unknown;
    Match matchFile_ = Match::Unknown;
    Activity activity_ = Activity::None;
};

}  // namespace zat::app
