/*
 * Dialog for browsing the backup configuration files in one folder. `reload` reads the entries and
 * `fill` shows those matching the filter text. `fill` keeps the current selection by file path, or
 * falls back to the first row. Every action button is registered in `needSelection_` and is
 * enabled only while a row with a path is current. Opening and comparing are handed to
 * `ViewActions`, while saving a copy and deleting work on the file directly and report problems
 * through the application's dialogs.
 */
#include "backup_browser.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "configurator_app.h"
#include "dialogs.h"
#include "text_files.h"
#include "view_actions.h"
#include "zat_error.h"

namespace zat::ui {
namespace {

// Each row keeps its backup file's path in column 0 under this role. Selection, opening, saving
// and deleting all find the file through it.
constexpr int kPathRole = Qt::UserRole;

}  // namespace

BackupBrowser::BackupBrowser(ViewActions& views, QString folder, QWidget* parent)
    : QDialog(parent), views_(views), folder_(std::move(folder)) {
    setWindowTitle(QStringLiteral("Резервные копии настроек"));
    auto* v = new QVBoxLayout(this);
    auto* where = new QLabel(QStringLiteral("Папка: %1").arg(folder_), this);
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(where);

    auto* filterRow = new QHBoxLayout;
    auto* filterLabel = new QLabel(QStringLiteral("&Фильтр:"), this);
    filter_ = new QLineEdit(this);
    filter_->setAccessibleName(QStringLiteral("Фильтр резервных копий"));
    filter_->setPlaceholderText(QStringLiteral("дата, порт, адаптер, версия ПО или причина"));
    filter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filter_);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filter_, 1);
    v->addLayout(filterRow);

    list_ = new QTreeWidget(this);
    list_->setAccessibleName(QStringLiteral("Резервные копии, новые сверху"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Время"), QStringLiteral("Порт"),
                            QStringLiteral("Адаптер"), QStringLiteral("Версия ПО"),
                            QStringLiteral("Причина")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->setMinimumSize(680, 320);
    v->addWidget(list_, 1);

    auto* buttons = new QDialogButtonBox(this);
    // Each button added here needs a selection. Auto-default is turned off so that no push button
    // becomes the dialog's default and takes Enter; Enter on a row opens it through
    // `itemActivated`.
    auto add = [&](const QString& text, const QString& tip, auto slot) {
        QPushButton* b = buttons->addButton(text, QDialogButtonBox::ActionRole);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        needSelection_.push_back(b);
        return b;
    };
    add(QStringLiteral("&Открыть в окне"),
        QStringLiteral("Занести настройки копии в окно (Enter); в устройство они попадут только "
                       "при записи"),
        [this] { openSelected(); });
    add(QStringLiteral("&Сравнить с окном"),
        QStringLiteral("Показать настройки, которыми копия отличается от окна"),
        [this] { compareSelected(); });
    add(QStringLiteral("Сохранить &как файл…"),
        QStringLiteral("Сохранить копию как файл настроек (*.php) в выбранную папку"),
        [this] { saveSelected(); });
    add(QStringLiteral("&Удалить…"), QStringLiteral("Удалить файл копии из папки (после вопроса)"),
        [this] { deleteSelected(); });
    // The close button is not in `needSelection_`, so it stays enabled with an empty list.
    QPushButton* close =
        buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    v->addWidget(buttons);

    // Every change of the filter text rebuilds the list from the entries already read; the folder
    // is not read again.
    connect(filter_, &QLineEdit::textChanged, this, [this] { fill(); });
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { updateButtons(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { openSelected(); });
    // Called last, once the list, filter and buttons all exist, because `fill` uses them.
    reload();
}

void BackupBrowser::reload() {
    entries_ = files::listBackups(folder_);
    fill();
}

void BackupBrowser::setFilter(const QString& text) {
    // Setting a different text emits `textChanged`, which refills the list through the connection
    // made in the constructor.
    filter_->setText(text);
}

void BackupBrowser::fill() {
    // Taken before `clear`, which deletes the items the current path is read from.
    const QString keep = selectedPath();
    list_->clear();
    for (const files::BackupEntry& e : entries_) {
        // Entries that do not match are skipped, so the list and `listedPaths` hold only the
        // matching subset, in the order `listBackups` returned.
        if (!files::matchesFilter(e, filter_->text())) continue;
        auto* item = new QTreeWidgetItem(
            list_,
            {e.time.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
             e.port.isEmpty() ? QStringLiteral("—") : e.port,
             e.adapterSerial.isEmpty() ? QStringLiteral("—") : e.adapterSerial,
             e.version.isEmpty() ? QStringLiteral("—") : e.version, files::reasonWords(e.reason)});
        item->setData(0, kPathRole, e.path);
        item->setToolTip(0, e.path);
    }
    // If the earlier selection is filtered out or gone, the first row becomes current. An empty
    // list leaves nothing selected, and `updateButtons` then disables the actions.
    if (!select(keep) && list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    updateButtons();
}

bool BackupBrowser::select(const QString& path) {
    // An empty path matches no row, even though rows are searched by path.
    if (path.isEmpty()) return false;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (list_->topLevelItem(i)->data(0, kPathRole).toString() == path) {
            list_->setCurrentItem(list_->topLevelItem(i));
            return true;
        }
    }
    return false;
}

QString BackupBrowser::selectedPath() const {
    const QTreeWidgetItem* item = list_->currentItem();
    return item ? item->data(0, kPathRole).toString() : QString();
}

QStringList BackupBrowser::listedPaths() const {
    QStringList out;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        out << list_->topLevelItem(i)->data(0, kPathRole).toString();
    return out;
}

void BackupBrowser::updateButtons() {
    // A button is enabled exactly when a current row carries a non-empty path.
    for (QPushButton* b : needSelection_) b->setEnabled(!selectedPath().isEmpty());
}

void BackupBrowser::openSelected() {
    const QString path = selectedPath();
    if (!path.isEmpty()) views_.openIntoWindow(path);
}

void BackupBrowser::compareSelected() {
    const QString path = selectedPath();
    if (!path.isEmpty()) views_.compareWindowWithFile(path, QStringLiteral("Резервная копия"));
}

void BackupBrowser::saveSelected() {
    const QString path = selectedPath();
    if (path.isEmpty()) return;
    Dialogs& dialogs = views_.app().dialogs();
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Сохранить копию как файл");
    request.filter = QStringLiteral("Php Files (*.php)|*.php|");
    request.proposedName = QFileInfo(path).completeBaseName();
    request.save = true;
    QString target = dialogs.chooseFile(request);
    if (target.isEmpty()) return;
    // A `.php` suffix is added only when the chosen name has no suffix: "copy" becomes "copy.php",
    // while "copy.txt" is kept.
    if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".php");
    // The copy is already a configuration file: its bytes are kept as they are.
    try {
        files::replaceFile(target, files::readWholeFile(path));
    } catch (const ZatError& e) {
        // Only `ZatError` is caught here, and it is shown with its number in the title.
        dialogs.message(e.description(), QStringLiteral("Error#") + QString::number(e.number()),
                        Dialogs::Icon::Critical);
    }
}

void BackupBrowser::deleteSelected() {
    const QString path = selectedPath();
    if (path.isEmpty()) return;
    Dialogs& dialogs = views_.app().dialogs();
    const Dialogs::Answer a = dialogs.question(
        QStringLiteral("Удалить резервную копию %1?\nФайл будет удалён из папки копий.")
            .arg(QFileInfo(path).fileName()),
        QStringLiteral("Резервные копии"), true);
    // Anything but Yes leaves the file alone.
    if (a != Dialogs::Answer::Yes) return;
    if (!QFile::remove(path))
        dialogs.message(QStringLiteral("Не удалось удалить файл %1").arg(path),
                        QStringLiteral("Резервные копии"), Dialogs::Icon::Critical);
    // Reached after every Yes, whether or not the removal succeeded, so the list shows what is
    // actually in the folder; the selection moves to the first row if the deleted file is gone.
    reload();
}

}  // namespace zat::ui
