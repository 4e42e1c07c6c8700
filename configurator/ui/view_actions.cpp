/*
 * Opens and tracks the window's secondary views: comparison dialogs, the backup browser and the
 * settings sheet. Each is held through a QPointer that clears itself when the dialog, set to
 * delete on close, goes away. A comparison pairs two named value sources given as functions, so
 * each side is read when the comparison asks. Every change to the window's settings, taking a
 * compared value or opening a backup, passes through changeWindow.
 */
#include "view_actions.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "backup_browser.h"
#include "compare_dialog.h"
#include "configuration_compare.h"
#include "configurator_app.h"
#include "dialogs.h"
#include "gprs_file.h"
#include "sheet_dialog.h"
#include "zat_error.h"

namespace zat::ui {
namespace {

// The settings of a file as the comparison reads them each time; none when it cannot be read.
std::function<std::optional<app::Configuration>()> fileValues(const QString& path,
                                                              Dialogs& dialogs) {
    // The path is captured by value and the dialogs by reference, so the dialogs object must
    // outlive every comparison holding this function.
    return [path, &dialogs]() -> std::optional<app::Configuration> {
        try {
            return app::configurationOfFile(path);
        } catch (const ZatError& e) {
            dialogs.message(e.description(), QStringLiteral("Error#") + QString::number(e.number()),
                            Dialogs::Icon::Critical);
            return std::nullopt;
        }
    };
}

// The window's named widgets are its elements'; these buttons are no element and stay unnamed.
QPushButton* stripButton(const QString& text, const QString& tip, const QKeySequence& keys,
                         QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // The tool tip ends with the shortcut in the platform's own notation, e.g. "(Ctrl+D)".
    b->setToolTip(tip + QStringLiteral(" (%1)").arg(keys.toString(QKeySequence::NativeText)));
    b->setAccessibleName(text);
    b->setShortcut(keys);
    return b;
}

}  // namespace

ViewActions::ViewActions(app::ConfiguratorApp& app, QWidget* window)
    : QObject(window), app_(app), window_(window) {}

CompareDialog* ViewActions::compareDialog() const {
    return compare_.data();
}
BackupBrowser* ViewActions::backupBrowser() const {
    return backups_.data();
}
SheetDialog* ViewActions::sheetDialog() const {
    return sheet_.data();
}

QWidget* ViewActions::buttonRow(QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    compareButton_ =
        stripButton(QStringLiteral("Сравнить…"),
                    QStringLiteral("Показать, какие настройки отличаются: окно и устройство, "
                                   "окно и файл, два файла, окно и резервная копия"),
                    QKeySequence(Qt::CTRL | Qt::Key_D), row);
    // The menu is a child of the button and is deleted with it; its backup entry opens the browser
    // instead of comparing directly.
    auto* menu = new QMenu(compareButton_);
    menu->addAction(QStringLiteral("Окно и устройство"), this, [this] { compareWithDevice(); });
    menu->addAction(QStringLiteral("Окно и файл…"), this, [this] { compareWithFile(); });
    menu->addAction(QStringLiteral("Окно и резервная копия…"), this, [this] { showBackups(); });
    menu->addAction(QStringLiteral("Файл и файл…"), this, [this] { compareFiles(); });
    compareButton_->setMenu(menu);
    backupsButton_ =
        stripButton(QStringLiteral("Копии…"),
                    QStringLiteral("Резервные копии настроек всех устройств: открыть в окне, "
                                   "сравнить с окном, сохранить как файл"),
                    QKeySequence(Qt::CTRL | Qt::Key_H), row);
    connect(backupsButton_, &QPushButton::clicked, this, [this] { showBackups(); });
    printButton_ = stripButton(
        QStringLiteral("Печать / PDF"),
        QStringLiteral("Лист настроек для заказчика: все страницы, таблицы и схема подключения"),
        QKeySequence::Print, row);
    connect(printButton_, &QPushButton::clicked, this, [this] { showSheet(); });
    h->addWidget(compareButton_, 1);
    h->addWidget(backupsButton_, 1);
    h->addWidget(printButton_, 1);
    return row;
}

// Without an installed WindowChange, the change runs at once and nothing records it.
void ViewActions::changeWindow(const QString& what, const std::function<void()>& apply) {
    if (windowChange_)
        windowChange_(what, apply);
    else
        apply();
}

void ViewActions::showCompare(CompareDialog* dialog) {
    // Only one comparison is kept: the previous one is scheduled for deletion before the new one
    // replaces it in the QPointer.
    if (compare_) compare_->deleteLater();
    compare_ = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->list()->setFocus();
}

void ViewActions::takeValue(const QString& setting, const QString& value) {
    // taken stays false, and the warning appears, unless apply has run and the form accepted the
    // value by the time changeWindow returns.
    bool taken = false;
    changeWindow(QStringLiteral("Взять значение настройки"),
                 [&] { taken = app::takeValue(app_.form(), setting, value); });
    if (!taken)
        app_.dialogs().message(
            QStringLiteral("Окно не приняло это значение: поле сейчас недоступно или его "
                           "правила оставили другое значение."),
            QStringLiteral("Сравнение"), Dialogs::Icon::Exclamation);
}

void ViewActions::compareWithDevice() {
    model::Form& form = app_.form();
    app::SafeWrites& writes = app_.safeWrites();
    // Both sides are read through the captured form and safe-writes references; accepting a value
    // routes back into takeValue.
    showCompare(new CompareDialog(
        form, {QStringLiteral("Окно"), [&form] { return app::configurationOf(form); }},
        {QStringLiteral("Устройство"), [&writes] { return writes.deviceValues(); }},
        [this](const QString& s, const QString& v) { takeValue(s, v); }, window_));
}

QString ViewActions::chooseConfigurationFile(const QString& title) {
    Dialogs::FileRequest request;
    request.title = title;
    request.filter = QStringLiteral("Php Files (*.php)|*.php|");
    // Only existing files may be chosen; callers treat an empty path as a cancelled choice.
    request.mustExist = true;
    return app_.dialogs().chooseFile(request);
}

void ViewActions::compareWithFile() {
    const QString path = chooseConfigurationFile(QStringLiteral("Сравнить окно с файлом"));
    if (!path.isEmpty()) compareWindowWithFile(path, QStringLiteral("Файл"));
}

void ViewActions::compareWindowWithFile(const QString& path, const QString& title) {
    model::Form& form = app_.form();
    showCompare(new CompareDialog(
        form, {QStringLiteral("Окно"), [&form] { return app::configurationOf(form); }},
        {QStringLiteral("%1 %2").arg(title, QFileInfo(path).fileName()),
         fileValues(path, app_.dialogs())},
        [this](const QString& s, const QString& v) { takeValue(s, v); }, window_));
}

void ViewActions::compareFiles() {
    const QString first = chooseConfigurationFile(QStringLiteral("Сравнить файлы: первый файл"));
    if (first.isEmpty()) return;
    const QString second = chooseConfigurationFile(QStringLiteral("Сравнить файлы: второй файл"));
    if (second.isEmpty()) return;
    // Two files are compared without a take-value callback, since neither side is the window.
    showCompare(new CompareDialog(
        app_.form(), {QFileInfo(first).fileName(), fileValues(first, app_.dialogs())},
        {QFileInfo(second).fileName(), fileValues(second, app_.dialogs())}, {}, window_));
}

void ViewActions::showBackups() {
    // The browser is created once and reused: a later call reloads its list. After it closes and
    // deletes itself, the QPointer is null and the next call builds a new one.
    if (!backups_) {
        backups_ = new BackupBrowser(*this, app_.safeWrites().backupFolder(), window_);
        backups_->setAttribute(Qt::WA_DeleteOnClose);
    } else {
        backups_->reload();
    }
    backups_->show();
    backups_->raise();
    backups_->list()->setFocus();
}

void ViewActions::showSheet() {
    // An existing sheet dialog is only shown and raised again, keeping the note already typed into
    // it.
    if (!sheet_) {
        sheet_ = new SheetDialog(app_, window_);
        sheet_->setAttribute(Qt::WA_DeleteOnClose);
    }
    sheet_->show();
    sheet_->raise();
}

void ViewActions::openIntoWindow(const QString& path) {
    model::Form& form = app_.form();
    files::GprsFileScan scan;
    bool decoded = false;
    // decoded becomes true only when the read reports success; a ZatError is shown and leaves it
    // false.
    changeWindow(QStringLiteral("Открыть резервную копию"), [&] {
        try {
            decoded = files::readGprsFile(form, path, &scan);
        } catch (const ZatError& e) {
            app_.dialogs().message(e.description(),
                                   QStringLiteral("Error#") + QString::number(e.number()),
                                   Dialogs::Icon::Critical);
        }
    });
    // Only a decoded file is registered as opened, along with whether the scan's checksum matched.
    if (decoded) app_.safeWrites().fileHooks().opened(path, files::checksumMatches(scan));
}

}  // namespace zat::ui
