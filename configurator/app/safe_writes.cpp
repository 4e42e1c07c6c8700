/*
 * Guards writes of settings to the device and tracks what the window matches. It follows the
 * exchange's events to know what the device last held, keeps backups of each image it learns, asks
 * before every write with a list of the changes, and keeps a two-part state line saying whether
 * the window matches the device and the open file. Device knowledge is dropped on line loss,
 * counted in lineLosses_ so an answer given across a loss is ignored. Setting edits only set
 * dirty_; a timer redoes the comparison at most twice a second.
 */
#include "safe_writes.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <map>

#include "configuration_compare.h"
#include "device_exchange.h"
#include "dialogs.h"
#include "element_labels.h"
#include "event_pump.h"
#include "form.h"
#include "image_decoder.h"
#include "image_differences.h"
#include "image_text.h"
#include "zat_error.h"

namespace zat::app {

namespace {

using exchange::ExchangeEvent;
using Outcome = exchange::WriteVerification::Outcome;

// Period of the timer that recompares the window after edits.
constexpr int kGlanceMs = 500;

// What "L    :- (" means and what to do about it.
const QString kBadChecksumTip = QStringLiteral(
    "Настройки пришли из устройства искажёнными (не сошлась контрольная сумма) и в окно не "
    "занесены: в окне прежние настройки. Считайте настройки ещё раз; если ошибка "
    "повторяется, проверьте кабель и его разъёмы (или связь через модем).");
// A question box has room for this many lines of changes; the rest are counted.
constexpr int kSummaryLines = 30;

// With no reference the result is Unknown, otherwise Same or Different by whole-list equality.
SafeWrites::Match compare(const std::optional<std::vector<image::NamedValue>>& reference,
                          const std::vector<image::NamedValue>& now) {
    if (!reference) return SafeWrites::Match::Unknown;
    return *reference == now ? SafeWrites::Match::Same : SafeWrites::Match::Different;
}

}  // namespace

SafeWrites::SafeWrites(model::Form& form, exchange::DeviceExchange& exchange, EventPump& pump,
                       Dialogs& dialogs)
    : form_(form),
      exchange_(exchange),
      pump_(pump),
      dialogs_(dialogs),
      glanceTimer_(pump.createTimer()),
      askTimer_(pump.createTimer()),
      alive_(std::make_shared<bool>(true)),
      backupFolder_(files::backupFolder()) {
    // Writes are checked by reading back unless setVerifyWrites turns it off.
    exchange_.setVerifyWrites(true);
    exchange_.setOnEvent([this](ExchangeEvent e) { onExchangeEvent(e); });
    // The send button asks through askAndWrite instead of writing straight away.
    form_.Command_send.setOnClick([this] { Command_send_Click(); });
    // Every edit of a setting marks the glance for a new look; the observers outlive this
    // object, so they hold only a weak token.
    std::weak_ptr<bool> token = alive_;
    const image::LayoutElements elements = image::layoutElements(form_);
    auto watch = [this, token](model::Element* e) {
        e->observers().add([this, token] {
            // Only flags the change; the comparison runs on the glance timer.
            if (!token.expired()) dirty_ = true;
        });
    };
    for (model::Element* e : elements.settings) watch(e);
    for (model::Grid* g : elements.grids) watch(g);
    // The tool tip of a damaged read goes with the caption it explains.
    form_.Label_ok.observers().add([this, token] {
        if (token.expired()) return;
        // Any caption other than the damaged-read one drops the tool tip set on ReadBadChecksum.
        if (form_.Label_ok.caption() != QStringLiteral("L    :- (") &&
            !form_.Label_ok.toolTip().isEmpty())
            form_.Label_ok.setToolTip(QString());
    });
    // Several edits within one period lead to one comparison.
    glanceTimer_->setOnTick([this] {
        if (dirty_) refreshGlance();
    });
    glanceTimer_->setInterval(kGlanceMs);
    // Resets its interval to 0 before asking, so one tick gives one question, outside the
    // exchange's event handler.
    askTimer_->setOnTick([this] {
        askTimer_->setInterval(0);
        askAndWrite();
    });
}

SafeWrites::~SafeWrites() {
    // Timers are stopped and the event handler cleared so nothing calls into this object after it
    // is gone.
    glanceTimer_->setInterval(0);
    askTimer_->setInterval(0);
    exchange_.setOnEvent({});
}

// The setting lives in the exchange; this object only forwards it.
bool SafeWrites::verifyWrites() const {
    return exchange_.verifyWrites();
}

void SafeWrites::setVerifyWrites(bool on) {
    exchange_.setVerifyWrites(on);
}

void SafeWrites::changed() {
    if (onChanged_) onChanged_();
}

// Listeners are told only when the activity really changes.
void SafeWrites::setActivity(Activity a) {
    if (activity_ == a) return;
    activity_ = a;
    changed();
}

// ---- Files --------------------------------------------------------------------------------

files::GprsFileHooks SafeWrites::fileHooks() {
    files::GprsFileHooks hooks;
    // The window now holds the file's settings, so they become the file reference.
    hooks.opened = [this](const QString& path, bool checksumOk) {
        filePath_ = path;
        fileValues_ = image::settingValues(form_);
        // A bad checksum is shown in the state line and in the write question.
        fileChecksumBad_ = !checksumOk;
        refreshGlance();
    };
    // A saved file matches the window by definition, so the reference is taken from the window.
    hooks.saved = [this](const QString& path) {
        filePath_ = path;
        fileValues_ = image::settingValues(form_);
        refreshGlance();
    };
    return hooks;
}

// ---- Backups ------------------------------------------------------------------------------

void SafeWrites::backup(const QByteArray& image, files::BackupReason reason) {
    // An empty image means nothing is known, so nothing is stored; a write after a line loss thus
    // has no backup.
    if (image.isEmpty()) return;
    QString version = exchange_.lastVersion();
    // The exchange's last version is preferred; the label's caption is the fallback.
    if (version.isEmpty()) version = form_.Label_version.caption();
    const files::BackupResult r = files::storeBackup(
        image, version, reason, pump_.localNow(), backupFolder_, files::kBackupsKept,
        backupOrigin_ ? backupOrigin_() : files::BackupOrigin());
    // A success clears an earlier backup problem, so the state line shows the newest result.
    if (r.ok()) {
        lastBackup_ = r.path;
        backupProblem_.clear();
    } else {
        backupProblem_ = r.error;
    }
    // Listeners are told in both cases, since the state line shows either the backup name or the
    // problem.
    changed();
}

// ---- Following the exchange ---------------------------------------------------------------

void SafeWrites::onExchangeEvent(ExchangeEvent e) {
    switch (e) {
        case ExchangeEvent::ReadRequestSent:
            // A read sent while a verification is pending is the read-back of a write.
            setActivity(exchange_.lastVerification().outcome == Outcome::Pending
                            ? Activity::ReadingBack
                            : Activity::Reading);
            break;
        case ExchangeEvent::ReadOk: {
            // The read image is rebuilt from its text form in Receive_EEPROM; the values come from
            // the window, which the read has just filled.
            const QByteArray image = image::imageFromSpacedText(form_.Receive_EEPROM);
            deviceImage_ = image;
            deviceValues_ = image::settingValues(form_);
            // The window no longer holds the file's settings.
            fileChecksumBad_ = false;
            backup(image, files::BackupReason::Read);
            setActivity(Activity::None);
            refreshGlance();
            break;
        }
        case ExchangeEvent::WriteHeaderSent:
            setActivity(Activity::Writing);
            break;
        case ExchangeEvent::WriteAcknowledged:
            // With checking on, the write is not taken as done until the read-back arrives.
            if (exchange_.verifyWrites()) {
                setActivity(Activity::ReadingBack);
            } else {
                // Taken on the device's word.
                deviceImage_ = exchange_.lastSentImage();
                // The values captured when the write was asked for, since the window may have been
                // edited since.
                deviceValues_ = writingValues_;
                setActivity(Activity::None);
                refreshGlance();
            }
            break;
        case ExchangeEvent::VerifyOk: {
            const QByteArray image = exchange_.lastVerification().readBack;
            deviceImage_ = image;
            // The window shows the read-back at this point, so its values are what the device
            // holds.
            deviceValues_ = image::settingValues(form_);
            backup(image, files::BackupReason::ReadBack);
            setActivity(Activity::None);
            refreshGlance();
            break;
        }
        case ExchangeEvent::VerifyFailed: {
            const exchange::WriteVerification& v = exchange_.lastVerification();
            if (!v.readBack.isEmpty()) {
                // What the device really holds now.
                deviceImage_ = v.readBack;
                // The window still holds the settings that were written, so the device's values
                // come from the read-back image itself.
                deviceValues_ = configurationOfImage(v.readBack);
                backup(v.readBack, files::BackupReason::ReadBack);
            } else {
                // Nothing reliable is known about the device, so the glance falls back to Unknown.
                deviceImage_.clear();
                deviceValues_.reset();
            }
            setActivity(Activity::None);
            refreshGlance();
            reportVerification();
            break;
        }
        case ExchangeEvent::PollSent:
            // A write the device never answered: the poll gives the buttons back.
            if (activity_ == Activity::Writing) setActivity(Activity::None);
            break;
        case ExchangeEvent::DeviceImageRead: {
            // Only images asked for by the send button are handled here.
            if (!awaitingImage_) break;
            awaitingImage_ = false;
            const QByteArray image = exchange_.deviceImage();
            deviceImage_ = image;
            // The window was not changed by this read, so the values come from the image.
            deviceValues_ = configurationOfImage(image);
            backup(image, files::BackupReason::Read);
            setActivity(Activity::None);
            refreshGlance();
            // Asks on the next timer tick, after this handler has returned.
            askTimer_->setInterval(1);
            break;
        }
        case ExchangeEvent::ReadBadChecksum:
            // Explains the damaged-read caption; the Label_ok observer removes it when the caption
            // changes.
            form_.Label_ok.setToolTip(kBadChecksumTip);
            awaitingImage_ = false;
            setActivity(Activity::None);
            break;
        case ExchangeEvent::WriteRefused:
        case ExchangeEvent::TickError:
            // A write that waited for the device's settings is not asked for: the state
            // line says why, and the next click reads them again.
            awaitingImage_ = false;
            setActivity(Activity::None);
            break;
        default:
            break;
    }
}

void SafeWrites::reportVerification() {
    const exchange::WriteVerification& v = exchange_.lastVerification();
    QString text;
    // Only a differing read-back, a bad checksum or no reply is reported; a passed or pending
    // check shows nothing.
    switch (v.outcome) {
        case Outcome::Different: {
            text = QStringLiteral(
                "Проверка записи не прошла: устройство подтвердило запись, но хранит другие "
                "настройки. Отличаются:\n");
            // Each setting whose bytes differ between written and read-back images is listed in
            // the installer's words.
            for (const QString& n : image::settingsAtDifferingBytes(v.written, v.readBack))
                text += QStringLiteral("• ") + settingText(n) + u'\n';
            text += QStringLiteral(
                "В окне остались записываемые настройки: запишите их ещё раз; если отличие "
                "останется, устройство неисправно.");
            break;
        }
        case Outcome::BadChecksum:
            text = QStringLiteral(
                "Проверка записи не удалась: настройки, считанные из устройства после записи, "
                "пришли с неверной контрольной суммой. Считайте настройки и сравните.");
            break;
        case Outcome::NoReply:
            text = QStringLiteral(
                "Проверка записи не удалась: устройство не прислало записанные настройки "
                "обратно. Считайте настройки и сравните.");
            break;
        default:
            return;
    }
    dialogs_.message(text, QStringLiteral("Проверка записи"), Dialogs::Icon::Critical);
}

// ---- The write ----------------------------------------------------------------------------

QString SafeWrites::settingText(const QString& name) const {
    // The installer's words: the label and page, as the window shows them.
    return model::describeSetting(form_, name);
}

QStringList SafeWrites::changeLines() {
    QStringList lines;
    // Without a read of the device there is nothing to compare against, so the list is empty.
    if (!deviceValues_) return lines;
    // In the order of the pages, as the installer goes through them.
    for (const Difference& d : differences(form_, *deviceValues_, configurationOf(form_)))
        lines << QStringLiteral("%1: было %2 → станет %3")
                     .arg(settingText(d.setting), valueText(form_, d.setting, d.left),
                          valueText(form_, d.setting, d.right));
    return lines;
}

QString SafeWrites::changeSummary() {
    QString text;
    // Three cases: no device read, no differences, or the listed differences.
    if (!deviceValues_) {
        text = QStringLiteral(
            "В этом сеансе настройки из устройства не считывались: показать, что изменит "
            "запись, нельзя, и резервной копии заменяемых настроек не будет.\n");
    } else {
        const QStringList lines = changeLines();
        if (lines.isEmpty()) {
            text = QStringLiteral("Настройки окна не отличаются от считанных из устройства.\n");
        } else {
            text = QStringLiteral(
                       "Запись изменит в устройстве (по сравнению со считанным) "
                       "настроек: %1\n")
                       .arg(lines.size());
            // At most kSummaryLines changes are listed: with 42 changes, 30 lines are shown
            // followed by "and 12 more".
            for (int i = 0; i < lines.size() && i < kSummaryLines; ++i)
                text += QStringLiteral("• ") + lines[i] + u'\n';
            if (lines.size() > kSummaryLines)
                text += QStringLiteral("… и ещё %1\n").arg(lines.size() - kSummaryLines);
        }
    }
    // The file warning is added to whichever case applied.
    if (fileChecksumBad_)
        text += QStringLiteral(
                    "\nВнимание: контрольная сумма файла %1 не совпадает с его образом настроек: "
                    "файл мог быть изменён вручную или повреждён.\n")
                    .arg(QFileInfo(filePath_).fileName());
    text += QStringLiteral("\nЗаписать настройки в устройство?");
    return text;
}

void SafeWrites::Command_send_Click() {
    // With the port closed nothing can be read, so the question is asked with the no-read text.
    if (!deviceValues_ && exchange_.portOpen()) {
        // What the device on the line holds is not known: read and keep it first.
        awaitingImage_ = true;
        exchange_.readDeviceImage();
        return;
    }
    // The device's settings are known, so the question can be asked at once.
    askAndWrite();
}

void SafeWrites::askAndWrite() {
    // Snapshot taken before the modal question; forgetDevice increments the counter.
    const int losses = lineLosses_;
    const Dialogs::Answer a =
        dialogs_.question(changeSummary(), QStringLiteral("Записать настройки"), false);
    if (a != Dialogs::Answer::Yes) return;
    // The port events run while the question is open: an answer given after the line was
    // lost was about the device that was on it then, not the one that may be there next.
    if (losses != lineLosses_) return;
    // The device's settings that the write replaces, as last read in this run.
    backup(deviceImage_, files::BackupReason::BeforeWrite);
    // Kept for WriteAcknowledged when writes are not checked.
    writingValues_ = image::settingValues(form_);
    exchange_.requestWrite();
}

// ---- At a glance --------------------------------------------------------------------------

void SafeWrites::forgetDevice() {
    // Any question open at this moment sees the count change and writes nothing.
    ++lineLosses_;
    awaitingImage_ = false;
    // A question scheduled after an image read is cancelled.
    askTimer_->setInterval(0);
    deviceImage_.clear();
    deviceValues_.reset();
    setActivity(Activity::None);
    refreshGlance();
}

QString SafeWrites::lossConsequence() const {
    // Reads activity_, which forgetDevice resets to None, so it only says something before that
    // call.
    switch (activity_) {
        case Activity::Writing:
            return QStringLiteral(
                "Запись настроек не завершена: устройство могло принять только часть настроек. "
                "Когда связь восстановится, запишите настройки ещё раз.");
        case Activity::ReadingBack:
            return QStringLiteral(
                "Устройство подтвердило запись, но проверить записанное не удалось. Когда "
                "связь восстановится, запишите настройки ещё раз или считайте их и сравните.");
        default:
            return {};
    }
}

void SafeWrites::refreshGlance() {
    // Cleared first, so edits made during the listeners' calls mark the glance again.
    dirty_ = false;
    // Called on every refresh, even when neither match changes.
    if (onReferenceChanged_) onReferenceChanged_();
    const std::vector<image::NamedValue> now = image::settingValues(form_);
    const Match device = compare(deviceValues_, now);
    const Match file = compare(fileValues_, now);
    // Listeners are told only when one of the two matches changes.
    if (device == matchDevice_ && file == matchFile_) return;
    matchDevice_ = device;
    matchFile_ = file;
    changed();
}

QString SafeWrites::stateText() const {
    QString device;
    switch (matchDevice_) {
        case Match::Unknown:
            // After a failed check the device may hold an image the window cannot show.
            device = deviceImage_.isEmpty()
                         ? QStringLiteral("Устройство: настройки не считаны")
                         : QStringLiteral(
                               "Устройство: хранит настройки, которые окно не может "
                               "показать");
            break;
        case Match::Same:
            device = QStringLiteral("Устройство: совпадает с окном");
            break;
        case Match::Different:
            device = QStringLiteral("Устройство: в окне есть незаписанные изменения");
            break;
    }
    QString file;
    const QString name = QFileInfo(filePath_).fileName();
    switch (matchFile_) {
        case Match::Unknown:
            file = QStringLiteral("Файл: не открыт и не сохранён");
            break;
        case Match::Same:
            file = QStringLiteral("Файл %1: совпадает с окном").arg(name);
            break;
        case Match::Different:
            file = QStringLiteral("Файл %1: в окне есть несохранённые изменения").arg(name);
            break;
    }
    // Device line first, file line second, then optional notes.
    QString text = device + u'\n' + file;
    if (fileChecksumBad_)
        text += QStringLiteral("\nФайл %1: контрольная сумма не совпадает").arg(name);
    // A backup problem hides the last backup's name until a later backup succeeds.
    if (!backupProblem_.isEmpty())
        text += QStringLiteral("\nРезервная копия не сохранена: ") + backupProblem_;
    else if (!lastBackup_.isEmpty())
        text += QStringLiteral("\nРезервная копия: ") + QFileInfo(lastBackup_).fileName();
    return text;
}

}  // namespace zat::app
